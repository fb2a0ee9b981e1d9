/*
 * Lets the teacher pick a collaborative browsing mode and starts it on confirm. The radio buttons
 * only change m_type and their two pictures; nothing outside the dialog changes until
 * clickConfigureAction() reads that choice. The confirm then checks for an engine, finds the title
 * bar and browser, starts both in the chosen mode, lays the browser over the room view and emits
 * modeChosen. The dialog hides rather than closes, so the choice and its position last until the
 * next showWindow().
 */
#include "collab/CollaborativeModeWindow.h"

#include "collab/CollaborativeDialogStyle.h"
#include "collab/CollaborativeTitleView.h"
#include "collab/CollaborativeWebEngine.h"
#include "collab/CollaborativeWebHost.h"
#include "collab/CollaborativeWebWindow.h"
#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "ui/TitleBar.h"
#include "ui/Toast.h"
#include "ui/WindowPlacement.h"

#include <QFontMetrics>
#include <QLabel>
#include <QtDebug>

namespace {

constexpr int ContentHeight = 200;
constexpr int ExplanationWidth = 249;

// A frame given with its origin at the bottom left of the dialog's content.
QRect fromBottomLeft(int x, int y, int width, int height)
{
    // Qt counts y downwards from the top, so the frame is flipped within ContentHeight: a 20 high
    // button at y 138 lands at 200 - 138 - 20 = 42 from the top.
    return QRect(x, ContentHeight - y - height, width, height);
}

QLabel *makeLabel(QWidget *parent, const QString &text, const char *colour, int pixelSize)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps Qt from guessing that a text holding tags is rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #%1; background: transparent; font-size: %2px;")
                             .arg(QLatin1String(colour))
                             .arg(pixelSize));
    return label;
}

} // namespace

CollaborativeModeWindow::CollaborativeModeWindow(const QString &nibName, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(nibName);
    // A QWidget subclass paints a style sheet background only with this attribute. The rule below
    // selects by object name, so it matches only while nibName is the default.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("#CollaborativeModeWindow { background: #2F343D; }");
    m_backView = new QWidget(this);
    m_backView->setObjectName("backView");
    m_backView->setGeometry(0, 0, 360, ContentHeight + 50);
    resize(360, ContentHeight + 50);
    m_configureBtn = new QPushButton(QStringLiteral("确定"), m_backView);
    m_configureBtn->setObjectName("configureBtn");
    CollaborativeDialogStyle::styleButton(m_configureBtn, "2F9AFF");
    m_configureBtn->setGeometry(130, ContentHeight + 8, 100, 30);
    connect(m_configureBtn, &QPushButton::clicked, this, [this] { clickConfigureAction(); });
    m_type = 0;
    // The choices are made before the title strip shows the window: children made after a
    // window shows stay hidden.
    setUpUI();
    TitleBar::resetTitleBarWithTitle(this, QStringLiteral("协同浏览器（移动端仅支持被动唤起）"));
}

void CollaborativeModeWindow::setUpUI()
{
    // One row of the dialog. The member that button points to receives the button made for the
    // row, and y is the radio mark's lower edge measured from the bottom of the content; the name
    // and the explanation are placed from it.
    struct Choice
    {
        QPointer<QPushButton> *button;
        int y;
        const char *picture;
        const char *name;
        const char *explanation;
        const char *explanationColour;
    };
    // The pictures must agree with the starting m_type of 0: 单选4 is the marked radio and 单选1 the
    // empty one, as in the two select methods.
    const Choice choices[] = {
        {&m_interactiveBtn,
         138,
         "单选4",
         "互动模式",
         "基于浏览器同步机制，同步网址，学员端只可自由当前网页中操作超链接跳转",
         "A9ADB3"},
        {&m_sharingBtn,
         52,
         "单选1",
         "共享模式",
         "基于桌面共享机制，共享老师端浏览器画面",
         "D3D3D3"},
    };
    for (const Choice &choice : choices) {
        auto *button = new QPushButton(m_backView);
        button->setObjectName(choice.name);
        button->setFlat(true);
        button->setStyleSheet("QPushButton { border: none; }");
        button->setIcon(ImageCatalogue::iconNamed(choice.picture));
        button->setIconSize(QSize(16, 16));
        button->setGeometry(fromBottomLeft(40, choice.y, 20, 20));
        *choice.button = button;
        // The radio mark is a picture: a screen reader reads the mode it chooses.
        button->setAccessibleName(Localized::string(choice.name));
        QLabel *name = makeLabel(m_backView, Localized::string(choice.name), "A9ADB3", 13);
        name->setGeometry(fromBottomLeft(64, choice.y + 2, 240, 16));
        const QString text = Localized::string(choice.explanation);
        QFont font;
        font.setPixelSize(12);
        // Measures the wrapped height at the label's width and at the 12 pixel size its style
        // sheet sets; the 1000 only leaves ample height to wrap into.
        const int h = QFontMetrics(font)
                          .boundingRect(QRect(0, 0, ExplanationWidth, 1000), Qt::TextWordWrap, text)
                          .height();
        QLabel *explanation = makeLabel(m_backView, text, choice.explanationColour, 12);
        // The measured height cancels out of the top edge, which is always 205 - y, so a longer
        // text grows downwards only. For y 138 and h 30 the frame has its origin at 83 and is 50
        // high, which puts its top at 200 - 83 - 50 = 67, under the name that ends at 60.
        explanation->setGeometry(fromBottomLeft(64, choice.y - h - 25, ExplanationWidth, h + 20));
    }
    connect(m_interactiveBtn, &QPushButton::clicked, this, [this] { selectInteractiveType(); });
    connect(m_sharingBtn, &QPushButton::clicked, this, [this] { selectSharingType(); });
}

// Both are held as QPointer: a part destroyed later reads as null, and the next confirm looks it
// up again.
void CollaborativeModeWindow::setParts(CollaborativeTitleView *titleView,
                                       CollaborativeWebWindow *webWindow)
{
    m_titleView = titleView;
    m_webWindow = webWindow;
}

void CollaborativeModeWindow::showWindow()
{
    // Over the middle of the room window the first time; where the user left it afterwards.
    if (!m_placed) {
        m_placed = true;
        WindowPlacement::centre(this);
    }
    show();
    raise();
    activateWindow();
}

// The pictures and m_type must change together, since the confirm reads only m_type and the user
// sees only the pictures.
void CollaborativeModeWindow::selectInteractiveType()
{
    m_interactiveBtn->setIcon(ImageCatalogue::iconNamed(QStringLiteral("单选4")));
    m_sharingBtn->setIcon(ImageCatalogue::iconNamed(QStringLiteral("单选1")));
    m_type = 0;
}

void CollaborativeModeWindow::selectSharingType()
{
    m_interactiveBtn->setIcon(ImageCatalogue::iconNamed(QStringLiteral("单选1")));
    m_sharingBtn->setIcon(ImageCatalogue::iconNamed(QStringLiteral("单选4")));
    m_type = 1;
}

QRect CollaborativeModeWindow::browserFrame(const QRect &roomView, int titleBarBottom)
{
    const int width = roomView.width();
    const int bottom = roomView.y() + roomView.height();
    // A 1280 wide room view ending at 720 gives a browser from 201 to 720, wherever the bar ends.
    // At a width of 1000 with the bar's bottom at 90, it runs from 90 to 720.
    const int height = width == 1280 ? 519 : bottom - titleBarBottom;
    return QRect(roomView.x(), bottom - height, width, height);
}

// The order is engine check, wiring by the room, lookup of the parts, start, placing. The early
// returns come before the mode starts, so neither of them emits modeChosen.
void CollaborativeModeWindow::clickConfigureAction()
{
    // Without a browser engine the mode would show no page to anybody: the class stays as it was.
    if (!CollaborativeWebEngine::module()) {
        hide();
        Toast::shared()->showText(Localized::string(QStringLiteral("collab.engine.unavailable")));
        return;
    }
    // The room, the dialog's parent, ties the bar and the browser to itself first.
    if (QWidget *room = parentWidget();
        room && room->metaObject()->indexOfMethod("wireCollaborative()") >= 0)
        QMetaObject::invokeMethod(room, "wireCollaborative");
    QWidget *roomWindow = parentWidget() ? parentWidget()->window() : nullptr;
    // Parts already given or found are kept; only a null one is searched for, anywhere below the
    // room's top-level window.
    if (!m_titleView && roomWindow)
        m_titleView = roomWindow->findChild<CollaborativeTitleView *>();
    if (!m_webWindow && roomWindow)
        m_webWindow = roomWindow->findChild<CollaborativeWebWindow *>();
    if (!m_titleView || !m_webWindow)
        return;
    // Read once, so that the bar, the browser, the host and the signal all act on the same mode.
    const int type = m_type;
    m_titleView->show();
    m_titleView->setCollaborativeMode(type);
    m_titleView->refreshInputTextFieldString(CollaborativeWebWindow::collaborativeStartPage());
    m_webWindow->showWebViewAndTitle(type);
    // The browse mode written is one more than type: interactive (0) writes 1 and sharing (1)
    // writes 2. Only sharing also sets the web sharing flag, before its mode is written.
    if (CollaborativeWebHost *host = m_titleView->host()) {
        if (type == 1) {
            host->setIsWebSharing(true);
            host->writeBrowseMode(2);
        } else {
            host->writeBrowseMode(1);
        }
    }
    // Over the room view (the bar's parent), below the bar.
    if (QWidget *roomView = m_titleView->parentWidget()) {
        QWidget *frameParent = m_webWindow->parentWidget();
        // The bar and the browser may have different parents, so points go through global
        // coordinates. A browser without a parent is a top-level window, whose geometry is already
        // global.
        auto toFrameParent = [&](QPoint global) {
            return frameParent ? frameParent->mapFromGlobal(global) : global;
        };
        const QRect room(toFrameParent(roomView->mapToGlobal(QPoint(0, 0))), roomView->size());
        const int barBottom
            = toFrameParent(m_titleView->mapToGlobal(QPoint(0, m_titleView->height()))).y();
        const QRect frame = browserFrame(room, barBottom);
        m_webWindow->setGeometry(frame);
        qInfo().noquote() << QString::asprintf(
            "windowframe:%.2f,%.2f", double(frame.x()), double(frame.y()));
    }
    hide();
    emit modeChosen(type == 1);
}
