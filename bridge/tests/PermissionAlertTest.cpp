/*
 * Checks how a user learns that camera or microphone access is missing and where the alert leads.
 * The alert tests build or present a QMessageBox, reach its buttons by object name and click or
 * close it, waiting on the event loop where the box has to delete itself. The settings test shows
 * no widget: it passes a desktop name and a faked program search to the command chooser and
 * compares the program and arguments that come back. The main window is a setting shared between
 * calls, so the test that sets it also clears it.
 */
#include "bridge/PermissionAlert.h"
#include "bridge/PrivacySettings.h"
#include "platform/Localized.h"
#include "testsupport/TestWait.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Looks the button up by object name, not by label, so the localized text plays no part. The
// result is null when the alert has no such button, so the test asserts both before using them.
QPushButton *button(QMessageBox *alert, const char *name)
{
    return alert->findChild<QPushButton *>(name);
}

TEST(PermissionAlertTest, ExplainsTheDeviceAndOffersItsSettings)
{
    struct Case
    {
        PermissionDevice device;
        const char *messageKey;
    } cases[] = {{PermissionDevice::Microphone, "author.micphone"},
                 {PermissionDevice::Camera, "author.camera"}};
    for (const Case &c : cases) {
        std::vector<PermissionDevice> opened;
        QMessageBox *alert = PermissionAlert::makeAlert(
            c.device, nullptr, [&](PermissionDevice d) { opened.push_back(d); });
        EXPECT_EQ(alert->text(), Localized::string(c.messageKey));
        ASSERT_NE(button(alert, "settingButton"), nullptr);
        ASSERT_NE(button(alert, "rejectButton"), nullptr);
        EXPECT_EQ(button(alert, "settingButton")->text(), Localized::string("author.btn.setting"));
        EXPECT_EQ(button(alert, "rejectButton")->text(), Localized::string("click.alert.reject"));
        EXPECT_EQ(alert->buttons().first(), button(alert, "settingButton"));

        // QPointer turns null when the alert is destroyed, so the wait below can watch for the
        // deletion without touching a dangling pointer.
        QPointer<QMessageBox> guard(alert);
        alert->show();
        button(alert, "rejectButton")->click();
        EXPECT_TRUE(opened.empty());
        // It deletes itself once closed.
        EXPECT_TRUE(TestWait::until([&] { return guard.isNull(); }));

        // The first alert is gone, so the other button needs a new one. The rejected round left
        // opened empty, so the comparison below also shows that the settings button reports its
        // device exactly once.
        alert = PermissionAlert::makeAlert(
            c.device, nullptr, [&](PermissionDevice d) { opened.push_back(d); });
        guard = alert;
        alert->show();
        button(alert, "settingButton")->click();
        EXPECT_EQ(opened, std::vector<PermissionDevice>{c.device});
        EXPECT_TRUE(TestWait::until([&] { return guard.isNull(); }));
    }
}

QMessageBox *shownAlert()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *alert = qobject_cast<QMessageBox *>(widget);
        // allWidgets() also lists boxes that are hidden, or closed but not yet deleted; these must
        // not count as shown.
        if (alert && alert->isVisible())
            return alert;
    }
    return nullptr;
}

// With a main window the alert is a sheet on it; without any window it stands on its own.
TEST(PermissionAlertTest, PresentsOnTheMainWindowOrAlone)
{
    PermissionAlert::present(PermissionDevice::Camera);
    QMessageBox *alone = shownAlert();
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->parentWidget(), nullptr);
    EXPECT_EQ(alone->text(), Localized::string("author.camera"));
    // Hides this alert, so that the next shownAlert() cannot return it in place of the sheet.
    alone->close();
    QApplication::processEvents();

    QWidget window;
    window.show();
    PermissionAlert::setMainWindow(&window);
    PermissionAlert::present(PermissionDevice::Microphone);
    QMessageBox *sheet = shownAlert();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->parentWidget(), &window);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->text(), Localized::string("author.micphone"));
    sheet->close();
    // window is a local, so the shared setting has to let go of it before the test ends.
    PermissionAlert::setMainWindow(nullptr);
    QApplication::processEvents();
}

TEST(PrivacySettingsTest, PicksTheDesktopsOwnPage)
{
    struct Case
    {
        PermissionDevice device;
        const char *desktop;
        QStringList installed;
        const char *program; // nullptr: no page
        QStringList arguments;
    };
    const QStringList everything{"gnome-control-center", "systemsettings", "pavucontrol"};
    // The desktop counts as well as what is installed: XFCE gets pavucontrol although
    // gnome-control-center is there too, and "ubuntu:GNOME" is treated as GNOME because one of its
    // colon-separated entries matches.
    const Case cases[] = {
        {PermissionDevice::Camera, "GNOME", everything, "gnome-control-center", {"camera"}},
        {PermissionDevice::Microphone,
         "ubuntu:GNOME",
         everything,
         "gnome-control-center",
         {"microphone"}},
        {PermissionDevice::Microphone, "KDE", everything, "systemsettings", {"kcm_pulseaudio"}},
        {PermissionDevice::Camera, "KDE", everything, nullptr, {}},
        {PermissionDevice::Microphone, "XFCE", everything, "pavucontrol", {"--tab=4"}},
        {PermissionDevice::Microphone, "GNOME", {"pavucontrol"}, "pavucontrol", {"--tab=4"}},
        {PermissionDevice::Camera, "GNOME", {"pavucontrol"}, nullptr, {}},
        {PermissionDevice::Microphone, "", {}, nullptr, {}},
        // A desktop whose name only contains another's is not that desktop.
        {PermissionDevice::Camera, "NOTGNOME", everything, nullptr, {}},
    };
    for (const Case &c : cases) {
        // Plays the program search: an installed name gives a full path, any other an empty
        // string. With only pavucontrol installed, the GNOME microphone case falls back to
        // /usr/bin/pavucontrol, while the camera case ends without a page.
        const auto found = PrivacySettings::command(c.device, c.desktop, [&](const QString &name) {
            return c.installed.contains(name) ? "/usr/bin/" + name : QString();
        });
        if (!c.program) {
            EXPECT_FALSE(found.has_value()) << c.desktop;
            continue;
        }
        ASSERT_TRUE(found.has_value()) << c.desktop;
        EXPECT_EQ(found->program, QString("/usr/bin/") + c.program) << c.desktop;
        EXPECT_EQ(found->arguments, c.arguments) << c.desktop;
    }
}

} // namespace
