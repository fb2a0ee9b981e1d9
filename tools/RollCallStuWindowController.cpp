/*
 * Runs the student's side of a roll call on a one-second timer. The constructor builds the window,
 * shows it and starts ring and timer together; then signButtonClick() or tick() ends the
 * count-down, and both stop the timer, clear the tool store's flag and close the window. An active
 * m_timer therefore means that the roll call is still open, which the button and the destructor
 * test. Running out of time also opens the fail window, which is held in m_failWc.
 */
#include "tools/RollCallStuWindowController.h"

#include "platform/Localized.h"
#include "tools/ToolBoxDataManager.h"
#include "ui/CustomButton.h"
#include "ui/TipWindowStyle.h"
#include "ui/TitleBar.h"
#include "ui/Toast.h"
#include "ui/VxCircleProgressView.h"

namespace {

const QColor Blue(47, 154, 255);
// Positions in these windows count from the top edge, title strip included, so the content is
// moved down by the strip's height.
constexpr int SignInTop = TitleBar::StripHeight;

CustomButton *blueButton(QWidget *parent, const char *name, const QString &title)
{
    auto *button = new CustomButton(parent);
    button->setObjectName(name);
    button->setBorderWidth(0);
    button->setBackgroundColor(Blue);
    button->setTextAlignment(Qt::AlignCenter);
    button->setTextString(title);
    return button;
}

} // namespace

RollCallFailWindowController::RollCallFailWindowController(const QString &nibName,
                                                           const QString &text,
                                                           QWidget *parent)
    : ToolWindow(nibName, TipWindowStyle::WindowSize, parent)
    , m_textStr(text)
{
    const QSize size = TipWindowStyle::WindowSize;
    m_remindLabel = TipWindowStyle::makeTextLabel(this);
    m_remindLabel->setObjectName("remindLabel");
    m_remindLabel->setGeometry(20, 16 + SignInTop, size.width() - 40, 64);
    m_remindLabel->setText(m_textStr);
    m_sureButton = blueButton(this, "sureButton", Localized::string(QStringLiteral("确定")));
    m_sureButton->setGeometry((size.width() - TipWindowStyle::ButtonSize.width()) / 2,
                              size.height() - 20 - TipWindowStyle::ButtonSize.height() + SignInTop,
                              TipWindowStyle::ButtonSize.width(),
                              TipWindowStyle::ButtonSize.height());
    connect(m_sureButton, &QAbstractButton::clicked, this, [this] { sureButtonClick(); });
    TitleBar::resetTitleBarWithTitle(this, Localized::string(QStringLiteral("提示")));
}

// Without a model the window makes its own, whose duration is 0: the clock shows 00:00 and the
// first tick, a second later, already ends in the missed dialog.
RollCallStuWindowController::RollCallStuWindowController(const QString &nibName,
                                                         std::shared_ptr<RollCallDataModel> model,
                                                         QWidget *parent)
    : ToolWindow(nibName, ContentSize, parent)
    , m_dataModel(model ? std::move(model) : std::make_shared<RollCallDataModel>())
{
    m_progressView = new QWidget(this);
    m_progressView->setObjectName("progressView");
    m_progressView->setGeometry((ContentSize.width() - 200) / 2, 16 + SignInTop, 200, 200);
    m_progressLabel = new QLabel(m_progressView);
    m_progressLabel->setObjectName("progressLabel");
    m_progressLabel->setAlignment(Qt::AlignCenter);
    m_progressLabel->setGeometry(0, 0, 200, 200);
    m_progressLabel->setStyleSheet(QStringLiteral("color: white; font-size: 40px;"));
    m_signButton = blueButton(this, "signButton", Localized::string(QStringLiteral("签到")));
    m_signButton->setGeometry((ContentSize.width() - 140) / 2, 240 + SignInTop, 140, 36);
    connect(m_signButton, &QAbstractButton::clicked, this, [this] { signButtonClick(); });

    m_currentCount = m_dataModel->duration();
    updateProgress();

    // The ring fills from empty to full over the whole roll call.
    m_proView = new VxCircleProgressView(QRect(4, 4, 192, 192), m_progressView);
    m_proView->setProgressStrokeColor(Blue);
    // A negative duration becomes 0 for the ring; the clock's count needs no such limit to end, as
    // tick() treats anything up to 1 as the last second.
    m_proView->setDuration(std::max(m_dataModel->duration(), 0));
    m_proView->setProgressLineWidth(10);
    // The end of the fill triggers nothing: the timer alone decides when the time is up.
    m_proView->setAnimationStop([] {});
    // The ring was created after the label in the same parent and would otherwise lie on top of
    // the clock.
    m_progressLabel->raise();

    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });

    TitleBar::resetTitleBarWithTitle(this, Localized::string(QStringLiteral("点名")));
    // Nobody else shows this window: it opens over the room window.
    showWindow();
    m_proView->setProgress(1.0, true);
    m_timer.start();
}

RollCallStuWindowController::~RollCallStuWindowController()
{
    // Dropped while it still counts (the connection was lost): this roll call is over for the
    // student, so that the next one opens a window again.
    if (m_timer.isActive())
        ToolBoxDataManager::sharedInstance()->setStuRollCalling(false);
    // The dialog is created without a parent, so it has to be deleted here. The QPointer is null
    // if it has gone already, and deleting null does nothing.
    delete m_failWc;
}

void RollCallStuWindowController::updateProgress()
{
    // Both parts are padded to two digits: 125 seconds give 02:05. Minutes are not carried into
    // hours, so 3600 gives 60:00.
    m_progressLabel->setText(
        QString::asprintf("%.2d:%.2d", m_currentCount / 60, m_currentCount % 60));
}

void RollCallStuWindowController::signButtonClick()
{
    if (!m_timer.isActive())
        return;
    // The count-down ends before the answer is known, so a refused sign-in cannot be tried again
    // from this window.
    m_timer.stop();
    ToolBoxDataManager::sharedInstance()->setStuRollCalling(false);
    // A sign-in the service refuses (the roll call is over, or this student signed in already)
    // is not reported as a success.
    const bool accepted = m_dataModel->stuRollCallAsk();
    Toast::shared()->showText(accepted ? QStringLiteral("签到成功")
                                       : Localized::string(QStringLiteral("签到失败")));
    close();
}

void RollCallStuWindowController::clearSubwindows()
{
    if (m_failWc) {
        m_failWc->close();
        // Deletion waits for the event loop, as the dialog may still be handling an event of its
        // own; the pointer is cleared at once so that a new dialog can take its place.
        m_failWc->deleteLater();
        m_failWc = nullptr;
    }
}

void RollCallStuWindowController::tick()
{
    // The count stops at 1, not 0: a duration of 3 shows 00:03, 00:02 and 00:01, and the third
    // tick ends it, after three full seconds.
    if (m_currentCount > 1) {
        --m_currentCount;
        updateProgress();
        return;
    }
    ToolBoxDataManager::sharedInstance()->setStuRollCalling(false);
    // Closing does not stop the timer, so without this line the next tick would open the dialog
    // again.
    m_timer.stop();
    close();
    clearSubwindows();
    m_failWc = new RollCallFailWindowController(
        QStringLiteral("RollCallFailWindowController"),
        Localized::string(QStringLiteral("您错过了当次点名。下次请注意噢~")));
    m_failWc->showWindow();
}

void RollCallStuWindowController::closeEvent(QCloseEvent *event)
{
    if (m_proView && m_proView->isAnimating())
        m_proView->animationDidStop(false);
    ToolWindow::closeEvent(event);
}
