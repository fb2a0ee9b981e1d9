#pragma once

#include "tools/RollCallDataModel.h"
#include "ui/ToolWindow.h"
#include "ui/VxCircleProgressView.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <memory>

class CustomButton;

// The dialog that tells a student the roll call was missed: the message and a confirm button
// that closes it.
class RollCallFailWindowController : public ToolWindow
{
    Q_OBJECT
public:
    RollCallFailWindowController(const QString &nibName,
                                 const QString &text,
                                 QWidget *parent = nullptr);

    QLabel *remindLabel() const { return m_remindLabel; }
    CustomButton *sureButton() const { return m_sureButton; }
    void sureButtonClick() { close(); }

private:
    QString m_textStr;
    QPointer<QLabel> m_remindLabel;
    QPointer<CustomButton> m_sureButton;
};

// The student's sign-in window: a ring fills over the roll call while the clock counts from the
// duration down to 00:01; the sign-in button answers the roll call once. Signing in or running
// out of time ends the student's roll call (the tool store's stuRollCalling); running out of time
// closes the window and shows the missed dialog. Closing the window by hand changes nothing: the
// count-down goes on unseen and ends in the missed dialog.
class RollCallStuWindowController : public ToolWindow
{
    Q_OBJECT
public:
    static constexpr QSize ContentSize{300, 300};

    RollCallStuWindowController(const QString &nibName,
                                std::shared_ptr<RollCallDataModel> model,
                                QWidget *parent = nullptr);
    ~RollCallStuWindowController() override;

    void signButtonClick();
    // Closes the missed dialog.
    void clearSubwindows();
    // One second of the sign-in time: "%.2d:%.2d" down to 00:01, then the roll call is missed.
    void tick();
    bool counting() const { return m_timer.isActive(); }
    int32_t remaining() const { return m_currentCount; }

    CustomButton *signInButton() const { return m_signButton; }
    QLabel *progressLabel() const { return m_progressLabel; }
    VxCircleProgressView *proView() const { return m_proView; }
    RollCallFailWindowController *failWindow() const { return m_failWc; }

protected:
    // Closing, by hand or at the end, stops the ring's fill: nothing shows it any more. The
    // count-down itself goes on until signed in or missed.
    void closeEvent(QCloseEvent *event) override;

private:
    void updateProgress();

    std::shared_ptr<RollCallDataModel> m_dataModel;
    int32_t m_currentCount = 0;
    QTimer m_timer;
    QPointer<QWidget> m_progressView;
    QPointer<QLabel> m_progressLabel;
    QPointer<CustomButton> m_signButton;
    QPointer<VxCircleProgressView> m_proView;
    QPointer<RollCallFailWindowController> m_failWc;
};
