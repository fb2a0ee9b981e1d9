/*
 * Runs the strip along the top of the room window: class name, network picture, clock and the
 * buttons for layout, recording, settings and starting or ending the class. A one-second timer
 * drives the clock, first from the lesson time of the room manager and, once an end countdown
 * arrives, from a counter kept in the bar. Clicks become calls on the room manager, or open
 * pop-overs and dialogs made on first need and held in members. Room state is read afresh from the
 * shared room controller at the time of use, which may be null. The rules for clock digits,
 * countdown, name width and visible controls take all their input as arguments and touch no
 * member.
 */
#include "room/CustomTitleView.h"

#include "DeviceDetection/DeviceTestWindowController.h"
#include "DeviceDetection/StuVideoSettingWindow.h"
#include "DeviceDetection/VideoSettingWindow.h"
#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "platform/UserDefaults.h"
#include "room/AutoRecordViewController.h"
#include "room/ClockFieldPictures.h"
#include "room/RecordPauseEndViewController.h"
#include "room/RecordViewController.h"
#include "room/RoomViewController.h"
#include "roomstate/RoomDataKeys.h"
#include "sharing/AsView.h"
#include "stage/StageController.h"
#include "tools/OverClsRmdWindowController.h"
#include "ui/DataConver.h"
#include "ui/SystemFont.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace {

// The clock fields and the end reminder take this whole height from y 0. The picture buttons are
// 22 high at y 4, which leaves 4 free above and below.
constexpr int BarHeight = 30;
constexpr int ClassNameX = 12;
// Wide enough for two digits; the whole clock takes 3 * 18 + 2 * 6 = 66 pixels.
constexpr int ClockFieldWidth = 18;
constexpr int ColonWidth = 6;
// Written without the leading '#', which colourLabel puts in front.
const char *const ClockColour = "D8D9DC";
const char *const CountdownColour = "EA494B";

// The text colour goes in the palette: a style sheet would send every repaint of the label (the
// clock's, each second) through the style sheet's rules.
void colourLabel(QLabel *label, const char *hex)
{
    // Changes one role in a copy of the label's palette. The Window role stays as inherited from
    // the bar, and the clock fields rely on that when they fill their own background.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(QLatin1Char('#') + QLatin1String(hex)));
    label->setPalette(palette);
}

// Dialogs of the bar open over the middle of the room window.
void showOverWindow(QWidget *dialog, const QWidget *roomWindow)
{
    // The size must be settled before the move, since the centring below uses it.
    dialog->adjustSize();
    // Both positions are those of top-level windows, so they share screen coordinates. A room
    // window at (100, 100) of 1000 by 800 has its centre at (599, 499); a dialog of 400 by 300 has
    // (199, 149), so it goes to (400, 350), with 300 free at each side and 250 above and below.
    if (roomWindow)
        dialog->move(roomWindow->geometry().center() - dialog->rect().center());
    dialog->show();
    // In front, with the keyboard: a window manager keeps a focused room window that covers the
    // screen above every other window, a staying-on-top one included, until another is activated.
    dialog->raise();
    dialog->activateWindow();
}

// A null user counts as not on the teacher side; setBtnClick relies on this and passes the room's
// user unchecked.
bool teacherSide(const UserInfo *user)
{
    return user && UserInfoBits::isTeacherSide(*user);
}

} // namespace

// Makes the children first, connects them next and places them last, because the two placing
// methods use the buttons and fields without a null check. The bar is not shown yet when
// setGeometry runs, so Qt holds the resize event back until the show and resizeEvent does not meet
// missing children.
CustomTitleView::CustomTitleView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setObjectName("titleView");
    setGeometry(frame);
    // A plain QWidget subclass does not paint its own Window colour without this. The clock
    // fields, as children, inherit the same colour.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(37 / 255.0, 42 / 255.0, 51 / 255.0));
    setPalette(palette);

    m_classNameField = new ElidedLabel(this);
    m_classNameField->setObjectName("classNameField");
    m_classNameField->setFont(SystemFont::systemFontOfSize(12));
    colourLabel(m_classNameField, "FFFFFF");
    // The width of 10 is only a start: getClassName measures the name and sets the real one.
    m_classNameField->setGeometry(ClassNameX, 7, 10, 16);

    // Takes the member by reference, so the QPointer is set before later steps use it. Every
    // button made here gets the same 22 by 22 box at y 4 and starts at x 0; the horizontal place
    // is set afterwards.
    const auto makeButton
        = [this](QPointer<QPushButton> &button, const char *name, const QString &picture) {
              button = new QPushButton(this);
              button->setObjectName(QString::fromLatin1(name));
              button->setFlat(true);
              button->setFocusPolicy(Qt::NoFocus);
              button->setStyleSheet("QPushButton { border: none; }");
              button->setGeometry(0, 4, 22, 22);
              button->setIconSize(QSize(20, 20));
              setImage(button, picture);
          };
    makeButton(m_netImage, "netImage", QStringLiteral("网络1"));
    // Directly right of the name field, at 12 + 10 = 22. getClassName moves it again when the
    // name's width is known.
    m_netImage->move(ClassNameX + 10, 4);
    // The network level picture opens the network details: a screen reader names it so.
    m_netImage->setAccessibleName(QStringLiteral("网络"));
    makeButton(m_mainBtn, "mainBtn", QStringLiteral("布局1-选中"));
    makeButton(m_videoWallBtn, "videoWallBtn", QStringLiteral("布局2-默认"));
    makeButton(m_recordBtn, "recordBtn", QStringLiteral("录制-未开始"));
    makeButton(m_setBtn, "setBtn", QStringLiteral("设置"));
    // Hidden until the user's role is known: setMyUserInfo shows what controlsFor allows. The
    // settings button stays visible for everyone.
    m_mainBtn->hide();
    m_videoWallBtn->hide();
    m_recordBtn->hide();

    m_classBtn = new CustomButton(this);
    m_classBtn->setObjectName("classBtn");
    m_classBtn->setFocusPolicy(Qt::NoFocus);
    m_classBtn->setGeometry(0, 5, 56, 20);
    m_classBtn->setBorderWidth(0);
    m_classBtn->setCornerRadius(9);
    updateClassBtnStatus(false);
    m_classBtn->hide();

    // The list holds the addresses of the members, not their values, because the labels are made
    // inside the loop.
    for (auto [field, name, text] : {std::tuple{&m_hourField, "hourField", "00"},
                                     std::tuple{&m_colon1Field, "colon1Field", ":"},
                                     std::tuple{&m_minuteField, "minuteField", "00"},
                                     std::tuple{&m_colon2Field, "colon2Field", ":"},
                                     std::tuple{&m_secField, "secField", "00"}}) {
        *field = new QLabel(QString::fromLatin1(text), this);
        (*field)->setObjectName(QString::fromLatin1(name));
        (*field)->setAlignment(Qt::AlignCenter);
        (*field)->setFont(SystemFont::systemFontOfSize(13));
        colourLabel(*field, ClockColour);
        // Filled with the bar's colour, so that a tick repaints the field alone, not the bar
        // beneath it.
        (*field)->setAutoFillBackground(true);
    }
    m_endRemindLabel = new QLabel(QStringLiteral("课堂即将结束"), this);
    m_endRemindLabel->setObjectName("endRemindLabel");
    m_endRemindLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    colourLabel(m_endRemindLabel, CountdownColour);
    m_endRemindLabel->hide();

    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    // The timer runs from the start, but refreshLessionTime leaves the clock alone until the class
    // has begun, so it stands at 00:00:00 until then.
    connect(m_timer, &QTimer::timeout, this, &CustomTitleView::refreshLessionTime);
    m_timer->start();
    m_isStar = false;

    m_netImage->setAttribute(Qt::WA_Hover);
    // The filter lets the bar see the pointer enter and leave the button without a button class of
    // its own; eventFilter opens and closes the network details from it.
    m_netImage->installEventFilter(this);
    connect(m_netImage, &QPushButton::clicked, this, &CustomTitleView::netImageClick);
    connect(m_mainBtn, &QPushButton::clicked, this, &CustomTitleView::switchMainView);
    connect(m_videoWallBtn, &QPushButton::clicked, this, &CustomTitleView::switchVideoWallView);
    connect(m_recordBtn, &QPushButton::clicked, this, &CustomTitleView::recordBtnClick);
    connect(m_setBtn, &QPushButton::clicked, this, &CustomTitleView::setBtnClick);
    connect(m_classBtn, &QAbstractButton::clicked, this, &CustomTitleView::classButtonClick);

    // The Chinese texts are the keys given to Localized::string. They hold characters outside
    // Latin-1, hence fromUtf8 here and not fromLatin1 as for the object names.
    for (auto [button, key] : {std::pair{m_mainBtn.data(), "演示模式"},
                               std::pair{m_videoWallBtn.data(), "视频墙模式"},
                               std::pair{m_recordBtn.data(), "录制"},
                               std::pair{m_setBtn.data(), "音视频设置"}})
        button->setToolTip(Localized::string(QString::fromUtf8(key)));

    // Until here most controls sit at x 0; these two calls give them their places for the width
    // the bar was made with.
    placeRightControls();
    resetViewFrame();
}

CustomTitleView::~CustomTitleView()
{
    // Pop-overs and dialogs are windows of their own: they go with the bar.
    delete m_netPopover;
    // Once mouseExitedNetImage has taken the details view out of its pop-over, the view has no
    // parent that would delete it.
    delete m_netDetailVC;
    delete m_recordPopover;
    delete m_overClsRmdWindow;
    delete m_videoSettingWindow;
    delete m_stuVideoSettingWindow;
}

// --- pure rules -----------------------------------------------------------------------------------

QStringList CustomTitleView::clockGroups(uint32_t seconds)
{
    // Takes digits that are already split, each from 0 to 9; a 10 would come out as the character
    // after '9', a colon.
    const auto pair = [](uint32_t tens, uint32_t ones) {
        const QChar digits[] = {QChar(char16_t(u'0' + tens)), QChar(char16_t(u'0' + ones))};
        return QString(digits, 2);
    };
    // Worked through for 3725 seconds: 3725 / 3600 gives hour 1, 3725 / 60 = 62 gives minute 2,
    // and 5 seconds remain, so the groups are "01", "02", "05".
    const uint32_t minutes = (seconds / 60) % 60;
    // 359999 is 99:59:59, the last time two hour digits can show. Beyond it the hours stay at "99"
    // while minutes and seconds go on: 363661 gives "99", "01", "01". The last digit can use
    // seconds % 10 directly because 60 is a multiple of 10.
    return {seconds > 359999 ? QStringLiteral("99") : pair(seconds / 36000, (seconds / 3600) % 10),
            pair(minutes / 10, minutes % 10),
            pair((seconds % 60) / 10, seconds % 10)};
}

// Works out how many whole seconds of an end countdown are left at nowMs. The result is empty when
// the text is no JSON object, when either number is missing or does not fit, and when the time has
// run out, so a caller that gets a value can count on at least 1.
std::optional<int32_t> CustomTitleView::endCountdownLeft(const QString &json, uint32_t nowMs)
{
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject countdown = document.object();
    const QJsonValue began = countdown.value("currenttimer");
    const QJsonValue duration = countdown.value("duration");
    // Both are whole numbers: the start a 32-bit service time, the length a positive count of
    // seconds that fits the clock's counter.
    const auto whole = [](const QJsonValue &value, double max) {
        // The default of -1 fails the range test, so a missing key or a number written as a string
        // is refused as surely as a negative one.
        const double number = value.toDouble(-1);
        return value.isDouble() && std::isfinite(number) && number >= 0 && number <= max
               && number == std::floor(number);
    };
    // The ranges also keep the casts below defined, since turning a double into an integer type
    // that cannot hold it is undefined. A length of 12.5 is refused, not rounded.
    if (!whole(began, std::numeric_limits<uint32_t>::max())
        || !whole(duration, std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    // Unsigned subtraction stays right when the 32-bit millisecond counter wraps: a start at
    // 4294967000 and a present time of 704 give 296 + 704 = 1000 ms.
    const uint32_t elapsed = nowMs - static_cast<uint32_t>(began.toDouble());
    // Only full seconds count as gone: with a length of 60 and 1999 ms elapsed, 59 are left.
    const int64_t left = static_cast<int64_t>(duration.toDouble()) - int64_t(elapsed / 1000);
    if (left <= 0)
        return std::nullopt;
    return static_cast<int32_t>(left);
}

// Rounds the measured width up and adds 10 for air, so 120.2 becomes 121 + 10 = 131. A name
// measured wider than 500 gets 500 flat.
int CustomTitleView::classNameWidth(double measured)
{
    return measured > 500 ? 500 : static_cast<int>(std::ceil(measured)) + 10;
}

// A higher level gives a lower picture number: 71 and up is the first picture, 41 to 70 the
// second, 40 and below the third.
QString CustomTitleView::netImageName(uint8_t level)
{
    if (level >= 71)
        return QStringLiteral("网络1");
    if (level >= 41)
        return QStringLiteral("网络2");
    return QStringLiteral("网络3");
}

// Decides from its arguments alone which controls show, so the rule can be tested without a room.
// Off the teacher side none do. Class status 2 takes away the class button but not the record
// button.
CustomTitleView::ControlsShown CustomTitleView::controlsFor(
    bool teacherSide, bool sharing, int64_t collaborativeMode, int64_t classStatus, bool presenter)
{
    if (!teacherSide)
        return {false, false, false};
    // Sharing in collaborative mode 2 is treated as no sharing; in other modes it hides the layout
    // buttons even from the presenter.
    if (sharing && collaborativeMode != 2)
        return {classStatus != 2, true, false};
    return {classStatus != 2, true, presenter};
}

// Gives back the name that setImage stored; it is empty for a null button and for one that never
// got a picture.
QString CustomTitleView::imageNameOf(const QAbstractButton *button)
{
    return button ? button->property("imageName").toString() : QString();
}

// A repeated name is skipped only while the button really has an icon. If the catalogue gave none
// the first time, the next call with that name tries again.
void CustomTitleView::setImage(QAbstractButton *button, const QString &name)
{
    // The network level comes every few seconds, mostly unchanged: the same picture again would
    // repaint the button for nothing.
    if (imageNameOf(button) == name && !button->icon().isNull())
        return;
    // An icon cannot tell which catalogue name it came from, so the name is kept beside it as a
    // dynamic property for imageNameOf.
    button->setProperty("imageName", name);
    button->setIcon(ImageCatalogue::iconNamed(name));
}

// Read back from the labels, so it tells what the clock shows and not what the room manager
// counts. The groups are joined by spaces, as in "01 02 05".
QString CustomTitleView::clockText() const
{
    return m_hourField->text() + ' ' + m_minuteField->text() + ' ' + m_secField->text();
}

// --- placement ------------------------------------------------------------------------------------

void CustomTitleView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeRightControls();
}

void CustomTitleView::placeRightControls()
{
    // x runs from the right edge leftwards, each control taking its width and a gap. At a width of
    // 1000 the settings button lands at 970, the record button at 938, the class button at 872 and
    // the seconds at 842. Visibility is not looked at, so a hidden button keeps its place and
    // nothing shifts when it appears.
    int x = width() - 8;
    for (QPushButton *button : {m_setBtn.data(), m_recordBtn.data()}) {
        x -= 22;
        button->move(x, 4);
        x -= 10;
    }
    // Uses the button's present width, 56 as set in the constructor, so a change of that width
    // needs another call of this method.
    x -= m_classBtn->width();
    m_classBtn->move(x, 5);
    x -= 12;
    // Listed from right to left, as x moves: seconds first, hours last.
    for (QLabel *field : {m_secField.data(),
                          m_colon2Field.data(),
                          m_minuteField.data(),
                          m_colon1Field.data(),
                          m_hourField.data()}) {
        const int w
            = field == m_colon1Field || field == m_colon2Field ? ColonWidth : ClockFieldWidth;
        x -= w;
        // A size of its own: a new text then asks the bar for no layout pass, which would wake
        // the event loop again at every tick.
        field->setFixedSize(w, BarHeight);
        field->move(x, 0);
    }
    // In the same example the hours begin at 794, so the reminder spans 638 to 788 and ends 6
    // pixels before them. Its text is aligned right, against the clock.
    m_endRemindLabel->setGeometry(x - 156, 0, 150, BarHeight);
}

void CustomTitleView::resetViewFrame()
{
    // The two layout buttons stand 5 pixels either side of the middle: at a width of 1000 they
    // begin at 473 and 505. resizeEvent does not call this method, so centring them after a change
    // of width takes a call of its own.
    const int middle = width() / 2;
    m_mainBtn->setGeometry(
        middle - m_mainBtn->width() - 5, m_mainBtn->y(), 22, m_mainBtn->height());
    m_videoWallBtn->setGeometry(middle + 5, m_videoWallBtn->y(), 22, m_videoWallBtn->height());
}

// Buttons take their own presses, so those do not arrive here. A plain label such as a clock field
// passes the press on to its parent, so the bar can be dragged by the clock too.
void CustomTitleView::mousePressEvent(QMouseEvent *event)
{
    // The strip stands in for the system title bar: dragging it moves the room window.
    if (event->button() == Qt::LeftButton && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}

// Only watches: the result is that of the base class, so the button still receives the event and
// keeps its normal behaviour.
bool CustomTitleView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_netImage) {
        if (event->type() == QEvent::Enter)
            mouseEnteredNetImage();
        else if (event->type() == QEvent::Leave)
            mouseExitedNetImage();
    }
    return QWidget::eventFilter(watched, event);
}

// --- role-dependent controls and class name ---------------------------------------------------------

void CustomTitleView::setMyUserInfo(int64_t userId)
{
    // Stored before the lookup: for a user the manager does not know, the id is kept and the
    // controls stay as they were.
    m_myUserId = userId;
    RoomManager *manager = RoomManager::shareRoomManager();
    const UserInfo *user = manager->getUserFromId(userId);
    if (!user)
        return;
    // Kept so that layoutRequestAllowed can look at the role when a button is clicked. The bar
    // does not own the record.
    m_myUser = user;
    RoomViewController *room = RoomViewController::shareRoomUI();
    // Without a room, sharing counts as off and the status as 0, the value of a class not yet
    // started.
    const bool sharing = room && room->asView() && room->asView()->asBegin();
    const int64_t status = room ? room->isStart() : 0;
    const ControlsShown shown = controlsFor(teacherSide(user),
                                            sharing,
                                            room ? room->collaborativeMode() : 0,
                                            status,
                                            userId == manager->RoomGetPresentor());
    m_classBtn->setVisible(shown.classBtn);
    m_recordBtn->setVisible(shown.recordBtn);
    m_mainBtn->setVisible(shown.layoutBtns);
    m_videoWallBtn->setVisible(shown.layoutBtns);
    // The class button takes the look of the present status only outside sharing, or in mode 2. In
    // other sharing modes it keeps the look it had.
    if (teacherSide(user) && !(sharing && (room ? room->collaborativeMode() : 0) != 2))
        updateClassBtnStatus(status == 1);
}

// Despite its name this sets the class name: it fits the field to the text and moves the network
// picture up against it.
void CustomTitleView::getClassName(const QString &name)
{
    m_classNameField->setText(name);
    // Must be the font the constructor gave the field, or the measured width would not match what
    // is painted.
    const QFontMetricsF metrics(SystemFont::systemFontOfSize(12));
    // The rectangle is a million pixels wide, so it puts no practical limit on the measured line;
    // classNameWidth applies the real limit.
    const double measured
        = metrics.boundingRect(QRectF(0, 0, 1e6, 16), Qt::AlignLeft | Qt::AlignTop, name).width();
    m_classNameField->setGeometry(m_classNameField->x(),
                                  m_classNameField->y(),
                                  classNameWidth(measured),
                                  m_classNameField->height());
    // A tool tip treats text that looks like HTML as rich text. Escaping keeps tags in a class
    // name, such as "<b>", from taking effect.
    m_classNameField->setToolTip(name.toHtmlEscaped());
    m_netImage->move(m_classNameField->x() + m_classNameField->width(), m_netImage->y());
}

// The wording names what the next click will do, not the present state: 下课, end the class, while
// it runs, and 上课, start it, otherwise.
void CustomTitleView::updateClassBtnStatus(bool started)
{
    m_classBtn->setProperty("started", started);
    m_classBtn->setBackgroundColor(DataConver::getColor(started ? "4F5466" : "2F9AFF"));
    m_classBtn->setTextColor(started ? DataConver::getColor("D8D9DC") : QColor(Qt::white),
                             Qt::AlignCenter);
    m_classBtn->setTextString(
        Localized::string(started ? QStringLiteral("下课") : QStringLiteral("上课")));
    m_classBtn->updateLayer();
}

// --- class start and end, clock -------------------------------------------------------------------

void CustomTitleView::classButtonClick()
{
    // Status 0 starts the class, 2 ignores the click, and any other value leads to the
    // confirmation for ending. Nothing happens before the room is joined or while its user is
    // unknown.
    RoomViewController *room = RoomViewController::shareRoomUI();
    if (!room || !room->myUser())
        return;
    const int64_t me = room->myUser()->m_userId;
    if (room->isStart() == 2 || !room->joinSucess())
        return;
    RoomManager *manager = RoomManager::shareRoomManager();
    if (room->isStart() == 0) {
        // The button changes at once, before the status goes out to the room.
        updateClassBtnStatus(true);
        manager->RoomSetData(RoomDataKeys::ClassStatus, 1);
        UserDefaults::standardUserDefaults().setObject("hasGuide", true);
        manager->RoomStartLessonTimer();
        if (room->autoRecoder()) {
            setImage(m_recordBtn, QStringLiteral("录制-录制中"));
            // The notice's time-out closes the record pop-over only if that pop-over still holds
            // this very notice. Had another taken its place in the meantime, it would stay open.
            auto *notice = new AutoRecordViewController;
            connect(notice, &AutoRecordViewController::timedOut, this, [this, notice] {
                if (m_recordPopover && m_recordPopover->contentViewController() == notice)
                    closeRepordView();
            });
            showRecordPopoverWithController(notice);
            manager->RoomRecord(RecordState::Recording);
        } else {
            // Without automatic recording the teacher is reminded to record instead; kind 1 passes
            // the check in showRecordTipView even though no record exists yet.
            showRecordTipView(1);
        }
        if (room->autoRinging())
            manager->RoomClassAlarm();
        manager->uploadClassTaskWithUserId(me, me, 1);
        return;
    }
    // Started: the confirmation ends the class and files the report; an open one stays.
    if (!m_overClsRmdWindow) {
        m_overClsRmdWindow = new OverClsRmdWindowController;
        // The dialog is a window of its own, so its callback holds the bar by QPointer and does
        // nothing once the bar is gone.
        m_overClsRmdWindow->setShowRecordTip([bar = QPointer<CustomTitleView>(this)](int64_t kind) {
            if (bar)
                bar->showRecordTipView(kind);
        });
        showOverWindow(m_overClsRmdWindow, window());
    }
    // Reached for a new dialog and for one already open, so a second click brings the waiting
    // confirmation back to the front.
    m_overClsRmdWindow->raise();
}

// Hands all three groups over at every tick and leaves it to showClockField to drop the unchanged
// ones. Going from 59 to 60 seconds touches minutes and seconds; an ordinary tick touches the
// seconds alone.
void CustomTitleView::showClock(uint32_t seconds)
{
    const QStringList groups = clockGroups(seconds);
    showClockField(m_hourField, m_hourStraight, groups[0]);
    showClockField(m_minuteField, m_minuteStraight, groups[1]);
    showClockField(m_secField, m_secStraight, groups[2]);
}

// Puts a new text in the label and its picture directly on the screen, with an ordinary repaint as
// the way out when that fails. The text has to be set before the picture is asked for, since
// ClockFieldPictures::picture works from the text the field shows now.
void CustomTitleView::showClockField(QLabel *field, StraightField &straight, const QString &text)
{
    if (field->text() == text)
        return;
    // A tick goes straight to the screen where it can, without the repaint round's round trip
    // to the X server; the label asks for no repaint of its own meanwhile.
    const bool updatesWereDisabled = field->testAttribute(Qt::WA_UpdatesDisabled);
    field->setAttribute(Qt::WA_UpdatesDisabled, true);
    field->setText(text);
    // Restores the earlier value, so a field whose updates someone else turned off stays that way.
    // The attribute is set directly because setUpdatesEnabled(true) would itself ask for a
    // repaint, the very thing avoided here.
    field->setAttribute(Qt::WA_UpdatesDisabled, updatesWereDisabled);
    // While the field shows the last tick's picture untouched, its style is the one that picture
    // was made for: the field's style is looked at again only after a repaint.
    const QImage *kept = straight.untouched(field) ? m_clockPictures.kept(text) : nullptr;
    // The kept picture is found by text alone; picture() is the slower way, which checks the
    // field's style first.
    if (straight.show(field, kept ? *kept : m_clockPictures.picture(field)))
        return;
    // setText could not ask for a repaint while updates were off, so without this the old digits
    // would stay on the screen. It must follow the restored attribute, because update() does
    // nothing while updates are disabled.
    field->update();
}

// Asks the manager for the time at each tick instead of counting, so a late or lost tick leaves no
// lasting error. Outside status 1 the clock keeps what it last showed.
void CustomTitleView::refreshLessionTime()
{
    RoomViewController *room = RoomViewController::shareRoomUI();
    if (!room || room->isStart() != 1)
        return;
    showClock(RoomManager::shareRoomManager()->RoomGetLessonTime());
}

// A toggle: m_isStar true means the next call pauses. It begins as false, so the first call
// resumes.
void CustomTitleView::openOrCloseTimer()
{
    RoomManager *manager = RoomManager::shareRoomManager();
    if (m_isStar) {
        manager->RoomPauseLessonTimer();
        if (m_timer)
            m_timer->stop();
    } else {
        manager->ResumeLessonTimer();
        // The timer is gone once an end countdown has run out, hence the check. The refresh right
        // after the start saves the clock from showing an old time for another second.
        if (m_timer) {
            m_timer->start();
            refreshLessionTime();
        }
    }
    m_isStar = !m_isStar;
}

// Turns the clock from lesson time to the countdown. A text that endCountdownLeft refuses changes
// nothing on the bar.
void CustomTitleView::refreshEndClassTime(const QString &countdown)
{
    const std::optional<int32_t> left
        = endCountdownLeft(countdown, RoomManager::shareRoomManager()->RoomGetSvrTime());
    if (!left)
        return;
    m_countTime = *left;
    m_classBtn->hide();
    m_endRemindLabel->show();
    // The ink is part of the style that ClockFieldPictures makes its pictures for, so the new
    // colour calls for new pictures.
    for (QLabel *field : {m_hourField.data(),
                          m_colon1Field.data(),
                          m_minuteField.data(),
                          m_colon2Field.data(),
                          m_secField.data()})
        colourLabel(field, CountdownColour);
    if (!m_timer)
        return;
    // Deleting the timer also drops its connection to refreshLessionTime; otherwise both methods
    // would write to the same fields. A further countdown that arrives while one runs replaces
    // timer and counter alike.
    delete m_timer;
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &CustomTitleView::refreshEndTime);
    m_timer->start();
}

// Counts in the bar itself, without asking the service again. With 60 seconds left at the start,
// the first tick shows 59.
void CustomTitleView::refreshEndTime()
{
    m_countTime -= 1;
    // The counter is signed but the clock takes an unsigned value: a -1 would turn into 4294967295
    // and show 99 hours.
    showClock(static_cast<uint32_t>(std::max(m_countTime, 0)));
    // Repeated at each tick, because setMyUserInfo may have shown the button again since the last
    // one.
    m_classBtn->hide();
    // The clock now stands at 00:00:00. Setting the member to null tells openOrCloseTimer that
    // there is no timer left to start or stop.
    if (m_countTime <= 0) {
        delete m_timer;
        m_timer = nullptr;
    }
}

// --- layout buttons ---------------------------------------------------------------------------------

bool CustomTitleView::layoutRequestAllowed() const
{
    // Asks for three things at once: a known user on the teacher side, no sharing under way, and
    // that user being the presenter. Sharing refuses the request whatever the collaborative mode,
    // which is stricter than the rule controlsFor uses to show the buttons.
    RoomViewController *room = RoomViewController::shareRoomUI();
    if (!m_myUser || !teacherSide(m_myUser))
        return false;
    if (room && room->asView() && room->asView()->asBegin())
        return false;
    return m_myUserId == RoomManager::shareRoomManager()->RoomGetPresentor();
}

void CustomTitleView::switchVideoWallView()
{
    if (layoutRequestAllowed()) {
        // Only the room's data is set here; the pictures of the buttons and the visible view
        // change in switchViewLayout.
        RoomManager::shareRoomManager()->RoomSetData(RoomDataKeys::VideoLayoutSwitch, 1);
        return;
    }
    // The wall cannot go with desktop sharing, the auxiliary camera or collaborative browsing, and
    // the tip says so. It appears for every refusal, whichever of the conditions failed.
    if (RoomViewController *room = RoomViewController::shareRoomUI())
        room->showTipsView(
            QStringLiteral("视频墙模式不支持桌面共享、辅助摄像头和协同浏览，请先结束或关闭"));
}

void CustomTitleView::switchMainView()
{
    // A refused request passes without a tip, unlike the one for the video wall.
    if (layoutRequestAllowed())
        RoomManager::shareRoomManager()->RoomSetData(RoomDataKeys::VideoLayoutSwitch, 0);
}

void CustomTitleView::switchViewLayout(int64_t value)
{
    // Any value but 0 means the video wall. The two buttons and the two views take opposite states
    // from it, so the bar and the room stay in step.
    const bool wall = value != 0;
    setImage(m_videoWallBtn, wall ? QStringLiteral("布局2-选中") : QStringLiteral("布局2-默认"));
    setImage(m_mainBtn, wall ? QStringLiteral("布局1-默认") : QStringLiteral("布局1-选中"));
    if (RoomViewController *room = RoomViewController::shareRoomUI()) {
        if (room->videoWallView())
            room->videoWallView()->setVisible(wall);
        if (room->mainView())
            room->mainView()->setVisible(!wall);
    }
}

// Sets both buttons directly, without asking controlsFor; the next setMyUserInfo for a known user
// decides anew.
void CustomTitleView::showSwitchButtons(bool show)
{
    m_mainBtn->setVisible(show);
    m_videoWallBtn->setVisible(show);
}

// --- network ------------------------------------------------------------------------------------------

void CustomTitleView::setCurrentNetWorkImage(uint8_t level)
{
    qInfo("network level :%d", level);
    setImage(m_netImage, netImageName(level));
}

void CustomTitleView::setnetWorkData(float bpsSend, float bpsRecv)
{
    // Rates reach the details view once it has been made, even while its pop-over is closed;
    // before that they are dropped.
    if (m_netDetailVC && m_netDetailRates)
        m_netDetailRates(bpsSend, bpsRecv);
}

// Opens the network details under the picture. The details view is made by the factory on the
// first entry and used again later, while the pop-over around it is new each time.
void CustomTitleView::mouseEnteredNetImage()
{
    if (m_netPopover && m_netPopover->isVisible())
        return;
    // A pop-over that closed by itself (the application lost the focus) makes way for a new one.
    mouseExitedNetImage();
    if (!m_netDetailFactory)
        return;
    // When the factory yields no view, nothing is stored, so the next entry asks it again.
    if (!m_netDetailVC) {
        NetDetail detail = m_netDetailFactory();
        if (!detail.view)
            return;
        m_netDetailVC = detail.view;
        m_netDetailRates = std::move(detail.setnetWorkData);
    }
    setnetWorkData(static_cast<float>(m_bpsSend), static_cast<float>(m_bpsRecv));
    m_netPopover = new CustomPopOver;
    m_netPopover->setBehavior(CustomPopOver::SemiTransient);
    m_netPopover->setContentViewController(m_netDetailVC);
    // Taking the view out of the previous pop-over with setParent hid it, so it has to be shown
    // again explicitly.
    m_netDetailVC->show();
    m_netPopover->setContentViewColor(QColor::fromRgbF(56 / 255.0, 59 / 255.0, 66 / 255.0));
    // The pop-over points at a single pixel, 5 above the picture's lower edge and in its middle.
    // With the picture at (22, 4) that is (32, 20), in the bar's own coordinates.
    const QRect image = m_netImage->geometry();
    m_netPopover->showRelativeToRect(
        QRect(image.center().x(), image.bottom() - 5, 1, 1), this, Qt::BottomEdge);
}

// Does nothing without a pop-over, so mouseEnteredNetImage can call it first in any case.
void CustomTitleView::mouseExitedNetImage()
{
    if (!m_netPopover)
        return;
    // The content stays for the next entry and for the rates that keep coming.
    if (m_netDetailVC)
        m_netDetailVC->setParent(nullptr);
    // The member is cleared before close(), so anything that close() sets off already finds no
    // pop-over here. Deletion waits for the event loop, as this can run in the middle of event
    // handling.
    CustomPopOver *popover = m_netPopover;
    m_netPopover = nullptr;
    popover->close();
    popover->deleteLater();
}

void CustomTitleView::netImageClick()
{
    std::string current;
    RoomManager::shareRoomManager()->RoomIDCGetCurrent(current);
    // A window already open is not made twice, and none is made while the manager gives an empty
    // string or no factory is set.
    if (current.empty() || m_netWindow || !m_netWindowFactory)
        return;
    m_netWindow = m_netWindowFactory();
}

// --- settings ---------------------------------------------------------------------------------------------

namespace {

// The seat coordinator captures from the camera chosen in a settings window.
void followCameraChoice(DeviceSettingsWindow *window)
{
    // The window is both sender and context, so the connection ends with it. The room is looked up
    // at each choice, not captured, since it may have gone by then.
    QObject::connect(window, &DeviceSettingsWindow::cameraChosen, window, [](int row) {
        RoomViewController *room = RoomViewController::shareRoomUI();
        if (room && room->stageController())
            room->stageController()->setCameraIndex(row);
    });
}

} // namespace

// The teacher side gets one settings window and everyone else another. Either is made at the first
// click and only brought back to the front later, but its values are read from the room again at
// every click.
void CustomTitleView::setBtnClick()
{
    RoomViewController *room = RoomViewController::shareRoomUI();
    if (!room || !room->joinSucess())
        return;
    if (teacherSide(room->myUser())) {
        if (m_videoSettingWindow) {
            m_videoSettingWindow->show();
            m_videoSettingWindow->raise();
            m_videoSettingWindow->activateWindow();
        } else {
            m_videoSettingWindow = new VideoSettingWindow;
            // Connected only when the window is made; doing it at every click would handle one
            // camera choice several times.
            followCameraChoice(m_videoSettingWindow);
            showOverWindow(m_videoSettingWindow, window());
        }
        setVideosettingBtnStatus();
        return;
    }
    if (m_stuVideoSettingWindow) {
        m_stuVideoSettingWindow->show();
        m_stuVideoSettingWindow->raise();
        m_stuVideoSettingWindow->activateWindow();
    } else {
        m_stuVideoSettingWindow = new StuVideoSettingWindow;
        followCameraChoice(m_stuVideoSettingWindow);
        showOverWindow(m_stuVideoSettingWindow, window());
    }
    // From here on the name window means the settings window and hides QWidget::window(), which
    // the lines above still use.
    StuVideoSettingWindow *window = m_stuVideoSettingWindow;
    window->setMicIndex(room->micIndex());
    window->setSpeakerIndex(room->speakerIndex());
    window->setCameraIndex(room->cameraIndex());
    window->setAutomaticGain(room->automaticGain());
    window->setEnableFlipp(room->enableFlipp());
    window->setEnableMirror(room->enableMirror());
    window->setMicArray(room->micArray());
    window->setSpeakerArray(room->speakArray());
    window->setCameraArray(room->camerArray());
    // The sliders follow those of the device test window; while there is none they keep their
    // values.
    if (DeviceTestWindowController *check = room->deviceWc()) {
        window->micSliderBtn()->setValue(check->microVoiceSlider()->value());
        window->speakSliderBtn()->setValue(check->speakerVoiceSlider()->value());
    }
    // Given a second time, now that the list of cameras has been handed over.
    window->setCameraIndex(room->cameraIndex());
    window->setAudioAndVideoDelegate();
    window->setMicAndSpeakValue();
}

// Fills the teacher's settings window from the room in two steps: first the values are stored in
// the window, then its boxes are drawn from them. Does nothing without a room or a window.
void CustomTitleView::setVideosettingBtnStatus()
{
    RoomViewController *room = RoomViewController::shareRoomUI();
    VideoSettingWindow *window = m_videoSettingWindow;
    if (!room || !window)
        return;
    using W = VideoSettingWindow;
    window->setResolutionIndex(room->resolutionIndex());
    window->setTimeIndex(room->timeIndex());
    window->setMicIndex(room->micIndex());
    window->setSpeakerIndex(room->speakerIndex());
    // This must come before the calls at the end, which read these flags back out of the window. A
    // new setting needs a pair here and a call there.
    for (auto [flag, value] : {std::pair{W::HandUp, room->handUp()},
                               std::pair{W::Responder, room->responder()},
                               std::pair{W::Anno, room->anno()},
                               std::pair{W::AutoRecoder, room->autoRecoder()},
                               std::pair{W::AutoRinging, room->autoRinging()},
                               std::pair{W::AutoEndRinging, room->autoEndRinging()},
                               std::pair{W::AutoEndRecoder, room->autoEndRecoder()},
                               std::pair{W::PopStuRepoder, room->popStuRepoder()},
                               std::pair{W::AutoEndClass, room->autoEndClass()},
                               std::pair{W::LockScreen, room->lockScreen()},
                               std::pair{W::PreviewDoc, room->previewDoc()},
                               std::pair{W::EnablePraise, room->enablePraise()}})
        window->setFlag(flag, value);
    window->setAutomaticGain(room->automaticGain());
    window->setEnableFlipp(room->enableFlipp());
    window->setEnableMirror(room->enableMirror());
    window->timeBtn()->setText(QString::number(room->endClassTime()));
    window->setMicArray(room->micArray());
    window->setSpeakerArray(room->speakArray());
    window->setCameraArray(room->camerArray());
    window->setMicIndex(room->micIndex());
    window->setSpeakerIndex(room->speakerIndex());
    window->setCameraIndex(room->cameraIndex());
    if (DeviceTestWindowController *check = room->deviceWc()) {
        window->micSliderBtn()->setValue(check->microVoiceSlider()->value());
        window->speakSliderBtn()->setValue(check->speakerVoiceSlider()->value());
    }
    window->setAudioAndVideoDelegate();
    window->setMicAndSpeakValue();
    // The boxes are drawn from the flags the window now holds, not from the room, so what shows
    // and what is stored agree.
    window->changeStardAutoRecord(window->flag(W::AutoRecoder));
    window->chageAutoRing(window->flag(W::AutoRinging));
    window->changeEndAutoRecord(window->flag(W::AutoEndRecoder));
    window->changeEndRing(window->flag(W::AutoEndRinging));
    window->changeAutoRepord(window->flag(W::PopStuRepoder));
    window->changeResponderWithRace(window->flag(W::Responder));
    window->changeStuPraise(window->flag(W::EnablePraise));
    window->chageDocPreview(window->flag(W::PreviewDoc));
    window->chageLockScreen(window->flag(W::LockScreen));
    window->chageStudenAnno(window->flag(W::Anno));
    // The hand-raise box and the end-class box show what the window holds, too.
    window->chageStudenhandUp(window->flag(W::HandUp));
    DeviceSettingsWindow::showCheck(window->endClassBtn(), window->flag(W::AutoEndClass));
}

// Refreshes one value in a settings window that exists, visible or not. Without a window nothing
// is lost, since setBtnClick loads the time again on opening.
void CustomTitleView::setTimeBtn()
{
    RoomViewController *room = RoomViewController::shareRoomUI();
    if (!room || !m_videoSettingWindow)
        return;
    m_videoSettingWindow->timeBtn()->setText(QString::number(room->endClassTime()));
    m_videoSettingWindow->setMicAndSpeakValue();
}

void CustomTitleView::setEndClassBtn()
{
    RoomViewController *room = RoomViewController::shareRoomUI();
    if (!room || !m_videoSettingWindow)
        return;
    // The stored flag and the drawn check mark are separate, so both have to be set.
    m_videoSettingWindow->setFlag(VideoSettingWindow::AutoEndClass, room->autoEndClass());
    DeviceSettingsWindow::showCheck(m_videoSettingWindow->endClassBtn(), room->autoEndClass());
}

// Null for a hidden window as well as for a missing one. The relays may skip a hidden window
// because setVideosettingBtnStatus reloads the flags at its next opening.
VideoSettingWindow *CustomTitleView::visibleVideoSettingWindow() const
{
    if (!m_videoSettingWindow || !m_videoSettingWindow->isVisible())
        return nullptr;
    return m_videoSettingWindow;
}

// Passes one changed setting on to the open window. The stored flag comes from the room through
// the getter, while the box is drawn from the argument, so the room has to hold the new value
// before this is called or the two will differ.
void CustomTitleView::relaySetting(bool on,
                                   int flag,
                                   bool (RoomState::*property)() const,
                                   void (VideoSettingWindow::*show)(bool))
{
    VideoSettingWindow *window = visibleVideoSettingWindow();
    RoomViewController *room = RoomViewController::shareRoomUI();
    if (!window || !room)
        return;
    window->setFlag(static_cast<VideoSettingWindow::Flag>(flag), (room->*property)());
    (window->*show)(on);
}

// This relay and the ten after it differ only in the flag, the room's getter and the window's
// method. The three must name the same setting; the compiler cannot notice a mix-up, since the
// types are alike for all of them.
void CustomTitleView::changeStardAutoRecord(bool on)
{
    relaySetting(on,
                 VideoSettingWindow::AutoRecoder,
                 &RoomState::autoRecoder,
                 &VideoSettingWindow::changeStardAutoRecord);
}

void CustomTitleView::chageAutoRing(bool on)
{
    relaySetting(on,
                 VideoSettingWindow::AutoRinging,
                 &RoomState::autoRinging,
                 &VideoSettingWindow::chageAutoRing);
}

void CustomTitleView::changeEndAutoRecord(bool on)
{
    relaySetting(on,
                 VideoSettingWindow::AutoEndRecoder,
                 &RoomState::autoEndRecoder,
                 &VideoSettingWindow::changeEndAutoRecord);
}

void CustomTitleView::changeEndRing(bool on)
{
    relaySetting(on,
                 VideoSettingWindow::AutoEndRinging,
                 &RoomState::autoEndRinging,
                 &VideoSettingWindow::changeEndRing);
}

// Concerns the student report that pops up, not recording: flag and getter are those of
// PopStuRepoder.
void CustomTitleView::changeAutoRepord(bool on)
{
    relaySetting(on,
                 VideoSettingWindow::PopStuRepoder,
                 &RoomState::popStuRepoder,
                 &VideoSettingWindow::changeAutoRepord);
}

void CustomTitleView::changeResponderWithRace(bool on)
{
    relaySetting(on,
                 VideoSettingWindow::Responder,
                 &RoomState::responder,
                 &VideoSettingWindow::changeResponderWithRace);
}

void CustomTitleView::changeStuPraise(bool on)
{
    relaySetting(on,
                 VideoSettingWindow::EnablePraise,
                 &RoomState::enablePraise,
                 &VideoSettingWindow::changeStuPraise);
}

void CustomTitleView::chageDocPreview(bool on)
{
    relaySetting(on,
                 VideoSettingWindow::PreviewDoc,
                 &RoomState::previewDoc,
                 &VideoSettingWindow::chageDocPreview);
}

void CustomTitleView::chageLockScreen(bool on)
{
    relaySetting(on,
                 VideoSettingWindow::LockScreen,
                 &RoomState::lockScreen,
                 &VideoSettingWindow::chageLockScreen);
}

void CustomTitleView::chageStudenAnno(bool on)
{
    relaySetting(
        on, VideoSettingWindow::Anno, &RoomState::anno, &VideoSettingWindow::chageStudenAnno);
}

void CustomTitleView::chageStudenhandUp(bool on)
{
    relaySetting(
        on, VideoSettingWindow::HandUp, &RoomState::handUp, &VideoSettingWindow::chageStudenhandUp);
}

// --- recording ---------------------------------------------------------------------------------------------

void CustomTitleView::recordBtnClick()
{
    // With a record under way or paused the click opens a menu to pause, resume or stop. Without
    // one it starts recording, but only while the class runs.
    RoomViewController *room = RoomViewController::shareRoomUI();
    if (!room)
        return;
    RoomManager *manager = RoomManager::shareRoomManager();
    if (m_hasRecord) {
        auto *dropDown = new RecordPauseEndViewController;
        // Decides only the wording of the first row, as it stands when the menu opens.
        const bool recording = room->recordType() == 1;
        dropDown->setResult([bar = QPointer<CustomTitleView>(this)](bool stopRow) {
            RoomViewController *room = RoomViewController::shareRoomUI();
            const int64_t type = room ? room->recordType() : 0;
            // The record type is read again at the moment of choice, so a change made while the
            // menu was open counts. The stop row stops in any case; the other row pauses when the
            // type is 1 and records otherwise.
            STATE state = stopRow     ? RecordState::Stopped
                          : type == 1 ? RecordState::Paused
                                      : RecordState::Recording;
            RoomManager::shareRoomManager()->RoomRecord(state);
            if (bar)
                bar->closeRepordView();
        });
        dropDown->setButtonArrayData(recording ? QStringLiteral("暂停录制")
                                               : QStringLiteral("恢复录制"));
        showRecordPopoverWithController(dropDown);
        return;
    }
    if (room->isStart() == 1)
        manager->RoomRecord(RecordState::Recording);
}

// Kind 0 is dropped when there is no record. A remind time of 0 turns the reminder off, and a
// missing room is treated the same way.
void CustomTitleView::showRecordTipView(int64_t kind)
{
    if (kind == 0 && !m_hasRecord)
        return;
    RoomViewController *room = RoomViewController::shareRoomUI();
    const int32_t interval = room ? room->recordRemindTime() : 0;
    if (interval == 0)
        return;
    auto *reminder = new RecordViewController(interval);
    reminder->setResult([bar = QPointer<CustomTitleView>(this)](const QString &) {
        if (bar)
            bar->closeRepordView();
    });
    showRecordPopoverWithController(reminder);
    reminder->setRecordRedminType(kind);
}

// Closes the earlier pop-over first, so the bar has at most one for recording, whether it holds
// the notice, the menu or the reminder.
void CustomTitleView::showRecordPopoverWithController(QWidget *content)
{
    closeRepordView();
    m_recordPopover = new CustomPopOver;
    m_recordPopover->setBehavior(CustomPopOver::Transient);
    m_recordPopover->setContentViewController(content);
    // Anchored to one pixel in the middle of the record button's lower edge, in the bar's
    // coordinates. The button keeps its geometry while hidden, so the place is right even then.
    const QRect button = m_recordBtn->geometry();
    m_recordPopover->showRelativeToRect(
        QRect(button.center().x(), button.bottom(), 1, 1), this, Qt::BottomEdge);
    m_recordPopover->setContentViewColor(QColor::fromRgbF(0.21875, 0.23046875, 0.2578125, 1));
}

void CustomTitleView::closeRepordView()
{
    if (!m_recordPopover)
        return;
    // The member is cleared before close(), so a second call that close() might set off returns at
    // the check above.
    CustomPopOver *popover = m_recordPopover;
    m_recordPopover = nullptr;
    popover->close();
    // The result block that asks for this runs inside the pop-over's own content.
    popover->deleteLater();
}
