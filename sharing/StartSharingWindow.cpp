#include "sharing/StartSharingWindow.h"

#include "bridge/RoomManager.h"
#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "sharing/ShareWindowGrid.h"
#include "sharing/StartSharingHost.h"
#include "ui/DataConver.h"
#include "ui/Geometry.h"
#include "ui/TitleBar.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int ContentWidth = 520;
constexpr int ContentHeight = 560;
constexpr int ScrollX = 20;
constexpr int ScrollWidth = 490;
constexpr int ScrollHeight = 300;
// A key frame is asked for on every 87th tick of the 0.1 s timer.
constexpr int64_t KeyFrameTicks = 86;

const QString Desktop = QStringLiteral("Desktop");
const QString Area = QStringLiteral("Area");
const QString Window = QStringLiteral("window");

QColor chosenBorderColour()
{
    return DataConver::getColor("2F9AFF");
}

// One window of the list: its background picture fills the button, stretched both ways; the
// chosen window's picture stays on, and a chosen button gets a thin border.
class WindowChoiceButton : public QAbstractButton
{
public:
    explicit WindowChoiceButton(QWidget *parent)
        : QAbstractButton(parent)
    {}

    void setChosen(bool chosen)
    {
        m_chosen = chosen;
        update();
    }
    void setBorderWidth(int width)
    {
        m_borderWidth = width;
        update();
    }
    int borderWidth() const { return m_borderWidth; }

protected:
    void paintEvent(QPaintEvent * /*event*/) override
    {
        QPainter painter(this);
        const bool selected = isDown() || m_chosen;
        const QString name
            = selected ? QStringLiteral("asSelectBtn") : QStringLiteral("as.iconic.bmp");
        if (ImageCatalogue::hasImage(name))
            painter.drawPixmap(rect(), ImageCatalogue::imageNamed(name, size()));
        else
            painter.fillRect(rect(), selected ? QColor(64, 72, 86) : QColor(46, 51, 59));
        if (m_borderWidth > 0) {
            painter.setPen(QPen(chosenBorderColour(), m_borderWidth));
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

private:
    bool m_chosen = false;
    int m_borderWidth = 0;
};

QPushButton *choiceButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFlat(true);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, Qt::white);
    button->setPalette(palette);
    return button;
}

// The alert that refuses a start: plain text and one button, opened without a nested loop.
void openStartAlert(QWidget *parent, const char *name, const QString &text)
{
    auto *alert = new QMessageBox(parent);
    alert->setObjectName(QLatin1String(name));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setTextFormat(Qt::PlainText);
    alert->setText(text);
    alert->addButton(Localized::string("click.sure"), QMessageBox::AcceptRole);
    alert->setWindowModality(Qt::WindowModal);
    alert->open();
}

} // namespace

StartSharingWindow::StartSharingWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName("StartSharingWindow");
    resize(ContentWidth, ContentHeight);

    m_content = new QWidget(this);
    m_content->setObjectName("content");
    m_content->setFixedSize(ContentWidth, ContentHeight);
    m_content->setAutoFillBackground(true);
    QPalette palette = m_content->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.21875f, 0.23046875f, 0.2578125f, 1.0f));
    m_content->setPalette(palette);

    m_selectImage = new QFrame(m_content);
    m_selectImage->setObjectName("selectImage");
    m_selectImage->setStyleSheet(QStringLiteral(
        "QFrame#selectImage { border: 1px solid #2F9AFF; background: transparent; }"));

    m_screenAsBtn = choiceButton(Localized::string("桌面"), m_content);
    m_screenAsBtn->setObjectName("screenAsBtn");
    m_screenAsBtn->setGeometry(40, 20, 200, 90);
    m_areaAsBtn = choiceButton(Localized::string("区域"), m_content);
    m_areaAsBtn->setObjectName("areaAsBtn");
    m_areaAsBtn->setGeometry(280, 20, 200, 90);

    m_windowAsScroll = new QScrollArea(m_content);
    m_windowAsScroll->setObjectName("windowAsScroll");
    m_windowAsScroll->setFrameShape(QFrame::NoFrame);
    m_windowAsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_windowAsScroll->viewport()->setAutoFillBackground(false);
    m_documentView = new QWidget;
    m_documentView->setObjectName("documentView");
    m_windowAsScroll->setWidget(m_documentView);
    m_windowAsScroll->setGeometry(ScrollX, 0, ScrollWidth, ScrollHeight);

    m_startAsBtn = choiceButton(Localized::string("开始共享"), m_content);
    m_startAsBtn->setObjectName("startAsBtn");
    m_startAsBtn->setStyleSheet(QStringLiteral(
        "QPushButton#startAsBtn { background: #2F9AFF; color: white; border-radius: 4px; }"));
    m_startAsBtn->setGeometry(200, 510, 120, 32);

    connect(m_screenAsBtn, &QPushButton::clicked, this, &StartSharingWindow::selectDesktopsharing);
    connect(m_areaAsBtn, &QPushButton::clicked, this, &StartSharingWindow::selectAreaSharing);
    connect(m_startAsBtn, &QPushButton::clicked, this, &StartSharingWindow::startAs);

    m_asRect = mainScreenFrame();
    m_selectStatus = Desktop;
    m_desktopAsWindow = new DesktopAsWindow(this);
    // Every way the share stops passes through the tool window's stop.
    connect(m_desktopAsWindow,
            &DesktopAsWindow::shareStopped,
            this,
            &StartSharingWindow::stopAsRunning);
}

StartSharingWindow::~StartSharingWindow() = default;

QRectF StartSharingWindow::mainScreenFrame() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? QRectF(screen->geometry()) : QRectF();
}

void StartSharingWindow::getActiveWindows()
{
    m_windowListArray.clear();
    const std::shared_ptr<ScreenCaptureSource> source = ScreenCapture::source();
    if (!source)
        return;
    m_windowListArray
        = ScreenCapture::shareableWindows(source->windowList(), QCoreApplication::applicationPid());
}

void StartSharingWindow::changeDesktopOrWindowImage()
{
    ++m_pictureRefreshes;
    if (!m_titleApplied) {
        m_titleApplied = true;
        TitleBar::resetTitleBarWithTitle(this, Localized::string("桌面共享"));
    }
    m_content->move(contentsRect().topLeft());

    getActiveWindows();
    qDeleteAll(m_documentView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    m_windowButtons.clear();

    const int n = static_cast<int>(m_windowListArray.size());
    m_documentView->setFixedSize(ShareWindowGrid::DocumentWidth,
                                 ShareWindowGrid::documentHeight(n));
    const int scrollY = ShareWindowGrid::scrollViewY(n);
    m_windowAsScroll->setGeometry(Geometry::fromBottomLeftRect(
        QRectF(ScrollX, scrollY, ScrollWidth, ScrollHeight), ContentHeight));
    m_windowAsScroll->verticalScrollBar()->setValue(0);

    const std::shared_ptr<ScreenCaptureSource> source = ScreenCapture::source();
    for (int i = 0; i < n; ++i) {
        const CapturedWindow &entry = m_windowListArray[size_t(i)];
        auto *button = new WindowChoiceButton(m_documentView);
        button->setObjectName(QStringLiteral("windowButton%1").arg(i));
        button->setGeometry(ShareWindowGrid::buttonFrame(i, n));
        button->setChosen(m_asWindow && entry.number == m_windowId);
        connect(button, &QAbstractButton::clicked, this, [this, i] { selectWindowAs(i); });

        auto *thumbnail = new QLabel(button);
        thumbnail->setObjectName("thumbnail");
        thumbnail->setGeometry(ShareWindowGrid::thumbnailFrame());
        thumbnail->setAlignment(Qt::AlignCenter);
        const QImage picture = source ? source->windowImage(entry.number) : QImage();
        if (picture.isNull()) {
            thumbnail->setAutoFillBackground(true);
            QPalette black = thumbnail->palette();
            black.setColor(QPalette::Window, Qt::black);
            thumbnail->setPalette(black);
        } else {
            thumbnail->setPixmap(QPixmap::fromImage(
                picture.scaled(thumbnail->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        }

        auto *name = new QLabel(button);
        name->setObjectName("windowName");
        // Window titles come from other programs: they show as they are, never as markup.
        name->setTextFormat(Qt::PlainText);
        name->setGeometry(ShareWindowGrid::nameFrame());
        QFont font = name->font();
        font.setPixelSize(12);
        name->setFont(font);
        name->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        const QString title = entry.name.isEmpty() ? entry.ownerName : entry.name;
        name->setText(name->fontMetrics().elidedText(title, Qt::ElideRight, name->width()));
        name->setToolTip(title.toHtmlEscaped());

        const QImage icon = source ? source->applicationIcon(entry.number) : QImage();
        if (!icon.isNull()) {
            auto *iconView = new QLabel(m_documentView);
            iconView->setObjectName("applicationIcon");
            const QImage shown
                = icon.width() > 32 || icon.height() > 32
                      ? icon.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                      : icon;
            iconView->setPixmap(QPixmap::fromImage(shown));
            iconView->setGeometry(
                QRect(button->geometry().topLeft() + QPoint(10, 10), shown.size()));
            iconView->show();
        }
        // The list is rebuilt while the dialog shows: the new views show themselves.
        button->show();
        m_windowButtons.append(button);
    }

    setWindowAsBtnInitialize();
    m_asWindow = false;
    showSelectImageAround(m_screenAsBtn);
    m_asRect = mainScreenFrame();
    m_selectStatus = Desktop;
}

void StartSharingWindow::setWindowAsBtnInitialize()
{
    for (QAbstractButton *button : m_windowButtons)
        static_cast<WindowChoiceButton *>(button)->setBorderWidth(0);
}

void StartSharingWindow::showSelectImageAround(const QWidget *button)
{
    m_selectImage->setGeometry(button->geometry().adjusted(-10, -10, 10, 10));
    m_selectImage->show();
    m_selectImage->lower();
}

void StartSharingWindow::selectDesktopsharing()
{
    setWindowAsBtnInitialize();
    showSelectImageAround(m_screenAsBtn);
    m_asWindow = false;
    m_asRect = mainScreenFrame();
    m_selectStatus = Desktop;
}

void StartSharingWindow::selectAreaSharing()
{
    setWindowAsBtnInitialize();
    showSelectImageAround(m_areaAsBtn);
    m_asWindow = false;
    m_selectStatus = Area;
}

void StartSharingWindow::makeAsAnnoWindow()
{
    const QRectF screen = mainScreenFrame();
    if (!m_asAnnoWindow) {
        m_asAnnoWindow = new AsAnnoWindow(this);
        std::fprintf(stdout, "width:%.2f    height:%.2f\n", screen.width(), screen.height());
        m_asAnnoWindow->setGeometry(screen.toRect());
        m_asAnnoWindow->show();
        m_asAnnoWindow->resetAnnoColorAndType(m_asAnnoTag, m_asAnnoColor);
    }
    m_asAnnoWindow->setGeometry(screen.toRect());
}

void StartSharingWindow::selectWindowAs(int index)
{
    if (index < 0 || index >= int(m_windowListArray.size()))
        return;
    m_selectStatus = Window;
    m_selectImage->hide();
    setWindowAsBtnInitialize();
    m_asWindow = true;
    m_windowId = m_windowListArray[size_t(index)].number;
    if (m_selectAsDel)
        m_selectAsDel->selectWindowAs(m_windowId);
    if (index < m_windowButtons.size())
        static_cast<WindowChoiceButton *>(m_windowButtons[index])->setBorderWidth(1);
    makeAsAnnoWindow();
    if (m_selectAsDel)
        m_selectAsDel->setAsRect(m_asRect, true, Window, m_asAnnoWindow);
}

void StartSharingWindow::startAs()
{
    if (!ScreenCapture::source()) {
        // Nothing here can give the share its pictures (a Wayland desktop lets the program ask
        // but hands it no frames): the share is refused rather than started blank.
        openStartAlert(this, "asUnavailableAlert", Localized::string("as.unavailable.info"));
        return;
    }
    const QString status = m_host ? m_host->lodStatus() : QString();
    if (status.compare(QLatin1String("start"), Qt::CaseInsensitive) == 0
        || status.compare(QLatin1String("pause"), Qt::CaseInsensitive) == 0) {
        // A media file holds the media token: the share cannot start while it plays or pauses.
        openStartAlert(this, "startAsAlert", Localized::string("start.as.info"));
        return;
    }
    imStartAsing();
}

void StartSharingWindow::reportChoice()
{
    if (m_selectAsDel)
        m_selectAsDel->setAsRect(m_asRect, m_asWindow, m_selectStatus, m_asAnnoWindow);
}

void StartSharingWindow::imStartAsing()
{
    if (m_host)
        m_host->closeWindow();
    makeAsAnnoWindow();

    const QRectF screen = mainScreenFrame();
    DesktopAsWindow *tool = m_desktopAsWindow;
    tool->setAnnoWindow(m_asAnnoWindow);
    tool->setGeometry(screen.toRect());
    tool->show();
    tool->raise();
    tool->activateWindow();
    tool->asWindowName()->setText(Localized::string("绿框的内容将被共享"));

    const auto toolCallBack = [this](const QRectF &rect) {
        m_asRect = rect;
        reportChoice();
    };
    if (m_selectStatus == Desktop) {
        tool->isShowImageBorder(false);
        if (m_selectAsDel)
            m_selectAsDel->selectWindowAs(tool->windowNumber());
        tool->setDesktopAsCallBack(toolCallBack);
        tool->desktopFinish();
    } else if (m_selectStatus == Area) {
        if (!m_areaAsWindow) {
            m_areaAsWindow = new AreaAsWindow(this, screen.size());
            m_areaAsWindow->show();
            m_areaAsWindow->raise();
            m_areaAsWindow->activateWindow();
            m_areaAsWindow->resetAreaAsParams(m_asAreaRect, m_areaType, m_areaScaleTag);
        }
        m_areaAsWindow->setSelectAreaKindCallBack(
            [this, height = screen.height()](int64_t kind, int64_t aspect, const QRectF &inner) {
                m_asAreaRect = inner;
                m_areaType = kind;
                m_areaScaleTag = aspect;
                m_asRect = Geometry::fromBottomLeft(inner, height);
                reportChoice();
            });
        tool->isShowImageBorder(true);
        m_areaAsWindow->asAreaFinish();
    } else if (m_selectStatus == Window) {
        for (const CapturedWindow &entry : m_windowListArray) {
            if (entry.number == m_windowId) {
                tool->asWindowName()->setText(
                    Localized::string("%@正在共享中").replace("%@", entry.ownerName));
                break;
            }
        }
        tool->isShowImageBorder(true);
        tool->setDesktopAsCallBack(toolCallBack);
        tool->desktopFinish();
    }
    hide();
    startAsRunning();
}

void StartSharingWindow::startAsRunning()
{
    RoomManager *manager = RoomManager::shareRoomManager();
    manager->SetAsRunning();
    manager->AsBegin();
    // One key-frame timer per share: a timer left from an earlier share stops first.
    if (!m_keyFrameTimer) {
        m_keyFrameTimer = new QTimer(this);
        m_keyFrameTimer->setInterval(100);
        connect(m_keyFrameTimer, &QTimer::timeout, this, &StartSharingWindow::refresTimes);
    }
    m_keyFrameTimer->stop();
    refresTimes();
    m_keyFrameTimer->start();
}

void StartSharingWindow::refresTimes()
{
    if (m_count < KeyFrameTicks) {
        ++m_count;
        return;
    }
    RoomManager::shareRoomManager()->AsForceKey();
    m_count = 0;
}

void StartSharingWindow::stopAsRunning()
{
    if (m_keyFrameTimer)
        m_keyFrameTimer->stop();
}

void StartSharingWindow::closeEvent(QCloseEvent *event)
{
    windowWillClose();
    QWidget::closeEvent(event);
}

void StartSharingWindow::windowWillClose()
{
    m_asRect = mainScreenFrame();
    m_asAreaRect = QRectF();
    m_selectStatus = Desktop;
    m_asAnnoTag = -1;
    m_asAnnoColor = Qt::red;
    m_asAnnoColorTag = 1;
}
