// The fixture of a census suite: a class whose windows are opened as their users open them, each
// looked at once it has settled (WindowCensus), the findings reported with the window's name and
// the screen kept.
#pragma once

#include "e2e/ClassFlow.h"
#include "e2e/WindowCensus.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace CensusTaking {

using namespace ClassFlows;
using WindowCensus::Entry;
using WindowCensus::Placement;

class CensusFlow : public ClassFlow
{
protected:
    // A class of this many students, every client past its device check and the lesson started,
    // as most windows are met.
    void enterLesson(int students)
    {
        startClass(students);
        if (HasFatalFailure())
            return;
        joinAll();
        if (HasFatalFailure())
            return;
        startLesson();
    }

    // Every picture name the client's catalogue reported missing so far (its output and logs).
    QSet<QString> missingPictures(ClientProcess &client)
    {
        static const QRegularExpression missing(QStringLiteral(
            R"(\[ImageCatalogue\] (?:no picture named|cannot draw the picture) (.+))"));
        QSet<QString> names;
        const QString profile = m_folder.path() + "/" + client.name();
        QDirIterator files(
            profile, {"*.log", "output.txt"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            auto matches = missing.globalMatch(QString::fromUtf8(file.readAll()));
            while (matches.hasNext())
                names.insert(matches.next().captured(1).trimmed());
        }
        return names;
    }

    // The client's window of this title, once one shows.
    std::optional<XScreen::Window> windowTitled(ClientProcess &client, const QString &title)
    {
        std::optional<XScreen::Window> found;
        TestWait::until([&] {
            for (const XScreen::Window &window : client.smallWindows()) {
                if (window.title == title)
                    found = window;
            }
            return found.has_value();
        });
        return found;
    }

    // The teacher's participant list: a window of its own, 640 wide.
    std::optional<XScreen::Window> participantList()
    {
        for (const XScreen::Window &window : teacher().smallWindows()) {
            if (window.frame.width() == 640 && window.frame.height() >= 400)
                return window;
        }
        return std::nullopt;
    }

    // Opens the teacher's participant list with the side bar's 用户列表; the list once the window
    // manager has placed it (the same frame read twice in a row: a press at a frame it is still
    // moving from lands elsewhere), nothing when none opens.
    std::optional<XScreen::Window> openParticipantList()
    {
        const std::optional<AccessibleControl> users
            = tree(teacher()).waitFor(AccessibleRoles::Button, QStringLiteral("用户列表"));
        if (!users || users->extents.isEmpty())
            return std::nullopt;
        teacher().screen().glide(users->centre());
        teacher().screen().click(users->centre());
        std::optional<XScreen::Window> list;
        QRect last;
        TestWait::until([&] {
            const std::optional<XScreen::Window> now = participantList();
            if (now && now->frame == last)
                list = now;
            last = now ? now->frame : QRect();
            return list.has_value();
        });
        return list;
    }

    // Where the teacher's participant list names this user, once it does.
    std::optional<AccessibleControl> rowNaming(const XScreen::Window &list, const QString &user)
    {
        std::optional<AccessibleControl> name;
        TestWait::until([&] {
            const QList<AccessibleControl> found = tree(teacher()).all(
                [&](const auto &c) { return c.name == user && list.frame.contains(c.centre()); });
            if (!found.isEmpty())
                name = found.first();
            return name.has_value();
        });
        return name;
    }

    // Waits for a window of the client that was not there before (`before`) and has the entry's
    // title (any new one when none of that title comes: the census then reports its title), then
    // checks it.
    void census(ClientProcess &client,
                const Entry &entry,
                const QList<XScreen::Window> &before,
                const QSet<QString> &missingBefore)
    {
        std::optional<XScreen::Window> opened;
        const auto isNew = [&](const XScreen::Window &w) {
            return std::none_of(
                before.begin(), before.end(), [&](const auto &b) { return b.id == w.id; });
        };
        const auto newWindow = [&](bool titled) {
            for (const XScreen::Window &window : client.smallWindows()) {
                if (isNew(window) && (!titled || window.title == entry.title))
                    opened = window;
            }
            return opened.has_value();
        };
        if (entry.title.isEmpty() || !TestWait::until([&] { return newWindow(true); }))
            TestWait::until([&] { return newWindow(false); });
        ASSERT_TRUE(opened) << entry.window.toStdString() << " (" << entry.who.toStdString()
                            << ") does not open";
        checkWindow(client, entry, *opened, missingBefore);
    }

    // Checks a window that shows once its listed buttons are in the tree and its findings stop
    // changing (placed, raised, laid out).
    void checkWindow(ClientProcess &client,
                     const Entry &entry,
                     const XScreen::Window &shown,
                     const QSet<QString> &missingBefore)
    {
        TestWait::until([&] {
            const QList<AccessibleControl> controls = tree(client).controls();
            return std::all_of(entry.buttons.begin(), entry.buttons.end(), [&](const QString &b) {
                return std::any_of(controls.begin(), controls.end(), [&](const auto &c) {
                    return c.is(AccessibleRoles::Button) && c.name == b && !c.extents.isEmpty();
                });
            });
        });
        QStringList last;
        QStringList now;
        TestWait::until([&] {
            XScreen::Window window = shown;
            for (const XScreen::Window &w : client.screen().windows()) {
                if (w.id == shown.id)
                    window = w;
            }
            QStringList missing;
            for (const QString &name : missingPictures(client) - missingBefore)
                missing << name;
            WindowCensus::Seen seen{
                client.screen(), window, client.roomWindow(), tree(client).controls(), missing};
            last = now;
            now = WindowCensus::findings(entry, seen);
            return now.isEmpty() || (now == last && !last.isEmpty());
        });
        m_covered << entry.window + " (" + entry.who + ")";
        for (const QString &finding : now)
            ADD_FAILURE() << finding.toStdString();
        if (!now.isEmpty()) {
            const QString shot
                = client.screen().saveShot("census-" + entry.window + "-" + entry.who);
            std::cout << "screen kept in " << shot.toStdString() << std::endl;
        }
    }

    // Takes the census of the window of the client that `act` opens (on this client or, as a
    // teacher's tool does, on another).
    void censusOf(ClientProcess &client, const Entry &entry, const std::function<void()> &act)
    {
        const QList<XScreen::Window> before = client.smallWindows();
        const QSet<QString> missing = missingPictures(client);
        act();
        if (HasFatalFailure())
            return;
        census(client, entry, before, missing);
    }

    void press(ClientProcess &client, const QString &name)
    {
        const std::optional<QRect> pressed = pressButton(client, name);
        ASSERT_TRUE(pressed) << client.name().toStdString() << ": no button " << name.toStdString();
    }

    // Presses the first enabled button of this name that `belongs` to the window of this title,
    // once one shows.
    void pressButtonWhere(ClientProcess &client,
                          const QString &title,
                          const QString &name,
                          const std::function<bool(const AccessibleControl &)> &belongs)
    {
        std::optional<AccessibleControl> button;
        ASSERT_TRUE(TestWait::until([&] {
            const QList<AccessibleControl> found = tree(client).all([&](const auto &c) {
                return c.is(AccessibleRoles::Button) && c.name == name && c.enabled && belongs(c);
            });
            if (!found.isEmpty())
                button = found.first();
            return button.has_value();
        })) << client.name().toStdString()
            << ": the window " << title.toStdString() << " shows no " << name.toStdString();
        client.screen().glide(button->centre());
        client.screen().click(button->centre());
    }

    // Presses the button of this name inside the window of this title (others may have one of
    // the same name), and waits for that window to go when `closes`.
    void pressIn(ClientProcess &client, const QString &title, const QString &name, bool closes)
    {
        const std::optional<XScreen::Window> window = windowTitled(client, title);
        ASSERT_TRUE(window) << client.name().toStdString() << ": no window " << title.toStdString();
        pressButtonWhere(client, title, name, [&](const AccessibleControl &c) {
            return window->frame.contains(c.centre());
        });
        ASSERT_FALSE(HasFatalFailure());
        if (!closes)
            return;
        ASSERT_TRUE(TestWait::until([&] {
            const QList<XScreen::Window> windows = client.smallWindows();
            return std::none_of(
                windows.begin(), windows.end(), [&](const auto &w) { return w.id == window->id; });
        })) << client.name().toStdString()
            << ": the window " << title.toStdString() << " stays after " << name.toStdString();
    }

    // Closes the window with the close button of its title strip; a window the window manager
    // frames closes with the frame's close, as a user closes it.
    void closeWindow(ClientProcess &client, const QString &title)
    {
        const std::optional<XScreen::Window> window = windowTitled(client, title);
        ASSERT_TRUE(window) << "no window " << title.toStdString() << " to close";
        const QRect strip(window->frame.topLeft(), QSize(window->frame.width(), 40));
        const QList<AccessibleControl> closers = tree(client).all([&](const auto &c) {
            return c.is(AccessibleRoles::Button) && c.name == QStringLiteral("关闭")
                   && c.window == title && strip.contains(c.centre());
        });
        if (!closers.isEmpty()) {
            client.screen().glide(closers.first().centre());
            client.screen().click(closers.first().centre());
        } else {
            client.screen().closeWindow(window->id);
        }
        EXPECT_TRUE(TestWait::until([&] {
            const QList<XScreen::Window> windows = client.smallWindows();
            return std::none_of(
                windows.begin(), windows.end(), [&](const auto &w) { return w.id == window->id; });
        })) << "the window "
            << title.toStdString() << " stays after 关闭";
    }

    // Types `path` into the name field of the file dialog that `open` brings up and confirms it
    // with Return, as a user who knows where the file lies does.
    void chooseFile(const QString &path, const std::function<void()> &open)
    {
        const int windows = int(teacher().smallWindows().size());
        open();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(TestWait::until([&] { return int(teacher().smallWindows().size()) > windows; }))
            << "no file dialog opens";
        chooseInFileDialog(teacher(), path);
    }

    // The client's showing controls of this role inside the window of this title, top to bottom.
    QList<AccessibleControl>
    shownIn(ClientProcess &client, const QString &title, const QString &role)
    {
        const std::optional<XScreen::Window> window = windowTitled(client, title);
        if (!window)
            return {};
        QList<AccessibleControl> found = tree(client).all([&](const AccessibleControl &c) {
            return c.is(role) && c.showing && !c.extents.isEmpty()
                   && window->frame.contains(c.centre());
        });
        std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
            return a.extents.top() < b.extents.top();
        });
        return found;
    }

    // Clicks into a text field as a hand does and types, once the field shows the focus (its
    // pixels change with the text cursor); then waits for the field to hold the text.
    void typeInto(ClientProcess &client, const AccessibleControl &field, const QString &text)
    {
        const QImage before = client.screen().grab(field.extents);
        client.screen().glide(field.centre());
        client.screen().click(field.centre());
        TestWait::until([&] {
            return ScreenReading::changedShare(before, client.screen().grab(field.extents)) > 0;
        });
        client.screen().type(text);
        ASSERT_TRUE(TestWait::until([&] {
            const QList<AccessibleControl> now = tree(client).all(
                [&](const auto &c) { return c.role == field.role && c.extents == field.extents; });
            return !now.isEmpty() && now.first().text.contains(text);
        })) << client.name().toStdString()
            << ": the field at " << field.extents.x() << "," << field.extents.y()
            << " does not show the typed " << text.toStdString();
    }

    // Presses the showing button of this name inside the window of this title; a hidden page of
    // the same window may hold another of the same name.
    void pressShown(ClientProcess &client, const QString &title, const QString &name)
    {
        std::optional<AccessibleControl> button;
        ASSERT_TRUE(TestWait::until([&] {
            for (const AccessibleControl &c : shownIn(client, title, AccessibleRoles::Button)) {
                if (c.name == name && c.enabled)
                    button = c;
            }
            return button.has_value();
        })) << client.name().toStdString()
            << ": the window " << title.toStdString() << " shows no " << name.toStdString();
        client.screen().glide(button->centre());
        client.screen().click(button->centre());
    }

    QStringList m_covered;
};

} // namespace CensusTaking
