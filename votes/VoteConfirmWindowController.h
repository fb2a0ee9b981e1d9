#pragma once

#include "ui/CustomButton.h"
#include "ui/WindowController.h"

#include <QLabel>
#include <QPointer>

#include <cstdint>
#include <functional>

// The two-button confirmations of the vote windows: a message, a first (blue) and a second (grey)
// button. Each button answers at most once: the first click runs the answer and closes the
// window, and a second click that reaches the window before it is gone does nothing. Closing the
// window by hand answers nothing.
class VoteConfirmWindowController : public WindowController
{
    Q_OBJECT
public:
    QLabel *remindLabel() const { return m_remindLabel; }
    // The first and second buttons as the dialog names them.
    CustomButton *firstButton() const { return m_firstButton; }
    CustomButton *secondButton() const { return m_secondButton; }
    bool hasAnswered() const { return m_answered; }

protected:
    struct Look
    {
        QString titleKey;
        QString message;
        QString firstName;
        QString firstTitleKey;
        QString secondName;
        QString secondTitleKey;
    };
    VoteConfirmWindowController(const QString &windowNibName, Look look, QWidget *parent);

    void loadWindow() override;
    void windowDidLoad() override;
    // Runs answer unless the dialog has answered already, then closes the window.
    void answerOnce(const std::function<void()> &answer);

    virtual void firstButtonClicked() = 0;
    virtual void secondButtonClicked() = 0;

private:
    Look m_look;
    QPointer<QLabel> m_remindLabel;
    QPointer<CustomButton> m_firstButton;
    QPointer<CustomButton> m_secondButton;
    bool m_answered = false;
};

// Asks the teacher whether to leave a paper being written: the sure button answers true (leave),
// the cancel button false (stay).
class VoteSaveRemindWindowController : public VoteConfirmWindowController
{
    Q_OBJECT
public:
    explicit VoteSaveRemindWindowController(const QString &windowNibName
                                            = QStringLiteral("VoteSaveRemindWindowController"),
                                            QWidget *parent = nullptr);

    CustomButton *sureButton() const { return firstButton(); }
    CustomButton *cancelButton() const { return secondButton(); }
    const std::function<void(bool)> &exitCallBack() const { return m_exitCallBack; }
    void setExitCallBack(std::function<void(bool)> callBack)
    {
        m_exitCallBack = std::move(callBack);
    }

    void sureButtonClick() { firstButtonClicked(); }
    void cancelButtonClick() { secondButtonClicked(); }

protected:
    void firstButtonClicked() override;
    void secondButtonClicked() override;

private:
    std::function<void(bool)> m_exitCallBack;
};

// Asks the teacher to confirm deleting a paper: the confirm button runs the callback, the cancel
// button only closes.
class VoteDeleteWindowController : public VoteConfirmWindowController
{
    Q_OBJECT
public:
    explicit VoteDeleteWindowController(const QString &windowNibName
                                        = QStringLiteral("VoteDeleteWindowController"),
                                        QWidget *parent = nullptr);

    CustomButton *confirmButton() const { return firstButton(); }
    CustomButton *cancelButton() const { return secondButton(); }
    const std::function<void()> &deleteCallBack() const { return m_deleteCallBack; }
    void setDeleteCallBack(std::function<void()> callBack)
    {
        m_deleteCallBack = std::move(callBack);
    }

    void confirmButtonClick() { firstButtonClicked(); }
    void cancelButtonClick() { secondButtonClicked(); }

protected:
    void firstButtonClicked() override;
    void secondButtonClicked() override;

private:
    std::function<void()> m_deleteCallBack;
};

// Tells the student how many questions are unanswered: the confirm button answers false (submit
// now), the continue button true (go back to answering).
class VoteUnfinishedWindowController : public VoteConfirmWindowController
{
    Q_OBJECT
public:
    VoteUnfinishedWindowController(const QString &windowNibName,
                                   int64_t unFinishCount,
                                   QWidget *parent = nullptr);

    int64_t count() const { return m_count; }
    CustomButton *confirmButton() const { return firstButton(); }
    CustomButton *continueButton() const { return secondButton(); }
    const std::function<void(bool)> &finishCallBack() const { return m_finishCallBack; }
    void setFinishCallBack(std::function<void(bool)> callBack)
    {
        m_finishCallBack = std::move(callBack);
    }

    void confirmButtonClick() { firstButtonClicked(); }
    void continueButtonClick() { secondButtonClicked(); }

    // "还有%d题未答，确认是否需要提交？" with the count.
    static QString remindText(int64_t count);

protected:
    void firstButtonClicked() override;
    void secondButtonClicked() override;

private:
    int64_t m_count = 0;
    std::function<void(bool)> m_finishCallBack;
};
