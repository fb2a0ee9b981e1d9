#pragma once

#include "ui/CustomButton.h"
#include "ui/WindowController.h"

#include <QLabel>
#include <QPointer>
#include <QVariantMap>

#include <functional>

// The new-version prompt shown before the class starts. It tells the version and offers to skip
// an update that is not forced; it does not open the download.
class UpdateWindowController : public WindowController
{
    Q_OBJECT
public:
    UpdateWindowController(const QString &windowNibName,
                           const QVariantMap &versionInfo,
                           QWidget *parent = nullptr);

    const QVariantMap &versionInfo() const { return m_versionInfo; }
    bool isForce() const { return m_versionInfo.value("isForce").toBool(); }
    void setSkipCallBack(std::function<void()> callback) { m_skipCallBack = std::move(callback); }
    // What the owner wants done when a forced prompt is closed: the program cannot go on.
    void setQuitCallBack(std::function<void()> callback) { m_quitCallBack = std::move(callback); }
    // Runs the skip block, once; a forced update cannot be skipped.
    void skipButtonClick();
    CustomButton *skipButton() const { return m_skipButton; }

protected:
    void loadWindow() override;
    void windowDidLoad() override;
    // Closing the window from its title bar skips a prompt that can be skipped and quits on a
    // forced one: no start is left waiting behind a prompt nobody sees.
    void closeEvent(QCloseEvent *event) override;

private:
    QVariantMap m_versionInfo;
    std::function<void()> m_skipCallBack;
    std::function<void()> m_quitCallBack;
    // The user has answered the prompt: skipped it, or closed a forced one.
    bool m_answered = false;
    QPointer<QLabel> m_textLabel;
    QPointer<CustomButton> m_skipButton;
};
