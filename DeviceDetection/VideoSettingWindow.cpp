/*
 * Builds and runs the live-class settings window: one long scrolling page under a strip of four
 * tabs, made by rearranging the controls that the shared device window has already created. The
 * constructor first has buildPage lay out the strip and the sections, then fills the sections with
 * drop-downs, check boxes and open/close pairs. A click ends in a setter that updates the stored
 * flag or row, redraws the control and sends the value to the room, and some setters also write to
 * the device host or the user defaults. Tabs and scrolling drive each other: a click scrolls the
 * page, and a scroll picks the tab to highlight.
 */
#include "DeviceDetection/VideoSettingWindow.h"

#include "DeviceDetection/DeviceHost.h"
#include "bridge/RoomManager.h"
#include "platform/ImageCatalogue.h"
#include "platform/UserDefaults.h"
#include "roomstate/ClassSettings.h"
#include "roomstate/RoomState.h"
#include "ui/Geometry.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using DeviceCheckRules::SettingsTab;

namespace {

// The page: its width, its height and the height of the part in view.
constexpr int PageWidth = 480;
constexpr int PageHeight = 1750;
constexpr int ViewHeight = 420;
constexpr int UnderlineWidth = 60;
// The drop-down lists' border, outside their rows.
constexpr int ListBorder = 1;

const QString Accent = QStringLiteral("#2F9AFF");
const QString BorderGrey = QStringLiteral("#303238");

// The tabs in page order. Their integer values also index the title and name arrays, m_tabs and
// m_sections, and buildPage takes the value plus one as the next section, so the enumerators must
// stay 0 to 3 in this order.
constexpr SettingsTab Tabs[]
    = {SettingsTab::Video, SettingsTab::Class, SettingsTab::Function, SettingsTab::MicAndCamera};

// The scroll bar's value, top down, that puts the visible origin at y, bottom up.
int scrollValueFor(double y)
{
    // The rectangle is flipped within the page height, so the result is 1750 - 420 - y: an origin
    // of 1330 is the top of the page (value 0), and an origin of 0 is the bottom (value 1330).
    return static_cast<int>(
        Geometry::fromBottomLeft(QRectF(0, y, PageWidth, ViewHeight), PageHeight).top());
}

// Each setting with the room's row that carries it.
ClassSetting classSettingOf(VideoSettingWindow::Flag which)
{
    using W = VideoSettingWindow;
    // Without a default label, a compiler that checks switches over enumerations can point out a
    // newly added flag that has no row here.
    switch (which) {
    case W::HandUp:
        return ClassSetting::HandUp;
    case W::Responder:
        return ClassSetting::Responder;
    case W::Anno:
        return ClassSetting::Anno;
    case W::AutoRecoder:
        return ClassSetting::AutoRecoder;
    case W::AutoRinging:
        return ClassSetting::AutoRinging;
    case W::AutoEndRinging:
        return ClassSetting::AutoEndRinging;
    case W::AutoEndRecoder:
        return ClassSetting::AutoEndRecoder;
    case W::PopStuRepoder:
        return ClassSetting::PopStuRepoder;
    case W::AutoEndClass:
        return ClassSetting::AutoEndClass;
    case W::LockScreen:
        return ClassSetting::LockScreen;
    case W::PreviewDoc:
        return ClassSetting::PreviewDoc;
    // EnablePraise leaves the switch for the return at the end. FlagCount is a count and not a
    // setting; it shares that path so that the function returns a value for every enumerator.
    case W::EnablePraise:
    case W::FlagCount:
        break;
    }
    return ClassSetting::EnablePraise;
}

void showImage(QAbstractButton *button, const QString &name)
{
    // An icon does not tell which picture it was made from, so the name is kept as a property
    // beside it and the two must be set together.
    button->setProperty("imageName", name);
    button->setIcon(ImageCatalogue::iconNamed(name));
}

} // namespace

// The base class has built its controls and its layout by the time this body runs. buildPage has
// to come first, because everything after it adds to m_sections and m_contentView, which are null
// until then.
VideoSettingWindow::VideoSettingWindow(const QString &nibName, QWidget *parent)
    : DeviceSettingsWindow(nibName, parent)
{
    setWindowTitle(QStringLiteral("直播设置"));
    // The reader is a function, so the seat is looked up when asked for and not fixed at
    // construction. Without a room state the user counts as not seated.
    setSeatedReader([] {
        const RoomState *state = RoomState::shareRoomState();
        return state && state->userWhoOnRostrum(state->myUser());
    });
    buildPage();
    QBoxLayout *video = m_sections[int(SettingsTab::Video)];
    QBoxLayout *classes = m_sections[int(SettingsTab::Class)];
    QBoxLayout *functions = m_sections[int(SettingsTab::Function)];

    // A drop-down: a button over its list, the list laid over the page when open.
    const auto dropDown = [this](QBoxLayout *section,
                                 const QString &title,
                                 const QString &button,
                                 const QString &table,
                                 const QStringList &rows,
                                 QPointer<QPushButton> &buttonField,
                                 QPointer<QListWidget> &tableField) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(title, m_contentView));
        // The button and list fields are passed by reference, so the lambda fills the members that
        // the setters use later. Both widgets are children of the content view, which deletes
        // them.
        buttonField = new QPushButton(m_contentView);
        buttonField->setObjectName(button);
        buttonField->setFixedWidth(160);
        row->addWidget(buttonField);
        row->addStretch();
        section->addLayout(row);
        // The list is not put in any layout: it has to float over the rows below it, and
        // eventFilter places it when it opens.
        tableField = new QListWidget(m_contentView);
        tableField->setObjectName(table);
        tableField->setStyleSheet("QListWidget { border: 1px solid " + Accent
                                  + "; background: #2B2D33; color: white }"
                                    " QListWidget::item { height: 30px; padding-left: 6px; }");
        tableField->addItems(rows);
        // The style sheet's border is drawn inside the widget's size, so one pixel for the top and
        // one for the bottom are added to the height of the rows. The 30 pixel row height in the
        // style sheet has to agree with what listHeight counts per row, or the last row is cut off
        // or the list scrolls.
        tableField->setFixedSize(
            160,
            static_cast<int>(DeviceCheckRules::listHeight(static_cast<int>(rows.size()), false))
                + 2 * ListBorder);
        tableField->hide();
        // The pair tells eventFilter which button a list belongs to; a list missing from
        // m_dropDowns would open at its default position. The filter must be installed as well,
        // since the placing happens on the list's show event.
        m_dropDowns.emplace_back(tableField, buttonField);
        tableField->installEventFilter(this);
        // isHidden looks at the list's own state and not at whether its parents are on screen, so
        // each click flips exactly this list. The raw pointer is captured by value because the
        // reference parameter ends with the call.
        connect(buttonField, &QPushButton::clicked, tableField, [list = tableField.data()] {
            list->setVisible(list->isHidden());
        });
    };
    dropDown(video,
             QStringLiteral("分辨率"),
             "resolutionBtn",
             "resolutionTableView",
             resolutionArray,
             m_resolutionBtn,
             m_resolutionTableView);
    dropDown(video,
             QStringLiteral("帧率"),
             "fpsRateBtn",
             "fpsTableView",
             fpsArray,
             m_fpsRateBtn,
             m_fpsTableView);
    // itemClicked also fires for the row that is already current, so choosing the same entry again
    // still closes the list.
    connect(m_resolutionTableView, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        setVideoResolution(m_resolutionTableView->row(item));
    });
    connect(m_fpsTableView, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        setVideoFPSRate(m_fpsTableView->row(item));
    });

    // Mirror and flip under the size and rate.
    for (QWidget *box : {static_cast<QWidget *>(flipBox()), static_cast<QWidget *>(mirrorBox())}) {
        // buildPage put both boxes into this section before the drop-downs existed. Taking them
        // out and adding them again moves them below the drop-down rows, flip first and mirror
        // second.
        video->removeWidget(box);
        video->addWidget(box);
    }
    video->addStretch();

    // The class automations: check boxes.
    const struct
    {
        Flag flag;
        const char *name;
        const char *title;
    } boxes[] = {
        {AutoRecoder, "openAutoRecordBtn", "上课自动录制"},
        {AutoRinging, "openAutoRingBtn", "上课自动打铃"},
        {AutoEndRecoder, "closeAutoRecordBtn", "下课自动结束录制"},
        {AutoEndRinging, "closeAutoRingBtn", "下课自动打铃"},
        {PopStuRepoder, "popRepordBtn", "下课弹出学生报告"},
        {AutoEndClass, "endClassBtn", "超过下课时间自动结束课堂"},
    };
    for (const auto &box : boxes) {
        QAbstractButton *button
            = addCheckBox(QString::fromLatin1(box.name), QString::fromUtf8(box.title));
        // The button comes from the base class, so it is taken out of the window's outer layout,
        // which now holds only the title strip and the scroll area, and moved into the page. Left
        // there it would not scroll with its section.
        layout()->removeWidget(button);
        button->setParent(m_contentView);
        classes->addWidget(button);
        m_checkBoxes[box.flag] = button;
        // The flag is copied into the lambda because the table and the loop variable are gone when
        // a click arrives.
        connect(button, &QAbstractButton::clicked, this, [this, flag = box.flag] {
            toggleSetting(flag);
        });
    }

    // The end-of-class minutes: a bordered button over its list.
    auto *timeRow = new QHBoxLayout;
    timeRow->addWidget(new QLabel(QStringLiteral("下课后"), m_contentView));
    m_timeBgView = new QWidget(m_contentView);
    m_timeBgView->setObjectName("timeBgView");
    m_timeBgView->setAttribute(Qt::WA_StyledBackground);
    m_timeBgView->setStyleSheet("#timeBgView { border: 1px solid " + BorderGrey + "; }");
    auto *timeBox = new QHBoxLayout(m_timeBgView);
    timeBox->setContentsMargins(1, 1, 1, 1);
    m_timeBtn = new QPushButton(m_timeBgView);
    m_timeBtn->setObjectName("timeBtn");
    m_timeBtn->setFixedWidth(80);
    m_timeBtn->setStyleSheet("border: none");
    timeBox->addWidget(m_timeBtn);
    timeRow->addWidget(m_timeBgView);
    timeRow->addWidget(new QLabel(QStringLiteral("分钟"), m_contentView));
    timeRow->addStretch();
    classes->addLayout(timeRow);
    m_timeTableview = new QListWidget(m_contentView);
    m_timeTableview->setObjectName("timeTableview");
    m_timeTableview->addItems(timeArray);
    m_timeTableview->setStyleSheet("QListWidget { border: 1px solid " + Accent
                                   + "; background: #2B2D33; color: white }"
                                     " QListWidget::item { height: 30px; padding-left: 6px; }");
    m_timeTableview->setFixedSize(
        84,
        static_cast<int>(DeviceCheckRules::listHeight(static_cast<int>(timeArray.size()), false))
            + 2 * ListBorder);
    m_timeTableview->hide();
    m_timeTableview->installEventFilter(this);
    m_dropDowns.emplace_back(m_timeTableview, m_timeBtn);
    // The border belongs to the frame around the button, so it is recoloured here by hand: accent
    // while the list is open, grey when closed. setClassEndTime closes the list without this
    // handler and therefore resets the border itself. The rows are coloured before showing so that
    // the current choice is marked at once.
    connect(m_timeBtn, &QPushButton::clicked, this, [this] {
        const bool open = m_timeTableview->isHidden();
        if (open)
            colourTimeRows();
        m_timeTableview->setVisible(open);
        m_timeBgView->setStyleSheet("#timeBgView { border: 1px solid "
                                    + (open ? Accent : BorderGrey) + "; }");
    });
    connect(m_timeTableview, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        setClassEndTime(m_timeTableview->row(item));
    });
    classes->addStretch();

    // The seat, praise, document and screen rules: pairs of open and close buttons.
    const struct
    {
        Flag flag;
        const char *open;
        const char *close;
        const char *title;
    } pairs[] = {
        {Anno, "openAnnoBtn", "closeAnnoBtn", "上台学生获得标注权限"},
        {Responder, "openResponderBtn", "closeResponderBtn", "抢答成功自动上台"},
        {HandUp, "openHandUpBtn", "closeHandUpBtn", "举手自动上台"},
        {EnablePraise, "openPraiseBtn", "closePraiseBtn", "允许学生给老师点赞"},
        {PreviewDoc, "openPreviewBtn", "closePreViewBtn", "允许学生自由浏览文档"},
        {LockScreen, "openLockBtn", "closeLockBtn", "学生端锁定在课堂窗口"},
    };
    for (const auto &pair : pairs) {
        functions->addWidget(new QLabel(QString::fromUtf8(pair.title), m_contentView));
        auto *row = new QHBoxLayout;
        const auto radio = [this, row](const char *name, const QString &title) {
            auto *button = new QPushButton(title, m_contentView);
            button->setObjectName(QString::fromLatin1(name));
            button->setFlat(true);
            button->setStyleSheet("QPushButton { border: none; text-align: left; }");
            row->addWidget(button);
            return button;
        };
        QPushButton *open = radio(pair.open, QStringLiteral("开启"));
        QPushButton *close = radio(pair.close, QStringLiteral("关闭"));
        row->addStretch();
        functions->addLayout(row);
        m_checkBoxes[pair.flag] = open;
        m_closeButtons[pair.flag] = close;
        // Puts a picture on both buttons from the start, with the close button shown as the chosen
        // one.
        showPair(pair.flag, false);
        // Both buttons lead to the same handler, and the captured button tells it whether open or
        // close was pressed.
        for (QPushButton *button : {open, close})
            connect(button, &QAbstractButton::clicked, this, [this, flag = pair.flag, button] {
                chooseSetting(flag, button);
            });
    }
    functions->addStretch();

    // The automatic end of class is read from the room state, and its box is then drawn from the
    // flag. With no room state the flag keeps the value it had.
    if (const RoomState *state = RoomState::shareRoomState())
        m_flags[AutoEndClass] = state->autoEndClass();
    showCheck(m_checkBoxes[AutoEndClass], m_flags[AutoEndClass]);
    showTitleStrip();
}

// Empties the layout the base class made, puts the tab strip and the scroll area in it and spreads
// the old contents over the sections. It may run only once, from the constructor, and relies on
// the window's layout being a box layout, which the cast does not check.
void VideoSettingWindow::buildPage()
{
    auto *outer = static_cast<QBoxLayout *>(layout());
    // What the shared window built (devices, volumes, tests, preview, switches) moves into the
    // page: mirror and flip to the video section, the rest to the microphone and camera section.
    QList<QLayoutItem *> shared;
    // takeAt shortens the layout, so index 0 is always the next item. It also hands the item over,
    // so from here each one must be deleted or given to another layout.
    while (outer->count() > 0)
        shared.append(outer->takeAt(0));
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *titleView = new QWidget(this);
    titleView->setObjectName("titleView");
    titleView->setAttribute(Qt::WA_StyledBackground);
    titleView->setStyleSheet("#titleView { background: " + BorderGrey + "; }");
    titleView->setFixedSize(PageWidth, 40);
    const char *tabNames[]
        = {"videoSetting", "classSetting", "functionSetting", "micAndcamSetting"};
    const char *tabTitles[] = {"视频设置", "课堂设置", "功能设置", "麦克风和摄像头"};
    for (SettingsTab tab : Tabs) {
        auto *button = new QPushButton(QString::fromUtf8(tabTitles[int(tab)]), titleView);
        button->setObjectName(QString::fromLatin1(tabNames[int(tab)]));
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        // Centred over its underline, wide enough for its title.
        const int centre
            = static_cast<int>(DeviceCheckRules::tabUnderlineX(tab)) + UnderlineWidth / 2;
        // The button is at least 60 + 28 = 88 pixels wide. With an underline starting at 100 the
        // centre is 130, and a button of the least width runs from 86 to 174, 14 pixels past the
        // underline on both sides. A longer title widens it evenly about the same centre.
        const int width = std::max(UnderlineWidth + 28, button->sizeHint().width());
        button->setGeometry(centre - width / 2, 4, width, 32);
        connect(button, &QPushButton::clicked, this, [this, tab] { clickTab(tab); });
        m_tabs[int(tab)] = button;
    }
    // Only the horizontal position changes later, in resetButton; the height and the vertical
    // place are fixed here.
    m_bottomImage = new QWidget(titleView);
    m_bottomImage->setObjectName("bottomImage");
    m_bottomImage->setAttribute(Qt::WA_StyledBackground);
    m_bottomImage->setStyleSheet("background: " + Accent);
    m_bottomImage->setGeometry(0, 37, UnderlineWidth, 2);
    outer->addWidget(titleView);

    m_scrollerView = new QScrollArea(this);
    m_scrollerView->setObjectName("scrollerView");
    m_scrollerView->setFrameShape(QFrame::NoFrame);
    m_scrollerView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollerView->setFixedSize(PageWidth, ViewHeight);
    m_contentView = new QWidget;
    m_contentView->setObjectName("contentView");
    m_contentView->setAttribute(Qt::WA_StyledBackground);
    m_contentView->setStyleSheet("#contentView { background: #383B42; }");
    // The page is narrower than the scroll area by the width of the vertical bar. At full width
    // its right edge would lie under the bar and out of reach, as the horizontal bar is switched
    // off.
    m_contentView->setFixedSize(PageWidth - m_scrollerView->verticalScrollBar()->sizeHint().width(),
                                PageHeight);
    // Each section starts where its tab's click scrolls the page.
    for (SettingsTab tab : Tabs) {
        // A section reaches from its own scroll position to that of the next tab, and the last one
        // to the end of the page. Section bounds and tab clicks thus come from the same origins
        // and cannot drift apart. The height is fixed, so contents that outgrow it do not push the
        // next section down.
        const int top = scrollValueFor(DeviceCheckRules::tabScrollOrigin(tab));
        const int next = tab == SettingsTab::MicAndCamera
                             ? PageHeight
                             : scrollValueFor(DeviceCheckRules::tabScrollOrigin(
                                 static_cast<SettingsTab>(int(tab) + 1)));
        auto *section = new QWidget(m_contentView);
        section->setGeometry(0, top, m_contentView->width(), next - top);
        auto *column = new QVBoxLayout(section);
        column->setContentsMargins(20, 12, 20, 12);
        auto *heading = new QLabel(m_tabs[int(tab)]->text(), section);
        heading->setStyleSheet("color: #A9ADB3");
        column->addWidget(heading);
        m_sections[int(tab)] = column;
    }
    m_scrollerView->setWidget(m_contentView);
    outer->addWidget(m_scrollerView);

    QBoxLayout *video = m_sections[int(SettingsTab::Video)];
    QBoxLayout *devices = m_sections[int(SettingsTab::MicAndCamera)];
    // Three kinds of item are sorted here. A widget item is a mere wrapper, so deleting it leaves
    // the widget alive; a row is itself the layout item and is handed on, not deleted; spacers are
    // dropped, since the sections have their own spacing.
    for (QLayoutItem *item : shared) {
        if (QWidget *widget = item->widget()) {
            widget->setParent(m_contentView);
            if (widget == mirrorBox() || widget == flipBox())
                video->addWidget(widget);
            else if (auto *list = qobject_cast<QListWidget *>(widget)) {
                // Device lists open over the page, under their buttons.
                const uint8_t type = list == deviceList(1) ? 1 : list == deviceList(2) ? 2 : 0;
                m_dropDowns.emplace_back(list, deviceButton(type));
                list->installEventFilter(this);
                list->hide();
            } else
                devices->addWidget(widget);
            delete item;
        } else if (QLayout *row = item->layout()) {
            // Rows keep their widgets: the row's widgets move with the section's widget.
            for (int i = 0; i < row->count(); ++i)
                if (QWidget *widget = row->itemAt(i)->widget())
                    widget->setParent(m_contentView);
            devices->addLayout(row);
        } else
            delete item;
    }
    devices->addStretch();

    connect(m_scrollerView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        boundsDidChange();
    });
    resetButton(SettingsTab::Video);
}

QPushButton *VideoSettingWindow::tabButton(SettingsTab tab) const
{
    return m_tabs[int(tab)];
}

// Changes only the colours, the underline and the remembered tab, and never scrolls. That lets
// boundsDidChange call it during a scroll without starting another one.
void VideoSettingWindow::resetButton(SettingsTab tab)
{
    for (SettingsTab each : Tabs)
        m_tabs[int(each)]->setStyleSheet(
            QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }")
                .arg(each == tab ? Accent : QStringLiteral("white")));
    m_bottomImage->move(static_cast<int>(DeviceCheckRules::tabUnderlineX(tab)), m_bottomImage->y());
    m_chosenTab = tab;
}

void VideoSettingWindow::clickTab(SettingsTab tab)
{
    // The tab is marked before scrolling because the bar reports only a changed value: if the page
    // already stands there, no signal comes and nothing else would mark it. When the page does
    // move, boundsDidChange has the last word, from the position reached.
    resetButton(tab);
    m_scrollerView->verticalScrollBar()->setValue(
        scrollValueFor(DeviceCheckRules::tabScrollOrigin(tab)));
}

void VideoSettingWindow::boundsDidChange()
{
    // The visible rectangle's origin, bottom up.
    const QScrollBar *bar = m_scrollerView->verticalScrollBar();
    // The bar counts from the top, while the tab rules count from the bottom. With the bar at 200
    // and a viewport 420 high, the origin is 1750 - 200 - 420 = 1130.
    const QRectF visible(0, bar->value(), PageWidth, m_scrollerView->viewport()->height());
    const double y = Geometry::toBottomLeft(visible, PageHeight).y();
    resetButton(DeviceCheckRules::tabForVisibleOrigin(y));
}

bool VideoSettingWindow::eventFilter(QObject *watched, QEvent *event)
{
    // An opening list lies over the page, under its button.
    if (event->type() == QEvent::Show) {
        // The position is worked out at every opening, so it follows wherever the button lies now.
        // For the minutes list the anchor is the bordered frame, not the button inside it, so the
        // list meets the frame's lower edge. Raising it keeps the sections, which are its
        // siblings, from covering it.
        for (const auto &[list, button] : m_dropDowns) {
            if (list != watched || !button)
                continue;
            QWidget *anchor = button == m_timeBtn ? m_timeBgView.data() : button.data();
            list->move(anchor->mapTo(m_contentView, QPoint(0, anchor->height())));
            list->raise();
        }
    }
    // The event is passed on in every case, so the base class still gets the events of the widgets
    // it watches itself.
    return DeviceSettingsWindow::eventFilter(watched, event);
}

// Separates the two kinds of control: a pair has an entry in m_closeButtons, a check box has none.
// toggleSetting turns pairs away and chooseSetting turns check boxes away, so a new pair must be
// listed here or its clicks do nothing.
bool VideoSettingWindow::isPair(Flag which)
{
    switch (which) {
    case Anno:
    case Responder:
    case HandUp:
    case EnablePraise:
    case PreviewDoc:
    case LockScreen:
        return true;
    default:
        return false;
    }
}

QString VideoSettingWindow::roomDataKey(Flag which)
{
    return QString::fromLatin1(ClassSettings::row(classSettingOf(which)).roomDataKey);
}

void VideoSettingWindow::showPair(Flag which, bool on)
{
    // The same two pictures are used crosswise, so exactly one button of the pair looks chosen.
    showImage(m_checkBoxes[which], on ? QStringLiteral("单选5") : QStringLiteral("单选1"));
    showImage(m_closeButtons[which], on ? QStringLiteral("单选1") : QStringLiteral("单选5"));
}

void VideoSettingWindow::toggleSetting(Flag which)
{
    if (isPair(which))
        return;
    // The flag is flipped first, since the picture and the value sent to the room are both read
    // from it.
    m_flags[which] = !m_flags[which];
    showCheck(m_checkBoxes[which], m_flags[which]);
    facade()->RoomSetData(roomDataKey(which), m_flags[which] ? 1 : 0);
    if (which != AutoEndClass)
        return;
    // This one setting also goes to the device host and into the user defaults, where it is stored
    // as the text 1 or 0; the other check boxes stop at the room data.
    DeviceHost::current().setClassSetting(ClassSetting::AutoEndClass, m_flags[which] ? 1 : 0);
    UserDefaults::standardUserDefaults().setObject(
        ClassSettings::row(ClassSetting::AutoEndClass).defaultsKey,
        QString::number(m_flags[which] ? 1 : 0));
}

void VideoSettingWindow::chooseSetting(Flag which, QAbstractButton *sender)
{
    if (!isPair(which))
        return;
    // The flag follows from which button was pressed and is not flipped, so pressing the chosen
    // button again keeps the state and sends the same value once more.
    m_flags[which] = sender == m_checkBoxes[which];
    showPair(which, m_flags[which]);
    facade()->RoomSetData(roomDataKey(which), m_flags[which] ? 1 : 0);
}

// Takes a row of the minutes list and does nothing for one outside it. The row and the minutes go
// to different places: a row reading 10 gives the host the row and 10, the room the number 10, and
// the defaults the text.
void VideoSettingWindow::setClassEndTime(int row)
{
    const auto minutes = DeviceCheckRules::entryAt(timeArray, row);
    if (!minutes)
        return;
    DeviceHost::current().chooseEndClassTime(row, minutes->toUInt());
    m_timeIndex = row;
    m_timeBtn->setText(*minutes);
    facade()->RoomSetData(
        QString::fromLatin1(ClassSettings::row(ClassSetting::EndClassTime).roomDataKey),
        minutes->toLongLong());
    UserDefaults::standardUserDefaults().setObject(
        ClassSettings::row(ClassSetting::EndClassTime).defaultsKey, *minutes);
    // Must follow the change of m_timeIndex, which decides the row to be coloured.
    colourTimeRows();
    m_timeTableview->hide();
    m_timeBgView->setStyleSheet("#timeBgView { border: 1px solid " + BorderGrey + "; }");
}

void VideoSettingWindow::colourTimeRows()
{
    // The chosen row gets the same blue as Accent, written out as numbers here, so the two have to
    // be changed together.
    for (int row = 0; row < m_timeTableview->count(); ++row)
        m_timeTableview->item(row)->setForeground(row == m_timeIndex ? QColor(0x2F, 0x9A, 0xFF)
                                                                     : QColor(Qt::white));
}

// Brings the shown choices in line with the room before the base class does its own part. It only
// reads the room state and sends nothing.
void VideoSettingWindow::setMicAndSpeakValue()
{
    // The minutes row whose text the button shows; unchanged when none does.
    if (const qsizetype row = timeArray.indexOf(m_timeBtn->text()); row >= 0)
        m_timeIndex = row;
    if (const RoomState *state = RoomState::shareRoomState()) {
        // Despite its name, fps gives a row of fpsArray here and not a rate, as the lookup below
        // shows. Without a room state both rows stay as they were.
        m_fpsIndex = state->fps();
        m_resolutionIndex = state->resolutionIndex();
    }
    // An index outside its list shows no choice.
    m_fpsRateBtn->setText(DeviceCheckRules::entryAt(fpsArray, m_fpsIndex).value_or(QString()));
    m_resolutionBtn->setText(
        DeviceCheckRules::entryAt(resolutionArray, m_resolutionIndex).value_or(QString()));
    DeviceSettingsWindow::setMicAndSpeakValue();
}

// Shows the preview and switches device kind 0 on before looking the camera up, so these steps
// take effect even when the camera is not found. The renderer and the device are then given the
// same size and rate, taken from the rows chosen in the window.
void VideoSettingWindow::testCameraVideo(uint32_t cameraIndex)
{
    RoomManager *manager = facade();
    openglView()->show();
    openglView()->setVideoLeave(false);
    manager->SetDeviceState(0, true);
    IDevice *device = manager->GetDevice(0, static_cast<int32_t>(cameraIndex));
    if (!device)
        return;
    const auto fps = DeviceCheckRules::entryAt(fpsArray, m_fpsIndex);
    const auto size = DeviceCheckRules::sizeOfEntry(
        DeviceCheckRules::entryAt(resolutionArray, m_resolutionIndex).value_or(QString()));
    // A size or rate outside its list sends nothing.
    if (!fps || !size)
        return;
    registerRenderer(device, size->width(), size->height(), fps->toInt());
    manager->applyVideoDevice(device, size->width(), size->height(), fps->toInt(), seated());
}

// Both arguments are rows and not values; the size and the rate are looked up here. If either row
// lies outside its list, nothing is sent, so the room never gets half a setting. The user id is 0
// when there is no room state.
void VideoSettingWindow::sendVideoParam(int64_t resolution, int64_t fps)
{
    const auto rate = DeviceCheckRules::entryAt(fpsArray, fps);
    const auto size = DeviceCheckRules::sizeOfEntry(
        DeviceCheckRules::entryAt(resolutionArray, resolution).value_or(QString()));
    if (!rate || !size)
        return;
    const RoomState *state = RoomState::shareRoomState();
    facade()->VideoSetParam(
        state ? state->myUserId() : 0, size->width(), size->height(), rate->toInt(), 0);
}

void VideoSettingWindow::setVideoResolution(int row)
{
    if (!DeviceCheckRules::entryAt(resolutionArray, row))
        return;
    // The row is stored before sending because sendVideoParam is given the members, and it always
    // needs the pair: a new resolution goes out together with the current rate.
    m_resolutionIndex = row;
    sendVideoParam(m_resolutionIndex, m_fpsIndex);
    m_resolutionTableView->hide();
    // The direct index relies on the check at the top, which has already turned away rows outside
    // the list.
    m_resolutionBtn->setText(resolutionArray[row]);
    DeviceHost::current().setClassSetting(ClassSetting::ResolutionIndex, row);
    facade()->RoomSetData(
        QString::fromLatin1(ClassSettings::row(ClassSetting::ResolutionIndex).roomDataKey), row);
}

// The counterpart of setVideoResolution: the new rate goes out with the current resolution. If
// that resolution row is not valid, the parameters are not sent, but the choice is still shown and
// recorded.
void VideoSettingWindow::setVideoFPSRate(int row)
{
    if (!DeviceCheckRules::entryAt(fpsArray, row))
        return;
    m_fpsIndex = row;
    sendVideoParam(m_resolutionIndex, m_fpsIndex);
    m_fpsTableView->hide();
    m_fpsRateBtn->setText(fpsArray[row]);
    DeviceHost::current().setClassSetting(ClassSetting::Fps, row);
    // The row, not the rate.
    facade()->RoomSetData(QString::fromLatin1(ClassSettings::row(ClassSetting::Fps).roomDataKey),
                          row);
}
