/*
 * Builds and runs a window of four digit wheels, an auto box and two closing buttons. loadWindow
 * creates and wires the controls; windowDidLoad dereferences them, so it must run second, and it
 * styles them and resets the state. An arrow press goes through turn, which changes m_wheels and
 * then has showDigit redraw that wheel. The time is computed from m_wheels, and the number buttons
 * merely mirror it. Both closing buttons end in finish, which reports the result and closes the
 * window.
 */
#include "votes/VoteAskTimeWindowController.h"

#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "ui/ButtonNames.h"
#include "ui/TitleBar.h"

namespace {

// Channels are divided by 256, not 255, so an argument of 255 gives about 0.996 rather than full
// intensity.
QColor pickerColour(int r, int g, int b)
{
    return QColor::fromRgbF(float(r / 256.0), float(g / 256.0), float(b / 256.0));
}

constexpr int PickerWidth = 360;
constexpr int PickerHeight = 250;
// A digit is 52 wide and the step is 62, which leaves a gap of 10 between neighbouring wheels.
constexpr int DigitWidth = 52;
constexpr int DigitLeft = 56;
constexpr int DigitStep = 62;
// The colon sits between the minutes and the tens of seconds.
constexpr int ColonWidth = 24;
// Below the title strip.
constexpr int Top = TitleBar::StripHeight;

} // namespace

// The time argument is left unnamed because nothing here reads it; windowDidLoad sets the starting
// digits from a default-constructed AnswerTimeWheels.
VoteAskTimeWindowController::VoteAskTimeWindowController(const QString &windowNibName,
                                                         int64_t,
                                                         QWidget *parent)
    : WindowController(windowNibName, parent)
{}

QList<QPixmap> VoteAskTimeWindowController::numImageArray()
{
    QList<QPixmap> images;
    // Pictures are appended in digit order, so the list index equals the digit shown.
    for (int digit = 0; digit < 10; ++digit)
        images.append(ImageCatalogue::imageNamed(QStringLiteral("countdown_%1").arg(digit)));
    return images;
}

// Reads back the "digit" property that showDigit stored on the button, not m_wheels, so it reports
// what is displayed. It gives -1 when the button does not exist, and 0 when the button exists but
// showDigit has not yet run for it.
int64_t VoteAskTimeWindowController::shownDigit(Wheel wheel) const
{
    return m_numButtons[wheel] ? m_numButtons[wheel]->property("digit").toLongLong() : -1;
}

void VoteAskTimeWindowController::loadWindow()
{
    resize(PickerWidth, PickerHeight);
    // A plain QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("VoteAskTimeWindowController { background: #2b2e33; }"));
    using W = VoteEditRules::AnswerTimeWheels;
    // ups, downs and names are all indexed by wheel number, so their order must match the Wheel
    // enum; a swapped entry would make an arrow turn a different wheel.
    const std::array<void (VoteAskTimeWindowController::*)(), 4> ups
        = {&VoteAskTimeWindowController::tenMinUpButtonClick,
           &VoteAskTimeWindowController::minUpButtonClick,
           &VoteAskTimeWindowController::tenSecUpButtonClick,
           &VoteAskTimeWindowController::secUpButtonClick};
    const std::array<void (VoteAskTimeWindowController::*)(), 4> downs
        = {&VoteAskTimeWindowController::tenMinDownButtonClick,
           &VoteAskTimeWindowController::minDownButtonClick,
           &VoteAskTimeWindowController::tenSecDownButtonClick,
           &VoteAskTimeWindowController::secDownButtonClick};
    const char *names[] = {"tenMin", "min", "tenSec", "sec"};
    for (int w = 0; w < W::WheelCount; ++w) {
        // The two seconds wheels are shifted right by the colon's width. The left edges come out
        // at 56, 118, 204 and 266.
        const int x = DigitLeft + w * DigitStep + (w >= W::TenSeconds ? ColonWidth : 0);
        m_upButtons[w] = new CustomButton(QRect(x, Top + 20, DigitWidth, 24), this);
        m_upButtons[w]->setObjectName(QString::fromLatin1(names[w]) + "UpButton");
        m_numButtons[w] = new CustomButton(QRect(x, Top + 48, DigitWidth, 64), this);
        m_numButtons[w]->setObjectName(QString::fromLatin1(names[w]) + "NumButton");
        m_downButtons[w] = new CustomButton(QRect(x, Top + 116, DigitWidth, 24), this);
        m_downButtons[w]->setObjectName(QString::fromLatin1(names[w]) + "DownButton");
        connect(m_upButtons[w], &QAbstractButton::clicked, this, ups[w]);
        connect(m_downButtons[w], &QAbstractButton::clicked, this, downs[w]);
    }
    // The colon starts at 56 + 2 * 62 - 8 = 172 and ends at 196, inside the gap between the
    // minutes wheel, which ends at 170, and the tens of seconds, which start at 204.
    m_colonButton
        = new CustomButton(QRect(DigitLeft + 2 * DigitStep - 8, Top + 48, ColonWidth, 64), this);
    m_colonButton->setObjectName("colonButton");
    // The colon is decoration: mouse events pass through it, so it cannot be pressed.
    m_colonButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Drawn as a button, read as the punctuation between the minutes and the seconds.
    m_colonButton->setAccessibleName(QStringLiteral("冒号"));

    m_autoButton = new CustomButton(QRect(DigitLeft, Top + 155, 20, 20), this);
    m_autoButton->setObjectName("autoButton");
    m_autoLabel = new QLabel(this);
    m_autoLabel->setGeometry(DigitLeft + 26, Top + 154, 200, 22);
    m_autoLabel->setStyleSheet(QStringLiteral("color: white;"));
    // autoButtonClick depends on this: Qt flips the checked state of a checkable button before it
    // emits clicked.
    m_autoButton->setCheckable(true);
    m_noLimitButton = new CustomButton(QRect(PickerWidth / 2 - 150, Top + 196, 130, 32), this);
    m_noLimitButton->setObjectName("noLimitButton");
    m_sureButton = new CustomButton(QRect(PickerWidth / 2 + 20, Top + 196, 130, 32), this);
    m_sureButton->setObjectName("sureButton");
    connect(m_autoButton,
            &QAbstractButton::clicked,
            this,
            &VoteAskTimeWindowController::autoButtonClick);
    connect(m_noLimitButton,
            &QAbstractButton::clicked,
            this,
            &VoteAskTimeWindowController::noLimitButtonClick);
    connect(m_sureButton,
            &QAbstractButton::clicked,
            this,
            &VoteAskTimeWindowController::sureButtonClick);
}

void VoteAskTimeWindowController::windowDidLoad()
{
    TitleBar::resetTitleBarWithTitle(this, Localized::string(QStringLiteral("设置答题时间")));
    const QColor muted = pickerColour(120, 123, 128);
    const QColor grey = pickerColour(71, 75, 89);
    m_sureButton->setBorderWidth(0);
    m_sureButton->setTextAlignment(Qt::AlignHCenter);
    m_sureButton->loadEnableBgColor(pickerColour(47, 154, 255), grey);
    m_sureButton->loadEnableTextColor(Qt::white, muted);
    m_sureButton->setTextEnable(true);
    m_sureButton->setTextString(Localized::string(QStringLiteral("确定")));
    m_noLimitButton->setBorderWidth(0);
    m_noLimitButton->setTextAlignment(Qt::AlignHCenter);
    m_noLimitButton->loadEnableBgColor(pickerColour(79, 84, 102), grey);
    m_noLimitButton->loadEnableTextColor(Qt::white, muted);
    m_noLimitButton->setTextEnable(true);
    m_noLimitButton->setTextString(Localized::string(QStringLiteral("不限时")));
    m_colonButton->setBorderWidth(0);
    m_colonButton->setTitle(QStringLiteral(":"), Qt::white, 36, Qt::AlignHCenter);
    m_autoButton->setBorderWidth(0);
    m_autoLabel->setText(Localized::string(QStringLiteral("时间到自动收卷")));
    // The box's words stand beside it in a label: a screen reader reads them as its name.
    m_autoButton->setAccessibleName(m_autoLabel->text());
    for (int w = 0; w < VoteEditRules::AnswerTimeWheels::WheelCount; ++w) {
        m_numButtons[w]->setBorderWidth(0);
        m_numButtons[w]->setBackgroundColor(Qt::white);
        m_numButtons[w]->setCornerRadius(4);
        // A screen reader says which digit each arrow turns, and which way.
        m_upButtons[w]->setAccessibleName(ButtonNames::clockDigitArrowName(w, true));
        m_downButtons[w]->setAccessibleName(ButtonNames::clockDigitArrowName(w, false));
        // One loop styles both arrows of the wheel; comparing the pointer with the up button picks
        // the glyph.
        for (CustomButton *arrow : {m_upButtons[w].data(), m_downButtons[w].data()}) {
            arrow->setBorderWidth(0);
            arrow->setTitle(arrow == m_upButtons[w] ? QStringLiteral("▲") : QStringLiteral("▼"),
                            Qt::white,
                            14,
                            Qt::AlignHCenter);
        }
    }
    // The wheels are reset before the loop draws them, so the pictures start in step with the
    // stored digits.
    m_wheels = VoteEditRules::AnswerTimeWheels();
    for (int w = 0; w < VoteEditRules::AnswerTimeWheels::WheelCount; ++w)
        showDigit(Wheel(w));
    m_isAuto = false;
    // setChecked does not emit clicked, so autoButtonClick does not run here; m_isAuto and the box
    // picture have to be set by hand alongside it.
    m_autoButton->setChecked(false);
    m_autoButton->loadEnableImage(QStringLiteral("选框1-1"), QStringLiteral("选框1-1"));
    m_autoButton->setImageEnable(true);
}

// Brings one number button in line with its wheel: picture, "digit" property and spoken name. It
// has to be called after each change to m_wheels, or shownDigit and the screen would keep the old
// digit.
void VoteAskTimeWindowController::showDigit(Wheel wheel)
{
    const int64_t digit = m_wheels.digit(wheel);
    CustomButton *button = m_numButtons[wheel];
    const QString name = QStringLiteral("countdown_%1").arg(digit);
    button->loadEnableImage(name, name);
    button->setImageEnable(true);
    button->setProperty("digit", qlonglong(digit));
    // The digit is a picture: a screen reader reads the digit it shows.
    button->setAccessibleName(QString::number(digit));
    button->update();
}

// Redraws just the wheel that was turned. This relies on up and down leaving the other three
// digits alone, with no carry from seconds into minutes.
void VoteAskTimeWindowController::turn(Wheel wheel, bool up)
{
    up ? m_wheels.up(wheel) : m_wheels.down(wheel);
    showDigit(wheel);
}

// Copies the box's new checked state into m_isAuto, the value finish reports, and swaps the
// picture to match.
void VoteAskTimeWindowController::autoButtonClick()
{
    m_isAuto = m_autoButton->isChecked();
    const QString image = m_isAuto ? QStringLiteral("选框4-1") : QStringLiteral("选框1-1");
    m_autoButton->loadEnableImage(image, image);
    m_autoButton->setImageEnable(true);
}

// Common end of both closing buttons. The auto flag is passed on even when there is no limit. The
// callback runs while the window is still open and must not delete it, because close() is called
// on it afterwards. A second call finds an empty callback and just closes.
void VoteAskTimeWindowController::finish(bool noLimit, int64_t seconds)
{
    // At most once: the callback is dropped before it runs.
    const TimeCallBack callBack = std::exchange(m_timeCallBack, nullptr);
    if (callBack)
        callBack(noLimit, m_isAuto, seconds);
    close();
}

// Confirming 05:00 reports 300 seconds with a limit; confirming 00:00 gives the same result as the
// no-limit button.
void VoteAskTimeWindowController::sureButtonClick()
{
    const int64_t seconds = m_wheels.seconds();
    finish(seconds == 0, seconds);
}

// Ignores whatever the wheels show and reports zero seconds.
void VoteAskTimeWindowController::noLimitButtonClick()
{
    finish(true, 0);
}
