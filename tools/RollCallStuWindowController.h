#pragma once

#include "tools/RollCallDataModel.h"
#include "ui/ToolWindow.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <memory>

class QTimer;

// The student's sign-in window. Signing in or running out of time ends the student's roll call
// (the tool store's stuRollCalling); running out of time shows the failure sub-window.
class RollCallStuWindowController : public ToolWindow
{
    Q_OBJECT
public:
    RollCallStuWindowController(const QString &nibName,
                                std::shared_ptr<RollCallDataModel> model,
                                QWidget *parent = nullptr);
    ~RollCallStuWindowController() override;

    void signInButtonClick();
    // Closes the failure sub-window.
    void clearSubwindows();
    QPushButton *signInButton() const { return m_signInButton; }
    QWidget *failWindow() const { return m_failWindow; }
    int32_t remaining() const { return m_remaining; }
    // One second of the sign-in time: "%.2d:%.2d" down to 00:01, then the roll call is missed.
    void tick();
    QLabel *progressLabel() const { return m_label; }
    bool counting() const;

private:
    void updateProgress();

    std::shared_ptr<RollCallDataModel> m_model;
    int32_t m_remaining = 0;
    QTimer *m_timer = nullptr;
    QPointer<QLabel> m_label;
    QPointer<QPushButton> m_signInButton;
    QPointer<QWidget> m_failWindow;
};
