/*
 * Builds the permission warning and puts it on screen. present() picks a parent window, has
 * makeAlert() build the box with PrivacySettings::open behind the settings button, and shows it
 * without blocking, so the user's choice arrives later through the buttonClicked signal. The
 * window given to setMainWindow() is shared state, read at each present().
 */
#include "bridge/PermissionAlert.h"

#include "bridge/PrivacySettings.h"
#include "platform/Localized.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

QPointer<QWidget> &mainWindow()
{
    // QPointer turns null when the window is destroyed, so present() then falls back to the active
    // window instead of using a dangling pointer.
    static QPointer<QWidget> window;
    return window;
}

} // namespace

QMessageBox *
PermissionAlert::makeAlert(PermissionDevice device, QWidget *parent, SettingsOpener openSettings)
{
    auto *alert = new QMessageBox(parent);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setObjectName(device == PermissionDevice::Camera ? "cameraPermissionAlert"
                                                            : "micphonePermissionAlert");
    alert->setIcon(QMessageBox::Warning);
    // Plain text keeps Qt from reading markup into a translated string.
    alert->setTextFormat(Qt::PlainText);
    alert->setText(Localized::string(device == PermissionDevice::Camera ? "author.camera"
                                                                        : "author.micphone"));
    QPushButton *settings
        = alert->addButton(Localized::string("author.btn.setting"), QMessageBox::AcceptRole);
    settings->setObjectName("settingButton");
    QPushButton *reject
        = alert->addButton(Localized::string("click.alert.reject"), QMessageBox::RejectRole);
    reject->setObjectName("rejectButton");
    alert->setDefaultButton(settings);
    alert->setEscapeButton(reject);
    QObject::connect(
        alert,
        &QMessageBox::buttonClicked,
        alert,
        [device, settings, openSettings = std::move(openSettings)](QAbstractButton *clicked) {
            // The reject button's click lands here too, and calling an empty std::function would
            // throw.
            if (clicked == settings && openSettings)
                openSettings(device);
        });
    return alert;
}

void PermissionAlert::present(PermissionDevice device)
{
    QWidget *parent = mainWindow();
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox *alert
        = makeAlert(device, parent, [](PermissionDevice which) { PrivacySettings::open(which); });
    if (parent) {
        alert->setWindowModality(Qt::WindowModal);
        alert->open();
    } else {
        alert->show();
    }
}

void PermissionAlert::setMainWindow(QWidget *window)
{
    mainWindow() = window;
}
