/*
 * Builds a two-button question window from a Look and turns a click into one callback run. The
 * base class lays out the message and buttons in loadWindow and colours them in windowDidLoad,
 * which needs the buttons to exist. Clicks go to two virtual methods, through which the leave,
 * delete and unanswered-questions dialogs choose their answer. They hand it to answerOnce, which
 * holds the shared once-only flag and closes the window.
 */
#include "votes/VoteConfirmWindowController.h"

#include "platform/Localized.h"
#include "ui/TipWindowStyle.h"
#include "ui/TitleBar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The first button is blue and the second grey, whether enabled or not; both titles are white.
void styleDialogButton(CustomButton *button, const QColor &fill)
{
    button->setBorderWidth(0);
    button->setTextAlignment(Qt::AlignHCenter);
    button->loadEnableTextColor(Qt::white, Qt::white);
    button->loadEnableBgColor(fill, fill);
    button->setTextEnable(true);
    button->updateLayer();
}

} // namespace

// Only stores the texts and names. The label and button pointers stay null until loadWindow has
// run, so the accessors return null before that.
VoteConfirmWindowController::VoteConfirmWindowController(const QString &windowNibName,
                                                         Look look,
                                                         QWidget *parent)
    : WindowController(windowNibName, parent)
    , m_look(std::move(look))
{}

// The message takes the spare height through its stretch factor of 1, which keeps the button row
// at the bottom; the stretches at both ends of that row centre the buttons.
void VoteConfirmWindowController::loadWindow()
{
    resize(TipWindowStyle::WindowSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(16);

    m_remindLabel = TipWindowStyle::makeTextLabel(this);
    m_remindLabel->setObjectName(QStringLiteral("remindLabel"));
    // The message is shown as it stands, because the subclasses pass finished text, in one case
    // with a number filled in. The title and the button texts are keys, translated where they are
    // used.
    m_remindLabel->setText(m_look.message);
    layout->addWidget(m_remindLabel, 1);

    auto makeButton = [this](const QString &name, const QString &titleKey) {
        auto *button = new CustomButton(this);
        button->setObjectName(name);
        button->setFixedSize(TipWindowStyle::ButtonSize);
        button->setTextString(Localized::string(titleKey));
        return button;
    };
    m_firstButton = makeButton(m_look.firstName, m_look.firstTitleKey);
    m_secondButton = makeButton(m_look.secondName, m_look.secondTitleKey);
    // The virtual method is looked up at click time, so the subclass's version runs. With this as
    // context, Qt drops the connection when the dialog is destroyed.
    connect(m_firstButton, &QAbstractButton::clicked, this, [this] { firstButtonClicked(); });
    connect(m_secondButton, &QAbstractButton::clicked, this, [this] { secondButtonClicked(); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_firstButton);
    buttons->addSpacing(16);
    buttons->addWidget(m_secondButton);
    buttons->addStretch();
    layout->addLayout(buttons);
}

void VoteConfirmWindowController::windowDidLoad()
{
    TitleBar::resetTitleBarWithTitle(this, Localized::string(m_look.titleKey));
    // The float divisor matters: 47 / 256 in integers would be 0, while 47 / 256.0f gives about
    // 0.18, within the 0 to 1 range that fromRgbF expects.
    styleDialogButton(m_firstButton, QColor::fromRgbF(47 / 256.0f, 154 / 256.0f, 255 / 256.0f));
    styleDialogButton(m_secondButton, QColor::fromRgbF(79 / 256.0f, 84 / 256.0f, 102 / 256.0f));
}

void VoteConfirmWindowController::answerOnce(const std::function<void()> &answer)
{
    if (m_answered)
        return;
    // Set before the answer runs: if the answer spins an event loop, a second click arriving
    // meanwhile already finds the flag and returns.
    m_answered = true;
    // The answer may drop the dialog; close it only while it is still there.
    QPointer<VoteConfirmWindowController> self(this);
    if (answer)
        answer();
    // The QPointer turns null when the dialog is destroyed, so after the answer no member may be
    // touched without this test.
    if (self)
        close();
}

// --- leave a paper --------------------------------------------------------------------------------

VoteSaveRemindWindowController::VoteSaveRemindWindowController(const QString &windowNibName,
                                                               QWidget *parent)
    : VoteConfirmWindowController(
        windowNibName,
        {QStringLiteral("提示"),
         Localized::string(QStringLiteral("试卷尚未保存，确定要离开吗？")),
         QStringLiteral("sureButton"),
         QStringLiteral("确定"),
         QStringLiteral("cancelButton"),
         QStringLiteral("取消")},
        parent)
{}

void VoteSaveRemindWindowController::firstButtonClicked()
{
    // The lambda carries its own copy of the callback, so the function stays alive even if the
    // callback destroys the dialog that stored it.
    answerOnce([callBack = m_exitCallBack] {
        if (callBack)
            callBack(true);
    });
}

void VoteSaveRemindWindowController::secondButtonClicked()
{
    answerOnce([callBack = m_exitCallBack] {
        if (callBack)
            callBack(false);
    });
}

// --- delete a paper -------------------------------------------------------------------------------

VoteDeleteWindowController::VoteDeleteWindowController(const QString &windowNibName,
                                                       QWidget *parent)
    : VoteConfirmWindowController(windowNibName,
                                  {QStringLiteral("warn.title"),
                                   Localized::string(QStringLiteral("确定要删除这份试卷吗？")),
                                   QStringLiteral("confirmButton"),
                                   QStringLiteral("确定"),
                                   QStringLiteral("cancelButton"),
                                   QStringLiteral("取消")},
                                  parent)
{}

void VoteDeleteWindowController::firstButtonClicked()
{
    answerOnce(m_deleteCallBack);
}

// An empty function makes answerOnce skip the call and just close; the caller gets no notice of a
// cancel.
void VoteDeleteWindowController::secondButtonClicked()
{
    answerOnce({});
}

// --- unanswered questions -------------------------------------------------------------------------

VoteUnfinishedWindowController::VoteUnfinishedWindowController(const QString &windowNibName,
                                                               int64_t unFinishCount,
                                                               QWidget *parent)
    : VoteConfirmWindowController(windowNibName,
                                  {QStringLiteral("提示"),
                                   remindText(unFinishCount),
                                   QStringLiteral("confirmButton"),
                                   QStringLiteral("确认提交"),
                                   QStringLiteral("continueButton"),
                                   QStringLiteral("继续答题")},
                                  parent)
    , m_count(unFinishCount)
{}

// Static because the constructor calls it while preparing the base class's arguments, before this
// object's members exist. A count of 3 gives "还有3题未答，确认是否需要提交？".
QString VoteUnfinishedWindowController::remindText(int64_t count)
{
    return QStringLiteral("还有%1题未答，确认是否需要提交？").arg(count);
}

// The flag means "go on answering", so the first button passes false here, the reverse of the
// first button in the leave dialog.
void VoteUnfinishedWindowController::firstButtonClicked()
{
    answerOnce([callBack = m_finishCallBack] {
        if (callBack)
            callBack(false);
    });
}

void VoteUnfinishedWindowController::secondButtonClicked()
{
    answerOnce([callBack = m_finishCallBack] {
        if (callBack)
            callBack(true);
    });
}
