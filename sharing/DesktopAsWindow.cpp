#include "sharing/DesktopAsWindow.h"

#include "bridge/RoomUserInfo.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "participants/HandupModel.h"
#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "sharing/AsAnnoToolbar.h"
#include "sharing/AsAnnoWindow.h"
#include "sharing/DesktopAsHost.h"
#include "stage/StageHost.h"
#include "stage/StageTileView.h"
#include "stage/StageView.h"
#include "stage/VideoOperationView.h"
#include "tools/ToolBoxDataManager.h"
#include "ui/DataConver.h"
#include "ui/Geometry.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int TitleWidth = 1280;
constexpr int TitleHeight = 190;
constexpr int ToolRowHeight = 40;
constexpr int StageY = 40;
constexpr int StageWidth = 1280;
constexpr int StageHeight = 105;
constexpr int ToolButtonWidth = 56;
constexpr int PopupWidth = 300;
constexpr int PopupHeight = 142;
constexpr int PopupGap = 4;
constexpr int BorderThickness = 4;
constexpr int CheckMilliseconds = 100;

const QStringList LoadedSlots
    = {"自由笔-默认", "橡皮-默认", "清屏-默认", "聊天1-默认", "收起-选中", "退出-默认"};
const QStringList StoppedSlots
    = {"自由笔-默认", "橡皮-默认", "清屏-默认", "聊天1-默认", "收起-默认", "退出-默认"};

void fill(QWidget *view, const QColor &colour)
{
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, colour);
    view->setPalette(palette);
}

void setTitleColour(QPushButton *button, const QColor &colour)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, colour);
    button->setPalette(palette);
}

QTimer *oneShotCheck(QObject *owner)
{
    auto *timer = new QTimer(owner);
    timer->setSingleShot(true);
    timer->setInterval(CheckMilliseconds);
    return timer;
}

} // namespace

DesktopAsWindow::DesktopAsWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint)
{
    setObjectName("DesktopAsWindow");
    setAttribute(Qt::WA_TranslucentBackground);
    loadWindow();
}

DesktopAsWindow::~DesktopAsWindow() = default;

void DesktopAsWindow::loadWindow()
{
    m_annoToolbar = new AsAnnoToolbar(this);
    m_isShowStageView = true;

    m_titleView = new QWidget(this);
    m_titleView->setObjectName("titleView");
    m_titleView->setGeometry(0, 0, TitleWidth, TitleHeight);

    m_asWindowName = new QLabel(m_titleView);
    m_asWindowName->setObjectName("asWindowName");
    // The caption names another program's window: plain text, never markup.
    m_asWindowName->setTextFormat(Qt::PlainText);
    m_asWindowName->setGeometry(10, 0, 300, ToolRowHeight);
    QPalette white = m_asWindowName->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_asWindowName->setPalette(white);

    m_handUpBtn = new QPushButton(m_titleView);
    m_handUpBtn->setObjectName("handUpBtn");
    m_handUpBtn->setFlat(true);
    m_handUpBtn->setGeometry(330, 4, 80, 32);
    m_handUpImageView = new QLabel(m_titleView);
    m_handUpImageView->setObjectName("handUpImageView");
    m_handUpImageView->setGeometry(412, 8, 24, 24);
    m_lineImageView = new QWidget(m_titleView);
    m_lineImageView->setObjectName("lineImageView");
    m_lineImageView->setGeometry(444, 8, 1, 24);
    fill(m_lineImageView, DataConver::getColor("5C6370"));

    m_operView = new QWidget(m_titleView);
    m_operView->setObjectName("operView");
    m_operView->setGeometry(560, 0, 6 * ToolButtonWidth, ToolRowHeight);
    fill(m_operView, DataConver::getColor("3C424D"));
    m_penBtn = makeToolButton("penBtn");
    m_eraserBtn = makeToolButton("eraserBtn");
    m_cleanBtn = makeToolButton("cleanBtn");
    m_chatBtn = makeToolButton("chatBtn");
    m_hiddenBtn = makeToolButton("hiddenBtn");
    m_stopAsBtn = makeToolButton("stopAsBtn");
    m_stopAsBtn->setText(Localized::string("结束共享"));

    m_minBtn = new QPushButton(m_titleView);
    m_minBtn->setObjectName("minBtn");
    m_minBtn->setFlat(true);
    m_minBtn->setGeometry(TitleWidth - 40, 4, 32, 32);
    setTitleColour(m_minBtn, Qt::white);
    setTitleColour(m_stopAsBtn, Qt::white);

    auto *dot = new QWidget(m_chatBtn);
    dot->setObjectName("chatReadLogo");
    dot->setGeometry(ToolButtonWidth - 14, 6, 6, 6);
    dot->setStyleSheet(QStringLiteral("background: red; border-radius: 3px;"));
    dot->hide();
    m_chatReadLogo = dot;

    m_drawPenView = new QWidget(m_titleView);
    m_drawPenView->setObjectName("drawPenView");
    fill(m_drawPenView, QColor(60, 66, 77));
    m_drawPenView->resize(PopupWidth, PopupHeight);
    m_penStyleView = new QWidget(m_drawPenView);
    m_penStyleView->setObjectName("penStyleView");
    m_penStyleView->setGeometry(0, 8, PopupWidth, 40);
    m_colorView = new QWidget(m_drawPenView);
    m_colorView->setObjectName("colorView");
    m_colorView->resize(PopupWidth, 36);
    m_lineSizeView = new QWidget(m_drawPenView);
    m_lineSizeView->setObjectName("lineSizeView");
    m_lineSizeView->setGeometry(0, PopupHeight - 30, PopupWidth, 30);
    m_textSizeView = new QWidget(m_drawPenView);
    m_textSizeView->setObjectName("textSizeView");
    m_textSizeView->setGeometry(0, 8, PopupWidth, 40);
    m_drawPenView->hide();

    for (int i = 0; i < 4; ++i) {
        auto *border
            = new QWidget(this,
                          Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                              | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
        border->setObjectName(QStringList{"leftImage", "rightImage", "topImage", "bottomImage"}[i]);
        fill(border, DataConver::getColor("1FC45A"));
        m_borders.append(border);
    }

    // The teacher's pane slot: a hidden placeholder until the room's pane is made.
    m_handupView = new QWidget(this);
    m_handupView->setObjectName("handupViewCol");
    m_handupView->hide();

    m_timer = oneShotCheck(this);
    connect(m_timer, &QTimer::timeout, this, &DesktopAsWindow::refleshMousePoint);
    m_handUpTimer = oneShotCheck(this);
    connect(m_handUpTimer, &QTimer::timeout, this, &DesktopAsWindow::refleshHandUpViewState);
    m_videoTimer = oneShotCheck(this);
    connect(m_videoTimer, &QTimer::timeout, this, &DesktopAsWindow::refleshVideoPoint);

    connect(m_stopAsBtn, &QPushButton::clicked, this, &DesktopAsWindow::clickStopAs);
    connect(m_hiddenBtn, &QPushButton::clicked, this, &DesktopAsWindow::showOrHiddenSatgeView);
    const QList<std::pair<QPushButton *, int64_t>> tools = {
        {m_penBtn, AsAnnoToolbar::PenTag},
        {m_eraserBtn, AsAnnoToolbar::EraserTag},
        {m_cleanBtn, AsAnnoToolbar::ClearTag},
        {m_chatBtn, AsAnnoToolbar::ChatTag},
    };
    for (const auto &[button, tag] : tools) {
        connect(button, &QPushButton::clicked, this, [this, tag = tag] {
            m_annoToolbar->selectAnnoType(tag);
        });
    }
    connect(m_annoToolbar, &AsAnnoToolbar::changed, this, &DesktopAsWindow::showToolbarImages);
    connect(m_annoToolbar, &AsAnnoToolbar::chatRequested, this, [this] {
        if (m_host)
            m_host->showAsChatWindow();
    });
    NotificationCenter::defaultCenter().addObserver(
        this, NotificationNames::MsgReadNoti, [this](const QVariantMap &userInfo) {
            msgReadMethod(userInfo);
        });

    setTitleColour(m_handUpBtn, DataConver::getColor("A9ADB3"));
    m_handUpBtn->hide();
    m_handUpImageView->hide();
    m_lineImageView->hide();

    trackMouse(this);
    m_titleView->installEventFilter(this);
    showToolbarImages();
}

QPushButton *DesktopAsWindow::makeToolButton(const QString &name)
{
    const int index = m_operView->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly).size();
    auto *button = new QPushButton(m_operView);
    button->setObjectName(name);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(index * ToolButtonWidth, 0, ToolButtonWidth, ToolRowHeight);
    return button;
}

void DesktopAsWindow::setButtonImage(QPushButton *button, const QString &name)
{
    button->setProperty("imageName", name);
    button->setIcon(ImageCatalogue::hasImage(name) ? ImageCatalogue::iconNamed(name) : QIcon());
}

QString DesktopAsWindow::buttonImageName(const QPushButton *button) const
{
    return button->property("imageName").toString();
}

QString DesktopAsWindow::highButtonImageImage(const QString &name)
{
    return name.section('-', 0, 0) + QStringLiteral("-选中");
}

QStringList DesktopAsWindow::titleBtnArray() const
{
    return m_annoToolbar->titleBtnArray();
}

void DesktopAsWindow::setAnnoWindow(AsAnnoWindow *window)
{
    m_annoWindow = window;
    m_annoToolbar->setTarget(window);
}

void DesktopAsWindow::resetAllAnnoButton()
{
    m_annoToolbar->resetAllAnnoButton();
    showToolbarImages();
}

void DesktopAsWindow::showToolbarImages()
{
    const QList<QPushButton *> buttons
        = {m_penBtn, m_eraserBtn, m_cleanBtn, m_chatBtn, m_hiddenBtn, m_stopAsBtn};
    for (int i = 0; i < buttons.size(); ++i) {
        setButtonImage(buttons[i], m_annoToolbar->operButtonImage(i));
        setTitleColour(buttons[i], Qt::white);
    }
}

void DesktopAsWindow::trackMouse(QWidget *widget)
{
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
    for (QWidget *child : widget->findChildren<QWidget *>()) {
        if (child->isWindow())
            continue;
        child->setMouseTracking(true);
        child->installEventFilter(this);
    }
}

QRectF DesktopAsWindow::frameIn(const QWidget *view) const
{
    // An absent view is an empty rectangle: the pointer is never inside it.
    if (!view)
        return QRectF();
    return QRectF(view->mapTo(this, QPoint(0, 0)), QSizeF(view->size()));
}

bool DesktopAsWindow::myUserIsTeacherSide() const
{
    const UserInfo *me = m_host ? m_host->myUser() : nullptr;
    return me && isTeacherSide(me->m_role);
}

int64_t DesktopAsWindow::raisedStudentHands()
{
    int64_t count = 0;
    for (const auto &user : ToolBoxDataManager::sharedInstance()->userList()) {
        const UserInfo *info = user ? user->userInfo() : nullptr;
        if (info && !isTeacherSide(info->m_role) && (info->m_status & UserStatus::HandRaised))
            ++count;
    }
    return count;
}

// --- share start ------------------------------------------------------------------------------------

void DesktopAsWindow::desktopFinish()
{
    if (m_desktopAsCallBack)
        m_desktopAsCallBack(QRectF(geometry()));
}

void DesktopAsWindow::isShowImageBorder(bool hidden)
{
    m_bordersHidden = hidden;
    for (QWidget *border : m_borders)
        border->setVisible(!hidden && isVisible());
    if (isVisible() && !hidden) {
        for (QWidget *border : m_borders)
            border->raise();
    }

    StageView *stage = m_host ? m_host->stageView() : nullptr;
    if (stage) {
        m_stageView = stage;
        const int x = stage->x();
        stage->setParent(m_titleView);
        stage->setAutoFillBackground(true);
        QPalette palette = stage->palette();
        palette.setColor(QPalette::Window, QColor(0, 0, 0, 77));
        stage->setPalette(palette);
        stage->setGeometry(Geometry::fromBottomLeftRect(QRectF(x, StageY, StageWidth, StageHeight),
                                                        m_titleView->height()));
        stage->resetView();
        stage->lower();
        stage->setVisible(m_isShowStageView);
        trackMouse(stage);
    }
    updateInputMask();
}

uint32_t DesktopAsWindow::windowNumber()
{
    return static_cast<uint32_t>(winId());
}

// --- hand count and panes ---------------------------------------------------------------------------

void DesktopAsWindow::updateHandUpNumber(int64_t count)
{
    m_handUpNumber = count;
    const bool teacher = myUserIsTeacherSide();
    m_handUpBtn->setVisible(teacher);
    m_handUpImageView->setVisible(teacher);
    m_lineImageView->setVisible(teacher);
    if (teacher) {
        m_handUpBtn->setText(QString::number(HandupModel::getHandupCount()));
        const bool raised = m_host->handupNum() != 0;
        setButtonImage(m_handUpBtn, raised ? "举手2" : "举手1-1");
        setTitleColour(m_handUpBtn, DataConver::getColor(raised ? "E7B611" : "A9ADB3"));
    }
    showHandRaiseView();
}

void DesktopAsWindow::showHandRaiseView()
{
    if (!m_handupViewMade && m_host) {
        if (QWidget *pane = m_host->makeHandRaisePane(true, this)) {
            delete m_handupView;
            m_handupView = pane;
            m_handupViewMade = true;
            trackMouse(pane);
        }
    }
    if (!m_handupStuView && m_host) {
        m_handupStuView = m_host->makeHandRaisePane(false, this);
        if (m_handupStuView)
            trackMouse(m_handupStuView);
    }
    const QRectF title = frameIn(m_titleView);
    const qreal x = m_handUpBtn->x() + title.x() - 40;
    if (m_handupView) {
        // 45 below the title bar's top edge.
        m_handupView->hide();
        m_handupView->move(int(x), int(title.y() + 45));
    }
    if (m_handupStuView) {
        // Its lower edge the stage strip's height and 8 above the title bar's lower edge.
        m_handupStuView->hide();
        const qreal top = title.bottom() - StageHeight - 8 - m_handupStuView->height();
        m_handupStuView->move(int(x), int(std::max<qreal>(top, 0)));
    }
    NotificationCenter::defaultCenter().postNotificationName(NotificationNames::TeacherSeatUpdate);
    updateInputMask();
}

void DesktopAsWindow::openHandRaisePanes()
{
    m_isContentHandUpView = true;
    showHandRaiseView();
    const bool raised = raisedStudentHands() > 0;
    if (m_handupView)
        m_handupView->setVisible(raised);
    if (m_handupStuView)
        m_handupStuView->setVisible(!raised);
    updateInputMask();
}

void DesktopAsWindow::refleshHandUpViewState()
{
    if (!m_isInHandupButton) {
        if (m_handupView)
            m_handupView->hide();
        if (m_handupStuView)
            m_handupStuView->hide();
    }
    m_handUpTimer->stop();
    updateInputMask();
}

// --- pen pop-up -------------------------------------------------------------------------------------

void DesktopAsWindow::showPenPopup()
{
    m_drawPenView->setParent(m_titleView);
    const QRect pen(m_penBtn->mapTo(m_titleView, QPoint(0, 0)), m_penBtn->size());
    m_drawPenView->setGeometry(pen.x(),
                               m_operView->geometry().bottom() + 1 + PopupGap,
                               m_drawPenView->width(),
                               PopupHeight);
    m_lineSizeView->show();
    m_penStyleView->show();
    m_textSizeView->hide();
    m_colorView->move(0, PopupHeight - 31 - m_colorView->height());
    m_drawPenView->show();
    m_drawPenView->raise();
    trackMouse(m_drawPenView);
    m_isContain = true;
    // The pop-up marks the colour and width of the current pen type.
    if (m_annoToolbar->toolbarKind() == QLatin1String("lightPen"))
        m_annoToolbar->setColorLineWidth(m_annoToolbar->lightPenColorIndex() + 1,
                                         m_annoToolbar->lightLineWidthIndex() + 1);
    else
        m_annoToolbar->setColorLineWidth(m_annoToolbar->penColorIndex() + 1,
                                         m_annoToolbar->lineWidthIndex() + 1);
    setButtonImage(m_penBtn, highButtonImageImage(titleBtnArray().value(0)));
    updateInputMask();
}

void DesktopAsWindow::isHidenSuspensionView()
{
    if (m_isInToolBoxView) {
        m_drawPenView->hide();
        m_isInToolBoxView = false;
        updateInputMask();
        return;
    }
    setSuspensionTimer();
}

void DesktopAsWindow::setSuspensionTimer()
{
    if (!m_isContain)
        return;
    m_isContain = false;
    m_timer->start();
}

void DesktopAsWindow::refleshMousePoint()
{
    if (!m_isInToolBoxView && m_drawPenView->isVisible())
        m_drawPenView->hide();
    m_timer->stop();
    updateInputMask();
}

// --- pointer ----------------------------------------------------------------------------------------

void DesktopAsWindow::isShowBtnHighStatus(const QPointF &point)
{
    const QList<QPushButton *> buttons = {m_eraserBtn, m_cleanBtn, m_chatBtn, m_hiddenBtn};
    for (int i = 0; i < buttons.size(); ++i) {
        if (frameIn(buttons[i]).contains(point)) {
            setButtonImage(buttons[i], highButtonImageImage(titleBtnArray().value(i + 1)));
            return;
        }
    }
    if (frameIn(m_stopAsBtn).contains(point)) {
        setTitleColour(m_stopAsBtn, DataConver::getColor("2F9AFF"));
        setButtonImage(m_stopAsBtn, highButtonImageImage(titleBtnArray().value(5)));
        return;
    }
    resetAllAnnoButton();
}

void DesktopAsWindow::mouseMovedAt(const QPointF &point)
{
    resetAllAnnoButton();
    if (frameIn(m_penBtn).contains(point)) {
        showPenPopup();
        return;
    }
    if (frameIn(m_handUpBtn).contains(point)) {
        if (myUserIsTeacherSide())
            openHandRaisePanes();
        return;
    }
    if (m_drawPenView->isVisible()) {
        if (frameIn(m_drawPenView).contains(point))
            m_isInToolBoxView = true;
        else
            isHidenSuspensionView();
    }
    // While a student's hand is raised the tiles offer no menu here.
    if (raisedStudentHands() == 0)
        showOperaView(point);
    isShowBtnHighStatus(point);

    const bool inPane
        = (m_handupView && m_handupView->isVisible() && frameIn(m_handupView).contains(point))
          || (m_handupStuView && m_handupStuView->isVisible()
              && frameIn(m_handupStuView).contains(point));
    if (inPane) {
        m_isInHandupButton = true;
    } else if (m_isInHandupButton) {
        if (m_handupView)
            m_handupView->hide();
        if (m_handupStuView)
            m_handupStuView->hide();
        m_isInHandupButton = false;
        updateInputMask();
    } else if (m_isContentHandUpView) {
        m_isContentHandUpView = false;
        m_handUpTimer->start();
    }
}

void DesktopAsWindow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (m_videoOperationView && m_videoOperationView->isVisible()) {
        if (m_isInVideooperationView) {
            m_videoOperationView->hide();
            m_isInVideooperationView = false;
        } else {
            m_videoTimer->start();
        }
    }
    // Outside its visible parts the window gets no moves: leaving stands in for them.
    mouseMovedAt(mapFromGlobal(QCursor::pos()));
}

bool DesktopAsWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto *move = static_cast<QMouseEvent *>(event);
        if (m_isDrag && (move->buttons() & Qt::LeftButton))
            continueMovingAtPoint(move->globalPosition());
        else
            mouseMovedAt(mapFromGlobal(move->globalPosition()));
        break;
    }
    case QEvent::MouseButtonPress:
        if (watched == m_titleView)
            beginDrag(static_cast<QMouseEvent *>(event)->globalPosition());
        break;
    case QEvent::MouseButtonRelease:
        if (m_isDrag)
            continueMovingAtPoint(static_cast<QMouseEvent *>(event)->globalPosition());
        m_isDrag = false;
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        if (watched != this)
            updateInputMask();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void DesktopAsWindow::beginDrag(const QPointF &global)
{
    // A press on a stage tile starts no drag.
    const QPointF local = mapFromGlobal(global);
    if (m_stageView && m_stageView->isVisible() && frameIn(m_stageView).contains(local))
        return;
    m_isDrag = true;
    m_lastLocation = global;
}

void DesktopAsWindow::continueMovingAtPoint(const QPointF &global)
{
    const QPointF delta = global - m_lastLocation;
    m_lastLocation = global;
    m_titleView->move(m_titleView->pos() + delta.toPoint());
    if (m_videoOperationView)
        m_videoOperationView->hide();
    updateInputMask();
}

// --- the stage tiles' menu -------------------------------------------------------------------------

bool DesktopAsWindow::tileUser(const QWidget *tile, QRectF &frame, int64_t &userId) const
{
    frame = frameIn(tile);
    const auto *seat = qobject_cast<const StageTileView *>(tile);
    userId = seat ? seat->identifierId() : 0;
    return userId != 0 && StageHost::current().user(userId) != nullptr;
}

void DesktopAsWindow::showOperaView(const QPointF &point)
{
    auto *stage = qobject_cast<StageView *>(m_stageView.data());
    if (!stage || !stage->isVisible())
        return;
    const QRectF menu = frameIn(m_videoOperationView);
    const bool menuHidden = !m_videoOperationView || m_videoOperationView->isHidden();
    const QList<QWidget *> &rostrum = stage->rostromViewArray();
    QList<QWidget *> asked;
    for (CustomAskerView *tile : stage->askViewArray())
        asked.append(tile);

    QRectF frame;
    int64_t userId = 0;
    for (int i = 0; i < rostrum.size(); ++i) {
        if (rostrum[i]->isVisible() && frameIn(rostrum[i]).contains(point)
            && m_drawPenView->isHidden() && menuHidden && tileUser(rostrum[i], frame, userId)) {
            showViewOperaView(userId, frame);
            m_isContainVideo = true;
            m_rosIndex = i;
            return;
        }
    }
    for (int i = 0; i < rostrum.size(); ++i) {
        if (menu.contains(point)) {
            m_isInVideooperationView = true;
        } else if (!frameIn(rostrum[i]).contains(point) && m_isContainVideo && i == m_rosIndex) {
            leaveTile(m_rosIndex);
            return;
        }
    }
    for (int i = 0; i < asked.size(); ++i) {
        if (asked[i]->isVisible() && frameIn(asked[i]).contains(point) && m_drawPenView->isHidden()
            && menuHidden && tileUser(asked[i], frame, userId)) {
            showViewOperaView(userId, frame);
            m_isContainVideo = true;
            m_askIndex = i;
        }
    }
    for (int i = 0; i < asked.size(); ++i) {
        if (menu.contains(point)) {
            m_isInVideooperationView = true;
        } else if (!frameIn(asked[i]).contains(point) && m_isContainVideo && i == m_askIndex) {
            leaveTile(m_askIndex);
            return;
        }
    }
}

void DesktopAsWindow::leaveTile(int32_t &index)
{
    m_isContainVideo = false;
    index = -1;
    if (m_isInVideooperationView) {
        if (m_videoOperationView)
            m_videoOperationView->hide();
        m_isInVideooperationView = false;
        return;
    }
    m_videoTimer->start();
}

void DesktopAsWindow::refleshVideoPoint()
{
    if (!m_isInVideooperationView && m_videoOperationView)
        m_videoOperationView->hide();
    m_videoTimer->stop();
}

void DesktopAsWindow::showViewOperaView(int64_t /*userId*/, const QRectF & /*frame*/)
{
    // The window only takes the room's menu in; placing and showing it over the tile is the
    // stage's and the room's business.
    VideoOperationView *menu = m_host ? m_host->videoOperaView() : nullptr;
    if (!menu)
        return;
    m_videoOperationView = menu;
    if (menu->parentWidget() != this) {
        menu->setParent(this);
        menu->installEventFilter(this);
        trackMouse(menu);
    }
    menu->lower();
}

// --- input region -----------------------------------------------------------------------------------

QRegion DesktopAsWindow::inputRegion() const
{
    const QRectF title = frameIn(m_titleView);
    QRegion region(QRect(title.topLeft().toPoint(), QSize(int(title.width()), ToolRowHeight)));
    const QList<const QWidget *> parts
        = {m_stageView, m_drawPenView, m_handupView, m_handupStuView, m_videoOperationView};
    for (const QWidget *part : parts) {
        if (part && part->isVisibleTo(this) && isAncestorOf(part))
            region += frameIn(part).toRect();
    }
    return region;
}

void DesktopAsWindow::updateInputMask()
{
    setMask(inputRegion());
}

void DesktopAsWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int x = std::max(0, (width() - TitleWidth) / 2);
    m_titleView->move(x, 0);
    layoutBorders();
    updateInputMask();
}

void DesktopAsWindow::layoutBorders()
{
    const QRect frame = geometry();
    const int t = BorderThickness;
    m_borders[0]->setGeometry(frame.x(), frame.y(), t, frame.height());
    m_borders[1]->setGeometry(frame.right() + 1 - t, frame.y(), t, frame.height());
    m_borders[2]->setGeometry(frame.x(), frame.y(), frame.width(), t);
    m_borders[3]->setGeometry(frame.x(), frame.bottom() + 1 - t, frame.width(), t);
}

QList<QWidget *> DesktopAsWindow::borderImages() const
{
    return m_borders;
}

void DesktopAsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    layoutBorders();
    for (QWidget *border : m_borders) {
        border->setVisible(!m_bordersHidden);
        border->raise();
    }
    updateInputMask();
}

void DesktopAsWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    for (QWidget *border : m_borders)
        border->hide();
}

// --- stage, chat, stop ------------------------------------------------------------------------------

void DesktopAsWindow::showOrHiddenSatgeView()
{
    m_isShowStageView = !m_isShowStageView;
    if (m_stageView)
        m_stageView->setVisible(m_isShowStageView);
    else if (m_host)
        m_host->setStageHidden(!m_isShowStageView);
    m_annoToolbar->setStageExpanded(m_isShowStageView);
    m_annoToolbar->setTitleButtonName(AsAnnoToolbar::StageSlot,
                                      m_isShowStageView ? "收起-选中" : "展开-选中");
    m_annoToolbar->resetAllAnnoButton();
    updateInputMask();
}

void DesktopAsWindow::msgReadMethod(const QVariantMap &userInfo)
{
    if (m_chatReadLogo)
        m_chatReadLogo->setVisible(userInfo.value("showLogo").toBool());
}

void DesktopAsWindow::hiddenVideoOperationView()
{
    if (m_videoOperationView)
        m_videoOperationView->hide();
}

void DesktopAsWindow::userGoStage(int64_t /*userId*/)
{
    hiddenVideoOperationView();
}

void DesktopAsWindow::userOffstage(int64_t /*userId*/)
{
    hiddenVideoOperationView();
}

void DesktopAsWindow::stopAs()
{
    if (m_host) {
        m_host->hidenAsChatWindow();
        m_host->setStageHidden(false);
    }
    // The tab bar ends the share and takes the stage and the menu back into the room.
    emit shareStopped();
    // The tool bar's part: the annotation tool off (code -1), pen type 0, its start state, the
    // stop's slot names, no marks in the pop-up.
    if (!m_annoWindow)
        m_annoToolbar->setTarget(nullptr);
    m_isShowStageView = true;
    m_annoToolbar->resetForStop();
    resetAllAnnoButton();
    m_drawPenView->hide();
    hide();
    close();
}

void DesktopAsWindow::clickStopAs()
{
    stopAs();
    if (m_host)
        m_host->hidenAsChatWindow();
}

void DesktopAsWindow::resetVideoOperaView(int64_t myUserId)
{
    if (!m_ownOperationView) {
        m_ownOperationView = new VideoOperationView(this);
        m_ownOperationView->setGeometry(0, 0, 180, 40);
        QPalette palette = m_ownOperationView->palette();
        palette.setColor(QPalette::Window, DataConver::getColor("515761"));
        m_ownOperationView->setPalette(palette);
        m_ownOperationView->lower();
        m_ownOperationView->hide();
        m_videoOperationView = m_ownOperationView;
        m_ownOperationView->installEventFilter(this);
    }
    m_ownOperationView->initView();
    m_ownOperationView->setMyUserId(myUserId);
    const QRectF frame((width() - m_ownOperationView->width()) / 2.0,
                       0,
                       m_ownOperationView->width(),
                       m_ownOperationView->height());
    m_ownOperationView->setGeometry(Geometry::fromBottomLeftRect(frame, height()));
}
