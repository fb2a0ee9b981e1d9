/*
 * Runs the sharer's floating tool window: a translucent window holding a draggable title view with
 * the tool row and the room's docked stage, plus pop-ups and four separate border windows. Pointer
 * moves over tracked widgets reach eventFilter(), which turns them into window coordinates for
 * mouseMovedAt(); that method opens and closes the pop-ups from a few flags, and 100 ms timers
 * give the pointer time to cross from a button to its pop-up. The visible parts also make up the
 * window's mask, so a change to one of them has to be followed by updateInputMask(). stopAs()
 * signals the end of the share and resets the tools.
 */
#include "sharing/DesktopAsWindow.h"

#include "bridge/RoomUserInfo.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "platform/ImageCatalogue.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "sharing/AsAnnoToolbar.h"
#include "sharing/AsAnnoToolbarView.h"
#include "sharing/AsAnnoWindow.h"
#include "sharing/DesktopAsHost.h"
#include "ui/DataConver.h"
#include "ui/Geometry.h"
#include "ui/PictureButton.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int TitleWidth = 1280;
constexpr int TitleHeight = 190;
constexpr int ToolRowHeight = 40;
constexpr int StageY = 40;
constexpr int StageWidth = 1280;
constexpr int StageHeight = 105;
constexpr int OperX = 560;
constexpr int PopupHeight = 142;
// The pop-up's colour row ends this far above its lower edge; the widths sit below it.
constexpr int PopupColorRowY = 31;
constexpr int PopupGap = 4;
constexpr int BorderThickness = 4;
// The grace time between the pointer leaving a button or tile and its pop-up closing. Without it
// the pen pop-up would close while the pointer crosses the PopupGap below the tools.
constexpr int CheckMilliseconds = 100;

void fill(QWidget *view, const QColor &colour)
{
    // Qt paints a child's Window colour only with this set; in a translucent window the part would
    // otherwise stay see-through.
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, colour);
    view->setPalette(palette);
}

void setTitleColour(QAbstractButton *button, const QColor &colour)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, colour);
    button->setPalette(palette);
}

QTimer *oneShotCheck(QObject *owner)
{
    // The owner deletes the timer. Calling start() while it is pending begins the full interval
    // again, which is why setSuspensionTimer() guards against repeated calls.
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
    // What a window list shows for the share's tool bar.
    setWindowTitle(QStringLiteral("共享工具栏"));
    setAttribute(Qt::WA_TranslucentBackground);
    loadWindow();
}

DesktopAsWindow::~DesktopAsWindow() = default;

void DesktopAsWindow::loadWindow()
{
    // Made before the tool view and the pen pop-up, which both take it in their constructors.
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

    m_operView = new AsAnnoToolbarView(m_annoToolbar, m_titleView);
    m_operView->move(OperX, (ToolRowHeight - m_operView->height()) / 2);
    fill(m_operView, DataConver::getColor("3C424D"));

    m_minBtn = new QPushButton(m_titleView);
    m_minBtn->setObjectName("minBtn");
    m_minBtn->setFlat(true);
    m_minBtn->setGeometry(TitleWidth - 40, 4, 32, 32);
    m_minBtn->setText(QStringLiteral("—"));
    QFont glyph = m_minBtn->font();
    glyph.setPixelSize(18);
    m_minBtn->setFont(glyph);
    m_minBtn->setToolTip(QStringLiteral("最小化"));
    m_minBtn->setAccessibleName(QStringLiteral("最小化"));
    setTitleColour(m_minBtn, Qt::white);
    connect(m_minBtn, &QPushButton::clicked, this, &QWidget::showMinimized);

    PictureButton *chat = m_operView->operButton(AsAnnoToolbar::ChatSlot);
    auto *dot = new QWidget(chat);
    dot->setObjectName("chatReadLogo");
    dot->setGeometry(chat->width() - 10, 4, 6, 6);
    dot->setStyleSheet(QStringLiteral("background: red; border-radius: 3px;"));
    dot->hide();
    m_chatReadLogo = dot;

    m_drawPenView = new AsAnnoPenPopup(m_annoToolbar, m_titleView);
    fill(m_drawPenView, QColor(60, 66, 77));
    m_drawPenView->hide();

    for (int i = 0; i < 4; ++i) {
        // The borders are windows of their own that let input through and take no focus, so clicks
        // on the frame reach what lies below. Their order here, left, right, top, bottom, is the
        // one layoutBorders() relies on by index.
        auto *border
            = new QWidget(this,
                          Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                              | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
        border->setObjectName(QStringList{"leftImage", "rightImage", "topImage", "bottomImage"}[i]);
        border->setWindowTitle(QStringLiteral("共享边框"));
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

    // The tool bar's pen, eraser, clear and chat buttons run the tool bar's actions themselves.
    connect(m_operView, &AsAnnoToolbarView::stopClicked, this, &DesktopAsWindow::clickStopAs);
    connect(m_operView,
            &AsAnnoToolbarView::stageCollapseClicked,
            this,
            &DesktopAsWindow::showOrHiddenSatgeView);
    // The host is looked up when the signal comes, because none need be set yet while the window
    // is being built.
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

    // Covers only the children that exist now, so it comes after they are built. The stage, the
    // hand-raise panes and the room's menu are tracked when they are taken in.
    trackMouse(this);
    // Installing the same filter again does not make it run twice; Qt only moves it to the front.
    m_titleView->installEventFilter(this);
    m_operView->refresh();
}

void DesktopAsWindow::setButtonImage(QPushButton *button, const QString &name)
{
    // The name is kept on the button itself so that buttonImageName() can read it back, even when
    // the catalogue has no such image and the icon is empty.
    button->setProperty("imageName", name);
    button->setIcon(ImageCatalogue::hasImage(name) ? ImageCatalogue::iconNamed(name) : QIcon());
}

QString DesktopAsWindow::buttonImageName(const QPushButton *button) const
{
    return button->property("imageName").toString();
}

QString DesktopAsWindow::highButtonImageImage(const QString &name)
{
    // Keeps what stands before the first dash and adds the selected suffix: "举手1-1" becomes
    // "举手1-选中". A name that is already selected, such as "收起-选中", comes out unchanged, so applying
    // this twice does no harm.
    return name.section('-', 0, 0) + QStringLiteral("-选中");
}

QStringList DesktopAsWindow::titleBtnArray() const
{
    return m_annoToolbar->titleBtnArray();
}

void DesktopAsWindow::setAnnoWindow(AsAnnoWindow *window)
{
    // Kept here as well as in the tool bar: showEvent() needs it to stack the windows, and
    // stopAs() to see whether the tool bar still has a target.
    m_annoWindow = window;
    m_annoToolbar->setTarget(window);
}

void DesktopAsWindow::resetAllAnnoButton()
{
    m_annoToolbar->resetAllAnnoButton();
    m_operView->refresh();
}

void DesktopAsWindow::trackMouse(QWidget *widget)
{
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
    for (QWidget *child : widget->findChildren<QWidget *>()) {
        // Child windows, such as the borders, are left out: they let input through and are placed
        // by layoutBorders().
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
    // A view of the room's (its tile menu, which it takes back when a share ends) may lie in
    // another window: it is placed through the screen.
    const QPointF topLeft = isAncestorOf(view) ? QPointF(view->mapTo(this, QPoint(0, 0)))
                                               : mapFromGlobal(view->mapToGlobal(QPointF(0, 0)));
    // A hidden view still yields its rectangle, so callers to whom that matters test the
    // visibility themselves.
    return QRectF(topLeft, QSizeF(view->size()));
}

bool DesktopAsWindow::myUserIsTeacherSide() const
{
    const UserInfo *me = m_host ? m_host->myUser() : nullptr;
    // Without a host, or before the room has a record for the local user, the answer is no and the
    // teacher's controls stay hidden.
    return me && isTeacherSide(me->m_role);
}

int64_t DesktopAsWindow::raisedStudentHands() const
{
    return m_host ? m_host->raisedStudentHands() : 0;
}

// --- share start ------------------------------------------------------------------------------------

void DesktopAsWindow::desktopFinish()
{
    if (m_desktopAsCallBack)
        m_desktopAsCallBack(QRectF(geometry()));
}

void DesktopAsWindow::isShowImageBorder(bool hidden)
{
    // True means hidden, despite the method's name. The choice is remembered so that showEvent()
    // can apply it when the window appears later; for now the borders show only if this window
    // does.
    m_bordersHidden = hidden;
    for (QWidget *border : m_borders)
        border->setVisible(!hidden && isVisible());
    if (isVisible() && !hidden) {
        for (QWidget *border : m_borders)
            border->raise();
    }

    QWidget *stage = m_host ? m_host->stageView() : nullptr;
    if (stage) {
        m_stageView = stage;
        // Read before setParent(), which moves a widget to (0, 0) and hides it. That is also why
        // the geometry and the visibility are set afterwards.
        const int x = stage->x();
        stage->setParent(m_titleView);
        stage->setAutoFillBackground(true);
        QPalette palette = stage->palette();
        palette.setColor(QPalette::Window, QColor(0, 0, 0, 77));
        stage->setPalette(palette);
        // Measured from the bottom of the title view: with its height of 190, the stage's top lies
        // at 190 - 40 - 105 = 45, which is 5 below the tool row, and its lower edge at 150.
        stage->setGeometry(Geometry::fromBottomLeftRect(QRectF(x, StageY, StageWidth, StageHeight),
                                                        m_titleView->height()));
        m_host->resetStageView();
        // Below its siblings in the title view, so that the pen pop-up opens over the tiles and
        // not behind them.
        stage->lower();
        stage->setVisible(m_isShowStageView);
        trackMouse(stage);
    }
    updateInputMask();
}

uint32_t DesktopAsWindow::windowNumber()
{
    // Asking for winId() creates the native window if there is none yet.
    return static_cast<uint32_t>(winId());
}

// --- hand count and panes ---------------------------------------------------------------------------

void DesktopAsWindow::updateHandUpNumber(int64_t count)
{
    m_handUpNumber = count;
    // The label shows the students' raised hands as the host counts them, not the count passed in.
    // showHandRaiseView() then hides both panes, so an update closes a pane that is open.
    showHandUpButton(QString::number(raisedStudentHands()));
    showHandRaiseView();
}

void DesktopAsWindow::showHandUpButton(const QString &title)
{
    const bool teacher = myUserIsTeacherSide();
    m_handUpBtn->setVisible(teacher);
    m_handUpImageView->setVisible(teacher);
    m_lineImageView->setVisible(teacher);
    if (teacher) {
        m_handUpBtn->setText(title);
        // The host needs no test here: myUserIsTeacherSide() is true only when there is one.
        const bool raised = m_host->handupNum() != 0;
        setButtonImage(m_handUpBtn, raised ? "举手2" : "举手1-1");
        setTitleColour(m_handUpBtn, DataConver::getColor(raised ? "E7B611" : "A9ADB3"));
    }
}

void DesktopAsWindow::showHandRaiseView()
{
    // Makes whichever pane is missing, puts both in place and leaves them hidden;
    // openHandRaisePanes() does the showing. The separate flag is needed because m_handupView
    // starts as a placeholder and so is not null. If the host returns no pane, the placeholder
    // stays and the next call asks again.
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
    // The panes are children of the window while the button lies in the title view, so the title's
    // offset is added. With the title at x 160 and the button at 330, the panes start at 330 + 160
    // - 40 = 450.
    const qreal x = m_handUpBtn->x() + title.x() - 40;
    if (m_handupView) {
        // 45 below the title bar's top edge.
        m_handupView->hide();
        m_handupView->move(int(x), int(title.y() + 45));
    }
    if (m_handupStuView) {
        // Its lower edge the stage strip's height and 8 above the title bar's lower edge.
        m_handupStuView->hide();
        // With the title view at the window's top, its bottom is 190, so a pane 60 high gets 190 -
        // 105 - 8 - 60 = 17. One higher than 77 would start above the window and is held at 0.
        const qreal top = title.bottom() - StageHeight - 8 - m_handupStuView->height();
        m_handupStuView->move(int(x), int(std::max<qreal>(top, 0)));
    }
    NotificationCenter::defaultCenter().postNotificationName(NotificationNames::TeacherSeatUpdate);
    updateInputMask();
}

void DesktopAsWindow::openHandRaisePanes()
{
    // Tells mouseMovedAt() that the pointer came from the button, so that leaving it starts the
    // delayed check. showHandRaiseView() hides both panes, so it has to run before one of them is
    // shown.
    m_isContentHandUpView = true;
    showHandRaiseView();
    // One pane shows at a time: the teacher's while a student's hand is raised, the other one when
    // none is.
    const bool raised = raisedStudentHands() > 0;
    if (m_handupView)
        m_handupView->setVisible(raised);
    if (m_handupStuView)
        m_handupStuView->setVisible(!raised);
    updateInputMask();
}

void DesktopAsWindow::refleshHandUpViewState()
{
    // Despite its name, the flag means that the pointer is inside one of the panes. If it got
    // there within the 100 ms, the pane stays open.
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
    PictureButton *penButton = m_operView->penButton();
    m_drawPenView->setParent(m_titleView);
    // The button lies inside the tool view, so its place is mapped to the title view, the pop-up's
    // parent. QRect's bottom() is the last row inside, hence the 1 before the gap: a tool view 32
    // high sits at y 4, its bottom() is 35 and the pop-up starts at 40.
    const QRect pen(penButton->mapTo(m_titleView, QPoint(0, 0)), penButton->size());
    m_drawPenView->setGeometry(pen.x(),
                               m_operView->geometry().bottom() + 1 + PopupGap,
                               m_drawPenView->width(),
                               PopupHeight);
    // The colour row ends 31 above the lower edge, the widths fill the strip below it and the pen
    // types sit in the middle of the space above it; the text sizes stay hidden.
    QWidget *colours = m_drawPenView->colorView();
    QWidget *widths = m_drawPenView->lineSizeView();
    QWidget *penTypes = m_drawPenView->penStyleView();
    widths->show();
    penTypes->show();
    m_drawPenView->textSizeView()->hide();
    // With a colour row 20 high, pen types 40 high and widths 19 high, the colours start at 142 -
    // 31 - 20 = 91, the pen types at (91 - 40) / 2 = 25 and the widths at 111 + (31 - 19) / 2 =
    // 117. The colours must be moved first, as the pen types are placed by their new y.
    colours->move(colours->x(), PopupHeight - PopupColorRowY - colours->height());
    penTypes->move(penTypes->x(), (colours->y() - penTypes->height()) / 2);
    widths->move(widths->x(),
                 PopupHeight - PopupColorRowY + (PopupColorRowY - widths->height()) / 2);
    m_drawPenView->show();
    m_drawPenView->raise();
    trackMouse(m_drawPenView);
    // Arms setSuspensionTimer() for the moment the pointer leaves the button.
    m_isContain = true;
    // The pop-up marks the colour and width of the current pen type.
    if (m_annoToolbar->toolbarKind() == QLatin1String("lightPen"))
        m_annoToolbar->setColorLineWidth(m_annoToolbar->lightPenColorIndex() + 1,
                                         m_annoToolbar->lightLineWidthIndex() + 1);
    else
        m_annoToolbar->setColorLineWidth(m_annoToolbar->penColorIndex() + 1,
                                         m_annoToolbar->lineWidthIndex() + 1);
    AsAnnoToolbarView::setButtonImage(penButton, highButtonImageImage(titleBtnArray().value(0)));
    updateInputMask();
}

void DesktopAsWindow::isHidenSuspensionView()
{
    // Called when the pointer is outside the open pop-up. If it has been inside, the pop-up closes
    // at once; if it is only on its way from the pen button, the timer gives it time to arrive.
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
    // Cleared so that further moves do not restart the timer: with moves at 0, 30 and 60 ms the
    // check still comes at 100 ms and not at 160.
    m_isContain = false;
    m_timer->start();
}

void DesktopAsWindow::refleshMousePoint()
{
    // If the pointer has reached the pop-up meanwhile, mouseMovedAt() has set the flag and the
    // pop-up stays.
    if (!m_isInToolBoxView && m_drawPenView->isVisible())
        m_drawPenView->hide();
    m_timer->stop();
    updateInputMask();
}

// --- pointer ----------------------------------------------------------------------------------------

void DesktopAsWindow::isShowBtnHighStatus(const QPointF &point)
{
    // The pen's slot is not in this range: mouseMovedAt() deals with that button earlier, through
    // showPenPopup(), and returns.
    for (int slot = AsAnnoToolbar::EraserSlot; slot <= AsAnnoToolbar::StageSlot; ++slot) {
        PictureButton *button = m_operView->operButton(slot);
        if (frameIn(button).contains(point)) {
            AsAnnoToolbarView::setButtonImage(button,
                                              highButtonImageImage(titleBtnArray().value(slot)));
            return;
        }
    }
    PictureButton *stop = m_operView->stopButton();
    if (frameIn(stop).contains(point)) {
        // The stop button is the one whose text colour changes along with its image.
        setTitleColour(stop, DataConver::getColor("2F9AFF"));
        AsAnnoToolbarView::setButtonImage(
            stop, highButtonImageImage(titleBtnArray().value(AsAnnoToolbar::StopSlot)));
        return;
    }
    resetAllAnnoButton();
}

void DesktopAsWindow::mouseMovedAt(const QPointF &point)
{
    // Clears the last highlight first, so that at most the button now under the pointer is marked
    // again below.
    resetAllAnnoButton();
    if (frameIn(m_operView->penButton()).contains(point)) {
        showPenPopup();
        return;
    }
    if (frameIn(m_handUpBtn).contains(point)) {
        // The hand button ends the handling for everybody, but only the teacher side gets a pane.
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
        // Three cases follow from here. Inside a pane the flag is set and the pane stays. Coming
        // out of a pane hides both at once. Coming off the button without having reached a pane
        // starts the 100 ms check, once, because its flag is cleared with it.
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
        // Leaving from inside the menu closes it at once; leaving from elsewhere gives the pointer
        // the usual 100 ms to reach it.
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
        // A press that a child ignores, such as one on the caption label, travels up to the title
        // view and starts a drag. Buttons accept their press, so it does not get here and they can
        // be clicked without moving the bar.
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
        // Parts can be shown, hidden, moved or resized by the room as well, so the mask follows
        // their events. The window's own changes are dealt with in showEvent() and resizeEvent().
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
    // Kept in screen coordinates, since the title view moves under the pointer during the drag and
    // local ones would shift with it.
    m_lastLocation = global;
}

void DesktopAsWindow::continueMovingAtPoint(const QPointF &global)
{
    const QPointF delta = global - m_lastLocation;
    // Updated on each call, so the step is always measured from the last position. If the same
    // event comes by again on its way from a child to its parent, the step is zero.
    m_lastLocation = global;
    // Only the title view moves inside the window, with the stage and the pen pop-up it contains.
    // The hand-raise panes belong to the window and are placed anew by showHandRaiseView().
    m_titleView->move(m_titleView->pos() + delta.toPoint());
    if (m_videoOperationView)
        m_videoOperationView->hide();
    updateInputMask();
}

// --- the stage tiles' menu -------------------------------------------------------------------------

bool DesktopAsWindow::tileUser(const QWidget *tile, QRectF &frame, int64_t &userId) const
{
    // Both results are written even when the tile has no known user; the return value tells
    // whether they may be used.
    frame = frameIn(tile);
    userId = m_host ? m_host->tileUser(tile) : 0;
    return userId != 0;
}

void DesktopAsWindow::showOperaView(const QPointF &point)
{
    QWidget *stage = m_stageView;
    if (!stage || !stage->isVisible() || !m_host)
        return;
    const QRectF menu = frameIn(m_videoOperationView);
    // A menu that is still open blocks the opening of another, so it has to close before the next
    // tile can offer one.
    const bool menuHidden = !m_videoOperationView || m_videoOperationView->isHidden();
    const QList<QWidget *> rostrum = m_host->rostrumTiles();
    const QList<QWidget *> asked = m_host->askTiles();

    QRectF frame;
    int64_t userId = 0;
    // The teacher seats come first, and a hit ends the search. The tile's index is remembered,
    // because later moves have to tell whether the pointer has left that very tile.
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
        // The menu is tested before the tile: a pointer on the menu counts as staying, even if it
        // is outside the tile. With m_rosIndex 2, a point outside both tile 2 and the menu ends in
        // leaveTile(), while the other tiles are skipped.
        if (menu.contains(point)) {
            m_isInVideooperationView = true;
        } else if (!frameIn(rostrum[i]).contains(point) && m_isContainVideo && i == m_rosIndex) {
            leaveTile(m_rosIndex);
            return;
        }
    }
    // The interactive seats follow the same steps with m_askIndex.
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
    // Taken by reference, so that the one method resets m_rosIndex or m_askIndex, whichever the
    // caller was watching; -1 matches no tile.
    index = -1;
    // A pointer that was in the menu has now left it, so the menu goes at once. Otherwise
    // refleshVideoPoint() decides after 100 ms.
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
    QWidget *menu = m_host ? m_host->videoOperaView() : nullptr;
    if (!menu)
        return;
    m_videoOperationView = menu;
    // setParent() hides a widget, so it is called only when the menu really comes from elsewhere;
    // a menu already taken in keeps its state.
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
    // Only the first 40 of the title view's 190 rows count by themselves; the stage and the
    // pop-ups add their own areas while shown. Everywhere else in the window clicks go to what
    // lies below it. In a window 1600 wide with the title centred, this part is 1280 x 40 at x
    // 160.
    QRegion region(QRect(title.topLeft().toPoint(), QSize(int(title.width()), ToolRowHeight)));
    const QList<const QWidget *> parts
        = {m_stageView, m_drawPenView, m_handupView, m_handupStuView, m_videoOperationView};
    for (const QWidget *part : parts) {
        // isVisibleTo() answers for the parts even while the window itself is hidden, so the mask
        // can be made before it is shown. The ancestor test leaves out a menu that the room has
        // taken back.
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
    // Centres the title view: a width of 1600 gives 160, and a window narrower than 1280 starts it
    // at 0 so that its left end stays in view. A resize also undoes an earlier drag.
    const int x = std::max(0, (width() - TitleWidth) / 2);
    m_titleView->move(x, 0);
    layoutBorders();
    updateInputMask();
}

void DesktopAsWindow::layoutBorders()
{
    // The borders are top-level windows, so they take this window's place on the screen and not
    // coordinates inside it.
    const QRect frame = geometry();
    const int t = BorderThickness;
    m_borders[0]->setGeometry(frame.x(), frame.y(), t, frame.height());
    // QRect's right() is the last column inside. For a frame from 0 with a width of 1920 it is
    // 1919, so the border starts at 1916 and covers 1916 to 1919; the bottom border works the same
    // way.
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
    // The window belongs to the annotation window, so a window manager keeps it above that one
    // however the annotation window is raised (a click on it activates it): a desktop share
    // takes what lies below this window, the annotations included.
    if (m_annoWindow && m_annoWindow->windowHandle() && windowHandle())
        windowHandle()->setTransientParent(m_annoWindow->windowHandle());
    // The teacher side has the hand-raise button from the start of a share, with the room's
    // count of raised hands.
    if (m_host)
        showHandUpButton(QString::number(m_host->handupNum()));
    layoutBorders();
    for (QWidget *border : m_borders) {
        // Applies the choice that isShowImageBorder() remembered, perhaps while the window was
        // still hidden.
        border->setVisible(!m_bordersHidden);
        border->raise();
    }
    updateInputMask();
}

void DesktopAsWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // m_bordersHidden stays as it is, so the next showEvent() brings the borders back if they were
    // wanted.
    for (QWidget *border : m_borders)
        border->hide();
}

// --- stage, chat, stop ------------------------------------------------------------------------------

void DesktopAsWindow::showOrHiddenSatgeView()
{
    m_isShowStageView = !m_isShowStageView;
    // Once the stage is docked here it is switched directly; before that the room still has it and
    // is asked instead, with the opposite sense of the flag.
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
    // Closes the menu whichever user it was opened for; the id is not looked at.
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
        // Shown again before the signal, so that a stage collapsed during the share does not go
        // back to the room hidden.
        m_host->setStageHidden(false);
    }
    // The tab bar ends the share and takes the stage and the menu back into the room.
    emit shareStopped();
    // The tool bar's part: the annotation tool off (code -1), pen type 0, its start state, the
    // stop's slot names, no marks in the pop-up.
    if (!m_annoWindow)
        m_annoToolbar->setTarget(nullptr);
    // The next share starts with the stage expanded, whatever was chosen in this one.
    m_isShowStageView = true;
    m_annoToolbar->resetForStop();
    resetAllAnnoButton();
    m_drawPenView->hide();
    // Brings hideEvent(), which takes the borders off the screen too.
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
    if (!m_host)
        return;
    // The menu is made once and then reused. If the host returns none, nothing is kept and the
    // next call asks again.
    if (!m_ownOperationView) {
        m_ownOperationView = m_host->makeOperationMenu(this);
        if (!m_ownOperationView)
            return;
        m_ownOperationView->setGeometry(0, 0, 180, 40);
        QPalette palette = m_ownOperationView->palette();
        palette.setColor(QPalette::Window, DataConver::getColor("515761"));
        m_ownOperationView->setPalette(palette);
        m_ownOperationView->lower();
        m_ownOperationView->hide();
        // Serves as the current menu until showViewOperaView() takes in the room's own.
        m_videoOperationView = m_ownOperationView;
        m_ownOperationView->installEventFilter(this);
    }
    m_host->resetOperationMenu(m_ownOperationView, myUserId);
    // Centred along the window's lower edge: in a window of 1600 x 1000 a menu of 180 x 40 gets x
    // = (1600 - 180) / 2 = 710 and, after the flip, a top of 1000 - 40 = 960.
    const QRectF frame((width() - m_ownOperationView->width()) / 2.0,
                       0,
                       m_ownOperationView->width(),
                       m_ownOperationView->height());
    m_ownOperationView->setGeometry(Geometry::fromBottomLeftRect(frame, height()));
}
