/*
 * Draws the bar's controls and turns clicks into calls on the browser, the host and the exit
 * dialog. The widgets in m_btnViewArray are the tab state itself, from left to right: each carries
 * its page's identifier and title as properties, and m_currentUUID names the page the navigation
 * buttons act on. Adding, retitling and closing share one path: gather frames or title widths, let
 * CollaborativeTabStrip compute new frames, apply them with setTabFrame, then call placeAddButton.
 * Hover buttons report a tag on press and release, which picks the action and the picture. Browser
 * and host may be unset, so calls to them are guarded.
 */
#include "collab/CollaborativeTitleView.h"

#include "collab/CollaborativeTabStrip.h"
#include "collab/CollaborativeWebHost.h"
#include "collab/CollaborativeWebView.h"
#include "collab/CollaborativeWebWindow.h"
#include "collab/ExitCollaborativeModeWindow.h"
#include "collab/WebAddressRules.h"
#include "platform/ImageCatalogue.h"
#include "ui/DataConver.h"
#include "ui/VxButton.h"

#include <QFontMetricsF>
#include <QResizeEvent>

#include <algorithm>

namespace {

constexpr int TitleFontSize = 12;

// One font serves both getTextWidth and the title buttons; if they differed, the computed label
// widths would not match the drawn titles.
QFont tabFont()
{
    QFont font;
    font.setPixelSize(TitleFontSize);
    return font;
}

// The base name of a button's pictures ("刷新" of "刷新1") and its state digit.
void setPictures(HoverButton *button, const QString &base, int shown, int kept)
{
    // Stored so that a press or release can swap the state digit without knowing which picture the
    // button has.
    button->setProperty("pictureBase", base);
    // A screen reader names the button by what its picture shows.
    button->setAccessibleName(base);
    // With base "刷新", shown 3 and kept 1 this loads "刷新3" and "刷新1"; the alternate image is not
    // touched.
    button->setImage(ImageCatalogue::imageNamed(base + QString::number(shown)));
    button->setImageTmp(ImageCatalogue::imageNamed(base + QString::number(kept)));
}

// A button reads "&" as a shortcut mark; a page title is shown as it is.
void setTitleText(QPushButton *titleButton, const QString &title)
{
    // The property keeps the real title, since the button text has its ampersands doubled: "A&B"
    // is set as "A&&B". tabTitle reads the property, so widths are measured on what is drawn.
    titleButton->setProperty("plainTitle", title);
    titleButton->setText(QString(title).replace('&', QStringLiteral("&&")));
}

QString pictureBase(const HoverButton *button)
{
    return button->property("pictureBase").toString();
}

} // namespace

CollaborativeTitleView::CollaborativeTitleView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("collaborativeTitleView");
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("#collaborativeTitleView { background: black; }");

    m_labelBackView = new QWidget(this);
    m_labelBackView->setObjectName("labelBackView");
    m_labelBackView->setAttribute(Qt::WA_StyledBackground);
    m_labelBackView->setStyleSheet("#labelBackView { background: rgb(47, 52, 61); }");
    m_modeLabel = new QLabel(m_labelBackView);
    m_modeLabel->setObjectName("modeLabel");
    m_modeLabel->setTextFormat(Qt::PlainText);
    m_modeLabel->setStyleSheet("color: white;");
    m_switchModeBtn = new QPushButton(m_labelBackView);
    m_switchModeBtn->setObjectName("switchModeBtn");
    m_switchModeBtn->setStyleSheet(
        "QPushButton { border: none; border-radius: 9px; background: #2F9AFF; }");
    connect(m_switchModeBtn, &QPushButton::clicked, this, [this] { switchCollaborativeMode(); });

    m_operaBackView = new QWidget(this);
    m_operaBackView->setObjectName("operaBackView");
    m_operaBackView->setAttribute(Qt::WA_StyledBackground);
    m_operaBackView->setStyleSheet("#operaBackView { background: rgb(60, 66, 77); }");
    m_homeBtn = makeButton(m_operaBackView, HomeTag, QStringLiteral("主页"));
    m_preBtn = makeButton(m_operaBackView, BackTag, QStringLiteral("后退"));
    m_nextBtn = makeButton(m_operaBackView, ForwardTag, QStringLiteral("前进"));
    m_refreshBtn = makeButton(m_operaBackView, RefreshTag, QStringLiteral("刷新"));
    m_jumpBtn = makeButton(m_operaBackView, JumpTag, QStringLiteral("跳转"));

    m_inputBackView = new QWidget(this);
    m_inputBackView->setObjectName("inputBackView");
    m_inputBackView->setAttribute(Qt::WA_StyledBackground);
    m_inputBackView->setStyleSheet("#inputBackView { background: white; border-radius: 14px; }");
    m_inputURLlTF = new QLineEdit(m_inputBackView);
    m_inputURLlTF->setObjectName("inputURLlTF");
    m_inputURLlTF->setFrame(false);
    // QLineEdit also cuts text set by code to this length, not just typed text.
    m_inputURLlTF->setMaxLength(int(WebAddressRules::MaxAddressLength));
    connect(
        m_inputURLlTF, &QLineEdit::editingFinished, this, [this] { controlTextDidEndEditing(); });

    m_labelView = new QWidget(this);
    m_labelView->setObjectName("labelView");
    m_addBtnView = new QWidget(this);
    m_addBtnView->setObjectName("addBtnView");
    auto *add = new QPushButton(QStringLiteral("+"), m_addBtnView);
    add->setObjectName("addButton");
    add->setFlat(true);
    add->setGeometry(8, 5, 26, 26);
    add->setStyleSheet("color: white; font-size: 18px;");
    connect(add, &QPushButton::clicked, this, [this] { addDefaultWebView(); });
    // A child of the bar rather than of the button group, because resizeEvent pins it to the bar's
    // right end.
    m_stopBtn = makeButton(this, StopTag, QStringLiteral("停止"));

    // Uses m_preBtn and m_nextBtn, so it has to follow the makeButton calls that fill them.
    setPreAndNextBtnImage();
    // After an explicit hide the bar stays hidden when its parent is shown, until it is shown
    // itself.
    hide();
}

CollaborativeTitleView::~CollaborativeTitleView()
{
    // The dialog belongs to the room window, not to this bar, so it would otherwise outlive the
    // bar it was given in askToExit. If the room window has destroyed it already, the QPointer is
    // null and delete does nothing.
    delete m_exitCollaborativeModeWindow;
}

void CollaborativeTitleView::setBrowser(CollaborativeWebView *browser)
{
    // Held in a QPointer, so it reads as null once the browser is destroyed.
    m_browser = browser;
}

CollaborativeWebView *CollaborativeTitleView::browser() const
{
    return m_browser;
}

// The tag is the button's identity in the delegate calls: a press arrives in hoverButtonmouseDown
// with it, and buttonForTag finds the button again. A new button therefore needs its own tag and a
// case in both.
HoverButton *CollaborativeTitleView::makeButton(QWidget *parent, qint64 tag, const QString &base)
{
    auto *button = new HoverButton(parent);
    button->setTag(tag);
    button->setDelegate(this);
    button->setMoveIsshowAltImage(true);
    button->setFixedSize(24, 24);
    setPictures(button, base, 1, 1);
    // setPictures does not set this one, so code that gives a button another base has to set the
    // alternate image separately, as getJumpBtnImage does.
    button->setAlternateImage(ImageCatalogue::imageNamed(base + "2"));
    return button;
}

// Lays the bar out in fixed columns, of which only the address field and the tab strip vary. For a
// width of 1200 the field gets 300, the strip starts at 650 and is 516 wide. The tabs keep their
// frames here; they are laid out again at the next add, retitle or close.
void CollaborativeTitleView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int h = height();
    const int buttonY = (h - 24) / 2;
    m_labelBackView->setGeometry(0, 0, 190, h);
    m_modeLabel->setGeometry(10, 0, 64, h);
    m_switchModeBtn->setGeometry(76, (h - 18) / 2, 106, 18);
    m_operaBackView->setGeometry(190, 0, 148, h);
    HoverButton *const buttons[] = {m_homeBtn, m_preBtn, m_nextBtn, m_refreshBtn, m_jumpBtn};
    // Left edges are 4, 32, 60, 88 and 116; the last button ends at 140, inside the group's 148.
    for (int i = 0; i < 5; ++i)
        buttons[i]->move(4 + 28 * i, buttonY);
    const int inputWidth = std::clamp(width() / 4, 160, 360);
    m_inputBackView->setGeometry(344, (h - 28) / 2, inputWidth, 28);
    m_inputURLlTF->setGeometry(12, 4, inputWidth - 24, 20);
    const int stripX = 344 + inputWidth + 6;
    // The 34 at the right leaves room for the stop button. On a narrow bar the remainder can be
    // negative, so it is held at 0.
    m_labelView->setGeometry(stripX, (h - 26) / 2, std::max(0, width() - 34 - stripX), 26);
    m_addBtnView->resize(int(CollaborativeTabStrip::AddButtonRoom), h);
    // Only resets y; placeAddButton below sets x and keeps this y.
    m_addBtnView->move(m_addBtnView->x(), 0);
    m_stopBtn->move(width() - 30, buttonY);
    // Comes last because it reads the strip's new position and width.
    placeAddButton();
}

// Any mode other than 0 counts as sharing. The label names the mode that is on, while the button
// names the one a click leads to. The room data uses its own numbers: mode 0 is written as 1, any
// other as 2.
void CollaborativeTitleView::setCollaborativeMode(int64_t mode)
{
    m_mode = mode;
    if (mode != 0) {
        m_switchModeBtn->setText(QStringLiteral("切换到互动模式"));
        m_modeLabel->setText(QStringLiteral("共享模式"));
        if (m_host) {
            m_host->setIsWebSharing(true);
            m_host->writeBrowseMode(2);
        }
    } else {
        m_switchModeBtn->setText(QStringLiteral("切换到共享模式"));
        m_modeLabel->setText(QStringLiteral("互动模式"));
        if (m_host)
            m_host->writeBrowseMode(1);
    }
    VxButton::setTitleColor(m_switchModeBtn, Qt::white);
    // Called for both modes, with the mode passed along, so switching to interactive also reaches
    // the browser here.
    if (m_browser)
        m_browser->webViewStartSharing(m_currentUUID, mode);
}

void CollaborativeTitleView::switchCollaborativeMode()
{
    setCollaborativeMode(m_mode == 0 ? 1 : 0);
}

double CollaborativeTitleView::getTextWidth(const QString &text)
{
    return QFontMetricsF(tabFont()).horizontalAdvance(text) + 6;
}

double CollaborativeTitleView::usableWidth() const
{
    return CollaborativeTabStrip::usableWidth(m_labelView->width());
}

// In the strip's coordinates, not the bar's. Relies on the array being in left to right order;
// without tabs the edge is 0, which sends the add button back to the strip's start.
double CollaborativeTitleView::lastRightEdge() const
{
    if (m_btnViewArray.isEmpty())
        return 0;
    const QWidget *last = m_btnViewArray.constLast();
    return last->x() + last->width();
}

// Finds the button by the object name given in addButtonView and does not check the result, so a
// tab must keep that name. The "#tab" selector keeps the background off the tab's children.
void CollaborativeTitleView::setTabColours(QWidget *tab, bool current)
{
    auto *titleButton = tab->findChild<QPushButton *>("titleButton");
    VxButton::setTitleColor(titleButton, DataConver::getColor(current ? "FFFFFF" : "909499"));
    tab->setStyleSheet(current ? "#tab { background: rgb(60, 66, 77); }"
                               : "#tab { background: transparent; }");
}

// Fractions are cut off, and later layouts read these whole pixels back. With a width of 120 the
// title covers 0 to 103, the close button starts at 103 and is 16 wide, and the separator takes
// the last pixel at 119.
void CollaborativeTitleView::setTabFrame(QWidget *tab, double x, double width)
{
    const int w = int(width);
    tab->setGeometry(int(x), 0, w, int(CollaborativeTabStrip::TabHeight));
    tab->findChild<QPushButton *>("titleButton")->setGeometry(0, 6, std::max(0, w - 17), 16);
    tab->findChild<QPushButton *>("closeButton")->setGeometry(w - 17, 6, 16, 16);
    tab->findChild<QWidget *>("separator")->setGeometry(w - 1, 5, 1, 16);
}

// The add button is a sibling of the strip, so the strip's x is passed in to turn the last tab's
// edge into bar coordinates.
void CollaborativeTitleView::placeAddButton()
{
    m_addBtnView->move(int(CollaborativeTabStrip::addButtonX(
                           m_labelView->x(), m_labelView->width(), lastRightEdge())),
                       m_addBtnView->y());
}

void CollaborativeTitleView::addButtonView(const QString &title, const QString &identifier)
{
    if (title.isEmpty() || tabView(identifier))
        return;
    std::vector<CollaborativeTabStrip::Tab> frames;
    for (const QWidget *tab : m_btnViewArray)
        frames.push_back({double(tab->x()), double(tab->width())});
    // Counted before the new tab exists, hence the plus 1. Closed tabs still waiting for
    // deleteLater are children too and count until they are gone.
    const qsizetype subviews
        = m_labelView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size() + 1;
    frames
        = CollaborativeTabStrip::afterAdding(frames, getTextWidth(title), usableWidth(), subviews);

    auto *tab = new QWidget(m_labelView);
    tab->setObjectName("tab");
    tab->setAttribute(Qt::WA_StyledBackground);
    tab->setProperty("identifier", identifier);
    auto *titleButton = new QPushButton(tab);
    titleButton->setObjectName("titleButton");
    titleButton->setFlat(true);
    titleButton->setFont(tabFont());
    titleButton->setStyleSheet("QPushButton { border: none; text-align: center; }");
    auto *close = new QPushButton(tab);
    close->setObjectName("closeButton");
    close->setFlat(true);
    close->setIcon(ImageCatalogue::iconNamed(QStringLiteral("停止1")));
    close->setIconSize(QSize(12, 12));
    close->setStyleSheet("QPushButton { border: none; }");
    auto *separator = new QWidget(tab);
    separator->setObjectName("separator");
    separator->setAttribute(Qt::WA_StyledBackground);
    separator->setStyleSheet("background: #606366;");
    // The identifier is captured by copy, because the reference passed in is gone by the time of a
    // click.
    connect(titleButton, &QPushButton::clicked, this, [this, identifier] {
        changeWebView(identifier);
    });
    connect(close, &QPushButton::clicked, this, [this, identifier] { closeWebView(identifier); });
    // Appended before the frames are applied, so that the array and the frames have the same
    // length and order; the new tab's frame is the last.
    m_btnViewArray.append(tab);
    setTitleText(titleButton, title);
    for (qsizetype n = 0; n < m_btnViewArray.size(); ++n)
        setTabFrame(m_btnViewArray[n], frames[std::size_t(n)].x, frames[std::size_t(n)].width);
    setTabColours(tab, true);
    // A child created after its parent became visible stays hidden until shown.
    tab->show();
    // Must be set before getJumpBtnImage, which asks the browser about the page named here.
    m_currentUUID = identifier;
    getJumpBtnImage();
    placeAddButton();
}

// Makes no tab itself; one appears when addButtonView is called for the new page.
void CollaborativeTitleView::addDefaultWebView()
{
    if (m_browser)
        m_browser->addWKWebView(CollaborativeWebWindow::collaborativeStartPage());
}

void CollaborativeTitleView::resetButtonViewFrame(const QString &title, const QString &identifier)
{
    QWidget *retitled = tabView(identifier);
    if (title.isEmpty() || !retitled)
        return;
    // Set before the widths are gathered, so that the loop below measures the new title.
    setTitleText(retitled->findChild<QPushButton *>("titleButton"), title);
    std::vector<double> widths;
    for (const QWidget *tab : m_btnViewArray)
        widths.push_back(getTextWidth(tabTitle(tab)));
    // lastRightEdge still gives the old layout here. With an old edge of 300, a new title of 80
    // and a usable width of 475, 300 + 80 + 17 = 397 fits, so each tab gets its own label width.
    const auto frames = CollaborativeTabStrip::afterRetitling(
        widths, getTextWidth(title), lastRightEdge(), usableWidth());
    for (qsizetype n = 0; n < m_btnViewArray.size(); ++n) {
        QWidget *tab = m_btnViewArray[n];
        setTabFrame(tab, frames[std::size_t(n)].x, frames[std::size_t(n)].width);
        const bool current = tab->property("identifier").toString() == m_currentUUID;
        setTabColours(tab, current);
        if (current)
            getJumpBtnImage();
    }
    placeAddButton();
}

void CollaborativeTitleView::changeWebView(const QString &identifier)
{
    for (QWidget *tab : m_btnViewArray) {
        const bool current = tab->property("identifier").toString() == identifier;
        setTabColours(tab, current);
        if (!current)
            continue;
        // Changes only when a tab matches, and before getJumpBtnImage, which reads it.
        m_currentUUID = identifier;
        if (m_browser)
            m_browser->changeShowWebView(identifier);
        getJumpBtnImage();
    }
}

void CollaborativeTitleView::closeWebView(const QString &identifier)
{
    // With one tab left nothing is removed, whatever the identifier; the user is asked to leave
    // the mode instead.
    if (m_btnViewArray.size() == 1) {
        askToExit();
        return;
    }
    // A copy from before the removal, used below to find the closed tab's neighbours. An unknown
    // identifier gives a null tab, which is not in the list, so the index is -1.
    const QList<QWidget *> before = m_btnViewArray;
    const qsizetype index = before.indexOf(tabView(identifier));
    if (index < 0)
        return;
    QWidget *closed = before[index];
    if (m_browser)
        m_browser->removeWebView(identifier);
    m_btnViewArray.removeAt(index);
    closed->hide();
    // The call usually comes from this tab's own close button, so deleting at once would destroy
    // the sender in the middle of its signal. Hiding makes the tab vanish meanwhile.
    closed->deleteLater();
    if (identifier == m_currentUUID) {
        // The right neighbour takes over, or the left one when the last tab closes: of A, B and C,
        // closing B selects C and closing C selects B. At least two tabs existed, so index - 1 is
        // not negative here.
        QWidget *next = index + 1 < before.size() ? before[index + 1] : before[index - 1];
        m_currentUUID = next->property("identifier").toString();
        if (m_browser)
            m_browser->changeShowWebView(m_currentUUID);
        getJumpBtnImage();
    }
    // Measured from the titles rather than the present frames, so tabs that were squeezed can
    // widen again.
    std::vector<double> widths;
    for (const QWidget *tab : m_btnViewArray)
        widths.push_back(getTextWidth(tabTitle(tab)));
    const auto frames = CollaborativeTabStrip::afterClosing(widths, usableWidth());
    for (qsizetype n = 0; n < m_btnViewArray.size(); ++n) {
        QWidget *tab = m_btnViewArray[n];
        setTabFrame(tab, frames[std::size_t(n)].x, frames[std::size_t(n)].width);
        setTabColours(tab, tab->property("identifier").toString() == m_currentUUID);
    }
    placeAddButton();
}

// Drops the tabs without telling the browser and without the exit question. The array is emptied
// before placeAddButton, so the add button returns to the strip's start.
void CollaborativeTitleView::removeAllTabs()
{
    for (QWidget *tab : m_btnViewArray) {
        tab->hide();
        tab->deleteLater();
    }
    m_btnViewArray.clear();
    m_currentUUID.clear();
    placeAddButton();
}

// Searches the array only, so a closed tab is no longer found even while its widget awaits
// deletion.
QWidget *CollaborativeTitleView::tabView(const QString &identifier) const
{
    for (QWidget *tab : m_btnViewArray) {
        if (tab->property("identifier").toString() == identifier)
            return tab;
    }
    return nullptr;
}

QString CollaborativeTitleView::tabTitle(const QWidget *tab)
{
    const auto *titleButton = tab ? tab->findChild<QPushButton *>("titleButton") : nullptr;
    return titleButton ? titleButton->property("plainTitle").toString() : QString();
}

// The stop button answers for its own tag and for any unknown one, matching the default case of
// hoverButtonmouseDown.
HoverButton *CollaborativeTitleView::buttonForTag(qint64 tag) const
{
    switch (tag) {
    case HomeTag:
        return m_homeBtn;
    case BackTag:
        return m_preBtn;
    case ForwardTag:
        return m_nextBtn;
    case RefreshTag:
        return m_refreshBtn;
    case JumpTag:
        return m_jumpBtn;
    default:
        return m_stopBtn;
    }
}

// Actions run on the press, not on the release; the release only changes pictures.
void CollaborativeTitleView::hoverButtonmouseDown(qint64 tag)
{
    HoverButton *button = buttonForTag(tag);
    setPictures(button, pictureBase(button), 3, 1);
    switch (tag) {
    case HomeTag:
        if (m_browser)
            m_browser->showDefaultWKWebView(m_currentUUID,
                                            CollaborativeWebWindow::collaborativeStartPage());
        break;
    case BackTag:
        if (m_browser)
            m_browser->goBackWbView(m_currentUUID);
        // Going back leaves a page to go forward to, so the button is enabled without asking the
        // browser.
        m_nextBtn->setEnabled(true);
        break;
    case ForwardTag:
        if (m_browser)
            m_browser->goForwardWebView(m_currentUUID);
        break;
    case RefreshTag:
        if (m_browser)
            m_browser->refreshCurrentWebView(m_currentUUID);
        // While a reload runs the button offers to stop it.
        if (m_browser && m_browser->isRefresh())
            setPictures(button, QStringLiteral("刷新"), 3, 1);
        else
            setPictures(button, QStringLiteral("停止"), 3, 1);
        break;
    case JumpTag:
        loadTypedAddress(true);
        break;
    default:
        askToExit();
        break;
    }
}

void CollaborativeTitleView::hoverButtonmouseUp(qint64 tag)
{
    HoverButton *button = buttonForTag(tag);
    if (tag == RefreshTag) {
        // The base is chosen afresh from the browser's state instead of the stored one, since a
        // reload may have started or ended between press and release.
        const bool reloading = m_browser && m_browser->isRefresh();
        setPictures(button, reloading ? QStringLiteral("停止") : QStringLiteral("刷新"), 2, 1);
        return;
    }
    setPictures(button, pictureBase(button), 2, 1);
}

// Brings the home, refresh, back and forward buttons in line with the current page; the jump
// button is not touched. Callers set m_currentUUID first. Without a browser, back and forward are
// disabled.
void CollaborativeTitleView::getJumpBtnImage()
{
    m_homeBtn->setEnabled(true);
    m_refreshBtn->setEnabled(true);
    m_preBtn->setEnabled(m_browser && m_browser->isCanGoBack(m_currentUUID));
    m_nextBtn->setEnabled(m_browser && m_browser->isCanGoForward(m_currentUUID));
    // During a reload the refresh button keeps whatever picture it has.
    if (!m_browser || !m_browser->isRefresh()) {
        setPictures(m_refreshBtn, QStringLiteral("刷新"), 1, 1);
        m_refreshBtn->setAlternateImage(ImageCatalogue::imageNamed(QStringLiteral("刷新2")));
    }
    setPreAndNextBtnImage();
}

// Also enables the back button, as setPreBtnState does the forward one, so the later of two calls
// wins: setPreBtnState(false) followed by setNextBtnState(false) leaves back enabled and forward
// disabled.
void CollaborativeTitleView::setNextBtnState(bool enabled)
{
    m_nextBtn->setEnabled(enabled);
    m_preBtn->setEnabled(true);
    setPreAndNextBtnImage();
}

void CollaborativeTitleView::setPreBtnState(bool enabled)
{
    m_preBtn->setEnabled(enabled);
    m_nextBtn->setEnabled(true);
    setPreAndNextBtnImage();
}

// Returns both buttons to state 1, dropping a 2 or 3 left by a release or press.
void CollaborativeTitleView::setPreAndNextBtnImage()
{
    setPictures(m_nextBtn, QStringLiteral("前进"), 1, 1);
    m_nextBtn->setAlternateImage(ImageCatalogue::imageNamed(QStringLiteral("前进2")));
    setPictures(m_preBtn, QStringLiteral("后退"), 1, 1);
    m_preBtn->setAlternateImage(ImageCatalogue::imageNamed(QStringLiteral("后退2")));
}

void CollaborativeTitleView::refreshInputTextFieldString(const QString &text)
{
    // setText does not emit editingFinished, so showing a page's address does not load it again.
    m_inputURLlTF->setText(text);
    // The address reads from its start (scheme and host), not from its end.
    m_inputURLlTF->setCursorPosition(0);
}

void CollaborativeTitleView::loadTypedAddress(bool skipEmpty)
{
    const QString typed = m_inputURLlTF->text();
    if (skipEmpty && typed.trimmed().isEmpty())
        return;
    // An empty field, a text naming another scheme or an address that is no web address loads
    // nothing; a bare host is shown and loaded with "http://" in front.
    const QUrl url = WebAddressRules::typedAddress(typed);
    if (url.isEmpty())
        return;
    // The field shows the same string the browser is given, including a scheme added by
    // typedAddress.
    m_inputURLlTF->setText(url.toString());
    if (m_browser)
        m_browser->jumpWebView(m_currentUUID, url.toString());
}

void CollaborativeTitleView::controlTextDidEndEditing()
{
    loadTypedAddress(false);
}

ExitCollaborativeModeWindow *CollaborativeTitleView::exitCollaborativeModeWindow() const
{
    return m_exitCollaborativeModeWindow;
}

void CollaborativeTitleView::askToExit()
{
    if (!m_exitCollaborativeModeWindow) {
        // Owned by the room window, so that it stays above the room and the pages each time it
        // shows.
        m_exitCollaborativeModeWindow
            = new ExitCollaborativeModeWindow("ExitCollaborativeModeWindow", window());
        m_exitCollaborativeModeWindow->setTitleView(this);
    }
    // The dialog is made once and reused, so the mode is passed again at each showing; it may have
    // been switched since the last one.
    m_exitCollaborativeModeWindow->setMode(m_mode);
    m_exitCollaborativeModeWindow->showWindow();
}
