#pragma once

#include "ui/CustomButton.h"
#include "ui/WindowController.h"

#include <QLabel>
#include <QPointer>
#include <QVariantMap>

#include <functional>

// The new-version prompt shown before the class starts. So far it tells the version and offers to
// skip an update that is not forced; opening the download comes with the version windows.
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
    // Runs the skip block; a forced update cannot be skipped.
    void skipButtonClick();
    CustomButton *skipButton() const { return m_skipButton; }

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    QVariantMap m_versionInfo;
    std::function<void()> m_skipCallBack;
    QPointer<QLabel> m_textLabel;
    QPointer<CustomButton> m_skipButton;
};
