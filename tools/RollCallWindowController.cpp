/*
 * Lets the teacher pick a duration and then asks the model to begin the roll call. The click
 * handlers go through chooseDuration(), which stores the seconds in the model, repaints the three
 * buttons and re-evaluates the start button. startButtonClick() turns the model's result code into
 * either a toast or a close followed by the completion block. m_rollCallContinue links that path
 * to closeEvent(), so it has to be set before the window closes.
 */
#include "tools/RollCallWindowController.h"

#include "platform/Localized.h"
#include "tools/ToolBoxDataManager.h"
#include "ui/CustomButton.h"
#include "ui/TitleBar.h"
#include "ui/Toast.h"

#include <QCloseEvent>

namespace {

const QColor DurationGrey(79, 84, 102);
const QColor ChosenBlue(47, 154, 255);
const QColor DisabledText(120, 123, 128);
const QColor DisabledFill(71, 75, 89);

constexpr int StartTop = TitleBar::StripHeight;
constexpr int DurationSide = 60;

// The buttons share a row. With left edges 60, 150 and 240 and a side of 60, the gaps are 30 and
// 60 pixels stay free at both ends of the 360 wide content.
CustomButton *durationButton(QWidget *parent, const char *name, const QString &caption, int x)
{
    auto *button = new CustomButton(parent);
    button->setObjectName(name);
    button->setGeometry(x, 30 + StartTop, DurationSide, DurationSide);
    button->setBorderWidth(0);
    button->setBackgroundColor(DurationGrey);
    button->setTextAlignment(Qt::AlignCenter);
    // Half the side, 30, rounds the 60 pixel square into a circle.
    button->setCornerRadius(DurationSide / 2);
    button->setTextString(caption);
    return button;
}

} // namespace

RollCallWindowController::RollCallWindowController(const QString &nibName, QWidget *parent)
    : ToolWindow(nibName, ContentSize, parent)
{
    m_tenSButton = durationButton(this, "tenSButton", QStringLiteral("10秒"), 60);
    m_twentySButton = durationButton(this, "twentySButton", QStringLiteral("20秒"), 150);
    m_thirtySButton = durationButton(this, "thirtySButton", QStringLiteral("30秒"), 240);

    m_startButton = new CustomButton(this);
    m_startButton->setObjectName("startButton");
    m_startButton->setGeometry(110, 125 + StartTop, 140, 36);
    m_startButton->setBorderWidth(0);
    m_startButton->setTextAlignment(Qt::AlignCenter);
    m_startButton->loadEnableTextColor(Qt::white, DisabledText);
    m_startButton->loadEnableBgColor(ChosenBlue, DisabledFill);
    m_startButton->setTextString(Localized::string(QStringLiteral("开始点名")));

    connect(m_tenSButton, &QAbstractButton::clicked, this, [this] { tenSButtonClick(); });
    connect(m_twentySButton, &QAbstractButton::clicked, this, [this] { twentySButtonClick(); });
    connect(m_thirtySButton, &QAbstractButton::clicked, this, [this] { thirtySButtonClick(); });
    connect(m_startButton, &QAbstractButton::clicked, this, [this] { startButtonClick(); });

    // The model, and with it the snapshot of the class's students, is made as the window opens.
    updateStartButtonState();
    TitleBar::resetTitleBarWithTitle(this, Localized::string(QStringLiteral("点名")));
}

RollCallWindowController::~RollCallWindowController() = default;

// Made on the first call, which comes from the constructor through updateStartButtonState(). Later
// calls return the same object, so the duration chosen here is the one the completion block
// receives.
std::shared_ptr<RollCallDataModel> RollCallWindowController::dataModel()
{
    if (!m_dataModel)
        m_dataModel = std::make_shared<RollCallDataModel>();
    return m_dataModel;
}

void RollCallWindowController::updateStartButtonState()
{
    // A duration of 0 means nothing is chosen yet; startButtonClick() makes the same test.
    const bool enabled = dataModel()->duration() != 0;
    m_startButton->setTextEnable(enabled);
    m_startButton->setTextString(m_startButton->text());
    m_startButton->updateLayer();
}

// The duration is stored first because updateStartButtonState() reads it back. A click on the
// middle button stores 20, paints that one blue and the other two grey, then enables the start
// button.
void RollCallWindowController::chooseDuration(int32_t seconds, CustomButton *chosen)
{
    dataModel()->setDuration(seconds);
    for (CustomButton *button :
         {m_tenSButton.data(), m_twentySButton.data(), m_thirtySButton.data()}) {
        button->setBackgroundColor(button == chosen ? ChosenBlue : DurationGrey);
        button->updateLayer();
    }
    updateStartButtonState();
}

void RollCallWindowController::tenSButtonClick()
{
    chooseDuration(10, m_tenSButton);
}

void RollCallWindowController::twentySButtonClick()
{
    chooseDuration(20, m_twentySButton);
}

void RollCallWindowController::thirtySButtonClick()
{
    chooseDuration(30, m_thirtySButton);
}

void RollCallWindowController::startButtonClick()
{
    // This method is public, so it checks the duration itself instead of relying on how the button
    // looks.
    if (dataModel()->duration() == 0)
        return;
    // Only 0 means started. After any other code the window stays open with its duration, so the
    // teacher can press start again.
    switch (dataModel()->startRollCall()) {
    case 0:
        // close() runs closeEvent() before it returns. Were the flag set later, closeEvent() would
        // clear the store's rollCallStart although the roll call is running.
        m_rollCallContinue = true;
        close();
        if (m_complete)
            m_complete(dataModel());
        return;
    case 1:
        showToastWindow(Localized::string(QStringLiteral("点名操作正在进行，请结束后再发起!")));
        return;
    case 2:
        showToastWindow(Localized::string(QStringLiteral("两次点名间隔不少于1分钟")));
        return;
    case 3:
        showToastWindow(Localized::string(QStringLiteral("点名失败!")));
        return;
    default:
        showToastWindow(QString());
        return;
    }
}

void RollCallWindowController::showToastWindow(const QString &text)
{
    // Centred on the screen, as the program's short notices are.
    Toast::shared()->showText(text);
}

void RollCallWindowController::closeEvent(QCloseEvent *event)
{
    // Closed without a started roll call: the teacher's roll call ends here. After a start the
    // flag stays set for the progress window.
    if (!m_closed && !m_rollCallContinue)
        ToolBoxDataManager::sharedInstance()->setRollCallStart(false);
    // A repeated close event then skips the reset above and leaves the store's flag as it is.
    m_closed = true;
    ToolWindow::closeEvent(event);
}
