// The fixture every end-to-end flow builds on: the class service and one client process per user,
// each client on an X screen of its own with a window manager, and the ways a user finds the room's
// parts on the screen (the room view, the stage row, the hand button, the share button, a window's
// confirming button).
#pragma once

#include "e2e/AccessibilityTree.h"
#include "e2e/ClassProcesses.h"
#include "e2e/ScreenReading.h"
#include "e2e/StopOnFatalFailure.h"
#include "e2e/XScreen.h"
#include "testsupport/TestWait.h"

#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace ClassFlows {

using ScreenReading::boxOf;
using ScreenReading::showsTestPattern;

// One screen per client, the size of a small laptop's.
inline constexpr QSize ClientScreen(1280, 800);
// The room view lies under the title strip, 16:9, centred, along the window's bottom.
inline constexpr int TitleStrip = 30;
// The room's button colours: the blue of a confirming button, the grey of the others.
inline const QColor Blue(0x2F, 0x9A, 0xFF);
inline const QColor Grey(0x4F, 0x54, 0x66);
// The sharer's tool bar, and the green of the borders that mark what is shared.
inline const QColor ToolBarGrey(0x3C, 0x42, 0x4D);
inline const QColor ShareGreen(0x1F, 0xC4, 0x5A);
// A window of another program on the teacher's desk.
inline const QColor Orange(0xFF, 0x8C, 0x00);

// The annotation pen's default dark red, over the black of a bare desk.
inline int inkPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += qRed(p) >= 0x60 && qRed(p) >= 2 * qGreen(p) + 0x30
                             && qRed(p) >= 2 * qBlue(p) + 0x30
                         ? 1
                         : 0;
        }
    }
    return count;
}

// A raised hand's mark and count are drawn in yellows (thin, so mostly blended with the button).
inline int yellowPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += qRed(p) >= 0x90 && qGreen(p) >= 0x70 && qBlue(p) <= 0x50
                             && qRed(p) - qBlue(p) >= 0x50
                         ? 1
                         : 0;
        }
    }
    return count;
}

inline QRect roomViewOf(const QRect &window)
{
    int height = window.height() - TitleStrip;
    int width = height * 16 / 9;
    if (width > window.width()) {
        width = window.width();
        height = width * 9 / 16;
    }
    return QRect(
        window.x() + (window.width() - width) / 2, window.bottom() + 1 - height, width, height);
}

// The stage row along the top of the room view: tiles W / 7 wide (less the gaps), 16:9, 4 more.
inline QRect stageRowOf(const QRect &roomView)
{
    const int tileWidth = (roomView.width() - 12) / 7;
    // The tiles sit at the bottom of the stage band above the page strip.
    return QRect(roomView.x(), roomView.y(), roomView.width(), tileWidth * 9 / 16 + 4 + 30);
}

class ClassFlow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StopOnFatalFailure::install();
        ASSERT_TRUE(m_folder.isValid());
    }

    void TearDown() override
    {
        if (!HasFailure())
            return;
        // The profiles (the clients' own logs among them) stay for a look.
        m_folder.setAutoRemove(false);
        std::cout << "profiles kept in " << m_folder.path().toStdString() << std::endl;
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString test = QString::fromLatin1(info->name());
        for (const auto &client : m_clients) {
            const QString path = client->screen().saveShot(test + "-" + client->name());
            std::cout << "screen of " << client->name().toStdString() << ": " << path.toStdString()
                      << "\n"
                      << windowsOf(*client).toStdString() << "\n--- output of "
                      << client->name().toStdString() << " ---\n"
                      << client->logs().toStdString() << std::endl;
        }
    }

    // What a failed flow's client had on its screen beside the picture: whether it still runs,
    // its X windows (mapped or not, where) and the windows its tree shows with their buttons, so
    // that a black or empty screen tells whether the client showed nothing, showed it unpainted,
    // or showed it where the flow did not look.
    static QString windowsOf(ClientProcess &client)
    {
        QString text = QStringLiteral("%1 %2\n").arg(
            client.name(), client.running() ? QStringLiteral("runs") : QStringLiteral("has ended"));
        for (const XScreen::Window &window : client.screen().windows()) {
            const QRect &f = window.frame;
            text += QStringLiteral("  X window %1 \"%2\" (%3 %4) %5x%6+%7+%8%9\n")
                        .arg(window.id)
                        .arg(window.title, window.instance, window.type)
                        .arg(f.width())
                        .arg(f.height())
                        .arg(f.x())
                        .arg(f.y())
                        .arg(window.viewable ? QString() : QStringLiteral(" unmapped"));
        }
        if (!client.running())
            return text;
        const QList<AccessibleControl> controls = tree(client).controls();
        for (const AccessibleControl &control : controls) {
            if (control.parent >= 0 && !control.is(AccessibleRoles::Button))
                continue;
            const QRect &e = control.extents;
            text += QStringLiteral("  %1%2 \"%3\" %4x%5+%6+%7\n")
                        .arg(control.parent >= 0 ? QStringLiteral("  ") : QString())
                        .arg(control.role, control.name)
                        .arg(e.width())
                        .arg(e.height())
                        .arg(e.x())
                        .arg(e.y());
        }
        return text;
    }

    // The service, a teacher and `students` students, each on a screen of its own; every client
    // started, none joined yet.
    void startClass(int students)
    {
        m_service = std::make_unique<ClassServiceProcess>(m_folder.path() + "/service");
        m_service->setRunsSite(m_runsSite);
        m_service->setMediaFolder(m_mediaFolder);
        m_service->setHoldsUploads(m_holdsUploads);
        ASSERT_TRUE(m_service->start(students)) << m_service->why().toStdString();
        // The clients publish their widgets on the accessibility bus, where the flows find them.
        QString why;
        ASSERT_TRUE(AccessibilityBus::ensure(&why)) << why.toStdString();
        for (int i = 0; i <= students; ++i) {
            auto screen = std::make_unique<XScreen>();
            ASSERT_TRUE(screen->start(ClientScreen)) << screen->why().toStdString();
            const QString name
                = i == 0 ? QStringLiteral("teacher") : QStringLiteral("student%1").arg(i);
            auto client = std::make_unique<ClientProcess>(name, m_folder.path(), *screen);
            ASSERT_TRUE(client->start(m_service->codeLine(i + 1)));
            m_screens.push_back(std::move(screen));
            m_clients.push_back(std::move(client));
        }
    }

    // The service with room for `students`, and the teacher's client alone on a screen of its own
    // (`size` large), joined with the device check skipped and in the lesson: the students join
    // later (played by peers).
    void startTeacherAlone(int students, QSize size = ClientScreen)
    {
        m_service = std::make_unique<ClassServiceProcess>(m_folder.path() + "/service");
        ASSERT_TRUE(m_service->start(students)) << m_service->why().toStdString();
        QString why;
        ASSERT_TRUE(AccessibilityBus::ensure(&why)) << why.toStdString();
        auto screen = std::make_unique<XScreen>();
        ASSERT_TRUE(screen->start(size)) << screen->why().toStdString();
        m_clients.push_back(std::make_unique<ClientProcess>("teacher", m_folder.path(), *screen));
        m_screens.push_back(std::move(screen));
        ASSERT_TRUE(teacher().start(m_service->codeLine(1)));
        skipDeviceCheck(teacher());
        ASSERT_TRUE(TestWait::until([&] { return teacher().roomWindow().has_value(); }))
            << "the teacher's client shows no room window";
        startLesson();
    }

    ClientProcess &teacher() { return *m_clients.at(0); }
    ClientProcess &student(int n) { return *m_clients.at(n); }
    // The name the class service gives student n.
    static QString studentName(int n) { return QStringLiteral("Student %1").arg(n); }

    // The client's controls as a screen reader reads them.
    static AccessibilityTree tree(ClientProcess &client) { return AccessibilityTree(client.pid()); }

    // Waits for a showing button of this name in the client's tree and presses it with the
    // pointer at the place the tree gives; its place on the screen, or nothing when none came.
    std::optional<QRect> pressButton(ClientProcess &client, const QString &name)
    {
        const std::optional<AccessibleControl> button
            = tree(client).waitFor(AccessibleRoles::Button, name);
        if (!button || button->extents.isEmpty())
            return std::nullopt;
        client.screen().click(button->centre());
        return button->extents;
    }

    // Waits for the device check and skips it with its 跳过 button, pressed once where the X
    // server shows the check: the button read at the same place twice in a row, in a window the
    // client places where the X server has it (a window the window manager has just placed, whose
    // client has not yet heard where, gives its buttons' old places: a press there goes past).
    void skipDeviceCheck(ClientProcess &client)
    {
        std::optional<AccessibleControl> skip;
        QRect last;
        TestWait::until([&] {
            const QList<AccessibleControl> controls = tree(client).controls();
            const auto button = std::find_if(controls.begin(), controls.end(), [](const auto &c) {
                return c.is(AccessibleRoles::Button) && c.name == QStringLiteral("跳过")
                       && !c.extents.isEmpty();
            });
            if (button == controls.end())
                return false;
            int window = button->parent;
            while (window >= 0 && controls[window].parent >= 0)
                window = controls[window].parent;
            if (window < 0)
                return false;
            const QList<XScreen::Window> windows = client.smallWindows();
            const bool shown = std::any_of(windows.begin(), windows.end(), [&](const auto &w) {
                return w.frame == controls[window].extents && w.frame.contains(button->extents);
            });
            if (shown && button->extents == last)
                skip = *button;
            last = button->extents;
            return skip.has_value();
        });
        ASSERT_TRUE(skip) << client.name().toStdString()
                          << ": no device check with a 跳过 button in a shown window";
        client.screen().click(skip->centre());
        ASSERT_TRUE(TestWait::until([&] { return client.smallWindows().isEmpty(); }))
            << client.name().toStdString() << ": the device check stays after 跳过";
    }

    // Waits for a filled rectangle of this colour (a button) inside `area` of the client's screen
    // and clicks its centre; its frame in screen coordinates, or nothing when none came.
    std::optional<QRect> clickRectangle(ClientProcess &client,
                                        QColor colour,
                                        const std::function<QRect()> &area,
                                        QSize least = QSize(40, 16))
    {
        std::optional<QRect> found;
        TestWait::until([&] {
            const QRect where = area();
            if (where.isEmpty())
                return false;
            const QList<QRect> rectangles
                = ScreenReading::rectanglesOf(client.screen().grab(where), colour, least);
            if (rectangles.isEmpty())
                return false;
            found = rectangles.first().translated(where.topLeft());
            return true;
        });
        if (found)
            client.screen().click(found->center());
        return found;
    }

    // The room window's frame, empty while it is not mapped.
    QRect roomFrame(ClientProcess &client)
    {
        const std::optional<XScreen::Window> room = client.roomWindow();
        return room ? room->frame : QRect();
    }
    QRect titleStrip(ClientProcess &client)
    {
        const QRect frame = roomFrame(client);
        return frame.isEmpty() ? QRect() : QRect(frame.topLeft(), QSize(frame.width(), TitleStrip));
    }
    // The first mapped window of the client other than the room window, empty for none.
    QRect smallWindow(ClientProcess &client)
    {
        const QList<XScreen::Window> windows = client.smallWindows();
        return windows.isEmpty() ? QRect() : windows.last().frame;
    }
    // The centre of the hand-raise button (举手, 48 × 64), where the client's tree puts it; a null
    // point when the client shows none.
    QPoint handButton(ClientProcess &client)
    {
        const std::optional<AccessibleControl> button
            = tree(client).waitFor(AccessibleRoles::Button, QStringLiteral("举手"));
        return button && !button->extents.isEmpty() ? button->centre() : QPoint();
    }

    void joinAll()
    {
        for (const auto &client : m_clients)
            skipDeviceCheck(*client);
        for (const auto &client : m_clients)
            ASSERT_TRUE(TestWait::until([&] { return client->roomWindow().has_value(); }))
                << client->name().toStdString() << ": no room window";
    }

    // The teacher's title strip turns its 上课 pill into 下课 at once, and the lesson clock left
    // of it runs once the service has started the class.
    void startLesson()
    {
        const std::optional<AccessibleControl> start
            = tree(teacher()).waitFor(AccessibleRoles::Button, QStringLiteral("上课"));
        ASSERT_TRUE(start && !start->extents.isEmpty())
            << "no 上课 button on the teacher's title strip";
        const QRect pill = start->extents;
        const QRect clock(pill.left() - 130, pill.top(), 120, pill.height());
        const QImage stopped = teacher().screen().grab(clock);
        teacher().screen().click(start->centre());
        ASSERT_TRUE(TestWait::until([&] {
            return tree(teacher()).find(AccessibleRoles::Button, QStringLiteral("下课"))
                   && ScreenReading::changedShare(stopped, teacher().screen().grab(clock)) > 0;
        })) << "the class did not start";
    }

    // The enabled confirming button of a window over the room (确定; 开始共享 on the share
    // chooser), in screen coordinates.
    std::optional<QRect> confirmButton(ClientProcess &client)
    {
        const QList<AccessibleControl> buttons = tree(client).all([](const AccessibleControl &c) {
            return c.role == AccessibleRoles::Button
                   && (c.name == QStringLiteral("确定") || c.name == QStringLiteral("开始共享"))
                   && c.enabled && !c.extents.isEmpty();
        });
        // The topmost window's first: a window below (the student's class report under the class
        // end's notice, say) may hold one too.
        QList<XScreen::Window> windows = client.smallWindows();
        std::reverse(windows.begin(), windows.end());
        for (const XScreen::Window &window : windows) {
            for (const AccessibleControl &button : buttons) {
                if (window.frame.contains(button.extents))
                    return button.extents;
            }
        }
        return std::nullopt;
    }

    // The teacher closes the room window and chooses to end the class for everybody (the first
    // choice of the question, 20 points under its middle, turns 确定 blue), then 确定.
    void endTheClassByClosing()
    {
        const QRect strip = titleStrip(teacher());
        const QPoint close(strip.right() + 1 - 21, strip.top() + TitleStrip / 2);
        std::optional<QRect> quitWindow;
        teacher().screen().click(close);
        // Where the window manager has placed it: the same frame read twice in a row (a click at
        // a frame it is still moving from lands on the room behind).
        QRect last;
        TestWait::until([&] {
            for (const XScreen::Window &window : teacher().smallWindows()) {
                if (window.frame.width() == 360 && window.frame.height() == 190
                    && window.frame == last)
                    quitWindow = window.frame;
                if (window.frame.width() == 360 && window.frame.height() == 190)
                    last = window.frame;
            }
            return quitWindow.has_value();
        });
        ASSERT_TRUE(quitWindow) << "closing the room window asks nothing";
        teacher().screen().click(QPoint(quitWindow->left() + 80, quitWindow->top() + 100));
        ASSERT_TRUE(TestWait::until([this] { return confirmButton(teacher()).has_value(); }))
            << "choosing to end the class leaves 确定 disabled";
        teacher().screen().click(confirmButton(teacher())->center());
    }

    // The stage row's n tiles: W / 7 wide (less the gaps), 2 apart, the row centred.
    QList<QRect> stageTiles(ClientProcess &client, int n)
    {
        const QRect row = stageRowOf(roomView(client));
        const double w = (row.width() - 12) / 7.0;
        const double margin = (row.width() - n * w - (2 * n - 2)) / 2;
        QList<QRect> tiles;
        for (int i = 0; i < n; ++i)
            tiles.append(QRect(int(row.x() + margin + i * (w + 2)), row.y(), int(w), row.height()));
        return tiles;
    }
    bool tileShowsVideo(ClientProcess &client, const QRect &tile)
    {
        return showsTestPattern(client.screen().grab(tile.adjusted(4, 0, -4, 0)), 30);
    }
    // Test-pattern pixels on the stage row outside the given tiles (a doubled picture).
    int videoOutside(ClientProcess &client, const QList<QRect> &tiles)
    {
        const QRect row = stageRowOf(roomView(client));
        QImage image = client.screen().grab(row);
        QPainter painter(&image);
        for (const QRect &tile : tiles)
            painter.fillRect(tile.translated(-row.topLeft()), Qt::black);
        painter.end();
        return ScreenReading::countNear(image, QColor(0, 255, 255), 40)
               + ScreenReading::countNear(image, QColor(255, 0, 255), 40);
    }

    // The whiteboard page shows white over much of the room view; the reconnecting overlay
    // darkens it all.
    bool pageShows(ClientProcess &client)
    {
        const QRect view = roomView(client);
        if (view.isEmpty())
            return false;
        const QImage image = client.screen().grab(view);
        return ScreenReading::countNear(image, Qt::white, 2) > view.width() * view.height() / 5;
    }

    // The student raises a hand with the hand button; the teacher seats the raised hands.
    void raiseHandAndSeat(int n)
    {
        raiseHand(student(n));
        seatRaisedHands({studentName(n)});
    }

    // The teacher opens the raised hands by resting the pointer on the teacher's hand button,
    // reads the list's rows until it names every student in `names` (or `least` of them, where
    // the list's height keeps some out of view), and seats them with 一键上台, the last of the
    // list's buttons.
    void seatRaisedHands(const QStringList &names, int least = -1)
    {
        // The teacher's hand button counts the raised hands in yellow.
        const QRect handArea(handButton(teacher()) - QPoint(24, 32), QSize(48, 64));
        ASSERT_TRUE(TestWait::until([&] {
            return yellowPixels(teacher().screen().grab(handArea)) > 10;
        })) << "the teacher sees no raised hand";
        const QPoint button = handButton(teacher());
        teacher().screen().moveTo(button);
        std::optional<AccessibleControl> seatAll;
        QList<AccessibleControl> rows;
        ASSERT_TRUE(TestWait::until([&] {
            const QList<AccessibleControl> controls = tree(teacher()).controls();
            seatAll.reset();
            rows.clear();
            for (const AccessibleControl &control : controls) {
                if (control.role == AccessibleRoles::Button
                    && control.name == QStringLiteral("一键上台") && !control.extents.isEmpty())
                    seatAll = control;
                if (control.role == AccessibleRoles::ListItem && names.contains(control.name))
                    rows << control;
            }
            return seatAll && rows.size() >= (least < 0 ? names.size() : least);
        })) << "the raised hands' list does not open with a row for each of "
            << names.join(", ").toStdString();
        // Into the list along its right side, by its first row, then down to its last button.
        const QPoint inList(seatAll->extents.right() - 6, rows.first().centre().y());
        teacher().screen().moveTo(inList);
        teacher().screen().click(seatAll->centre());
    }

    // Clicks the hand button once; it shows the hand raised (yellow).
    void raiseHand(ClientProcess &client)
    {
        const QPoint button = handButton(client);
        const QRect handArea(button - QPoint(24, 32), QSize(48, 64));
        const auto raised = [&] { return yellowPixels(client.screen().grab(handArea)) > 10; };
        client.screen().click(button);
        ASSERT_TRUE(TestWait::until(raised))
            << client.name().toStdString() << ": the hand does not go up";
    }

    // The whiteboard page: the largest white area of the room view, in screen coordinates.
    std::optional<QRect> whitePage(ClientProcess &client)
    {
        const QRect view = roomView(client);
        if (view.isEmpty())
            return std::nullopt;
        const QList<QRect> areas = ScreenReading::rectanglesOf(
            client.screen().grab(view), Qt::white, QSize(300, 200), 2);
        std::optional<QRect> best;
        for (const QRect &area : areas) {
            if (!best || area.width() * area.height() > best->width() * best->height())
                best = area.translated(view.topLeft());
        }
        return best;
    }

    // The teacher takes the presenter's seat with 上互动席 on the teacher's own tile; the tile then
    // shows the teacher's camera.
    void takePresenterSeat(int seats = 1)
    {
        const QRect row = stageRowOf(roomView(teacher()));
        std::optional<AccessibleControl> seat;
        ASSERT_TRUE(TestWait::until([&] {
            seat = tree(teacher()).find(AccessibleRoles::Button, QStringLiteral("上互动席"));
            return seat && row.contains(seat->centre());
        })) << "no 上互动席 on the teacher's tile";
        const auto seated
            = [&] { return tileShowsVideo(teacher(), stageTiles(teacher(), seats)[0]); };
        teacher().screen().click(seat->centre());
        ASSERT_TRUE(TestWait::until(seated)) << "the teacher's seat shows no camera after 上互动席";
    }

    // Opens the tool box over the side bar's 工具箱 and presses the tool of this caption in it:
    // the box opens while the pointer enters its button, so the pointer comes in again once the
    // click has made the room window the active one.
    void pressTool(const QString &caption)
    {
        const std::optional<AccessibleControl> box
            = tree(teacher()).waitFor(AccessibleRoles::Button, QStringLiteral("工具箱"));
        ASSERT_TRUE(box && !box->extents.isEmpty()) << "no 工具箱 on the teacher's side bar";
        const QPoint boxButton = box->centre();
        teacher().screen().glide(boxButton);
        teacher().screen().click(boxButton);
        teacher().screen().glide(boxButton + QPoint(box->extents.width(), 0));
        teacher().screen().glide(boxButton);
        const std::optional<AccessibleControl> tool
            = tree(teacher()).waitFor(AccessibleRoles::Button, caption);
        ASSERT_TRUE(tool && !tool->extents.isEmpty())
            << "the tool box shows no " << caption.toStdString();
        // Straight into the box at the tool box button's height, so that it stays open.
        teacher().screen().glide(QPoint(tool->extents.right() + 20, boxButton.y()));
        teacher().screen().glide(tool->centre());
        teacher().screen().click(tool->centre());
    }

    // The teacher opens the mode dialog with the tool box's 协同浏览 and confirms the interactive
    // mode, the dialog's first choice, with its 确定.
    void openCollaborativeMode()
    {
        pressTool(QStringLiteral("协同浏览"));
        ASSERT_FALSE(HasFatalFailure());
        std::optional<QRect> dialogButton;
        ASSERT_TRUE(TestWait::until([&] {
            return (dialogButton = confirmButton(teacher())).has_value();
        })) << "the tool box's 协同浏览 opens no mode dialog";
        teacher().screen().glide(dialogButton->center());
        teacher().screen().click(dialogButton->center());
        ASSERT_TRUE(TestWait::until([&] { return !confirmButton(teacher()).has_value(); }))
            << "the mode dialog stays after 确定";
    }

    // The share button: the second of the side bar's 40-point buttons; the bar (60 × 240) stands
    // 10 from the room view's right edge, centred on it.
    QPoint shareButton(ClientProcess &client)
    {
        const QRect view = roomView(client);
        return QPoint(view.right() + 1 - 10 - 30, view.y() + (view.height() - 240) / 2 + 60);
    }

    // Types `path` into the name field (the lowest text field) of the client's open file dialog,
    // the topmost of its windows, as a hand clicks and types once the field shows it holds the
    // keyboard (keys typed before go to whatever held it, such as the dialog's list of files),
    // and confirms it with Return once the field holds the whole path; the dialog then goes.
    void chooseInFileDialog(ClientProcess &client, const QString &path)
    {
        const QList<XScreen::Window> shown = client.smallWindows();
        ASSERT_FALSE(shown.isEmpty()) << "no file dialog is open";
        const XScreen::Window dialog = shown.last();
        std::optional<AccessibleControl> field;
        ASSERT_TRUE(TestWait::until([&] {
            const QList<AccessibleControl> fields = tree(client).all([&](const auto &c) {
                return c.role == QLatin1String("text") && !c.extents.isEmpty()
                       && dialog.frame.contains(c.centre());
            });
            if (!fields.isEmpty())
                field = *std::max_element(
                    fields.begin(), fields.end(), [](const auto &a, const auto &b) {
                        return a.extents.top() < b.extents.top();
                    });
            return field.has_value();
        })) << "the file dialog shows no name field";
        client.screen().glide(field->centre());
        client.screen().click(field->centre());
        ASSERT_TRUE(TestWait::until([&] {
            const QList<AccessibleControl> fields = tree(client).all([&](const auto &c) {
                return c.role == QLatin1String("text") && c.extents == field->extents;
            });
            return !fields.isEmpty() && fields.first().focused;
        })) << "the file dialog's name field does not take the keyboard when clicked";
        client.screen().type(path);
        ASSERT_TRUE(TestWait::until([&] {
            const QList<AccessibleControl> fields = tree(client).all([&](const auto &c) {
                return c.role == QLatin1String("text") && c.extents == field->extents;
            });
            return !fields.isEmpty() && fields.first().text == path;
        })) << "the file dialog's name field does not show the typed path";
        client.screen().key(QStringLiteral("Return"));
        ASSERT_TRUE(TestWait::until([&] {
            const QList<XScreen::Window> windows = client.smallWindows();
            return std::none_of(
                windows.begin(), windows.end(), [&](const auto &w) { return w.id == dialog.id; });
        })) << "the file dialog stays after the path and Return";
    }

    // Opens the share chooser with the side bar's 桌面共享, pressed once; its frame on the screen.
    QRect openShareChooser()
    {
        QRect chooser;
        if (!pressButton(teacher(), QStringLiteral("桌面共享")))
            return chooser;
        TestWait::until([&] {
            if (confirmButton(teacher()))
                chooser = smallWindow(teacher());
            return !chooser.isEmpty();
        });
        return chooser;
    }

    // The sharer's tool bar along the top of the teacher's screen, while a share runs.
    std::optional<QRect> shareToolBar()
    {
        const QRect top(QPoint(0, 0), QSize(teacher().screen().size().width(), 60));
        const std::optional<QRect> bar = boxOf(teacher().screen().grab(top), ToolBarGrey, 2, 2000);
        return bar && bar->width() > 150 ? bar : std::nullopt;
    }

    // What the student's room shows under the stage: the viewer of a share among the room's
    // greys (the side bar left out).
    QImage studentsViewer()
    {
        const QRect view = roomView(student(1));
        const QRect row = stageRowOf(view);
        return student(1).screen().grab(QRect(
            view.x(), row.bottom() + 40, view.width() - 80, view.bottom() - row.bottom() - 40));
    }

    QRect roomView(ClientProcess &client)
    {
        const std::optional<XScreen::Window> room = client.roomWindow();
        return room ? roomViewOf(room->frame) : QRect();
    }

    // The chat panel's input box, in the colour of its bar.
    static inline const QColor ChatBarGrey{0x32, 0x37, 0x40};

    // The chat panel's input box (320 wide, 70 high, in the panel's bar colour) left of the side
    // bar, in screen coordinates; empty while the panel is not open.
    QRect chatInput(ClientProcess &client)
    {
        const QRect view = roomView(client);
        if (view.isEmpty())
            return {};
        const QRect strip(view.right() + 1 - 10 - 60 - 10 - 320, view.y(), 320, view.height());
        const QList<QRect> boxes = ScreenReading::rectanglesOf(
            client.screen().grab(strip), ChatBarGrey, QSize(300, 50), 2);
        return boxes.isEmpty() ? QRect() : boxes.last().translated(strip.topLeft());
    }

    QTemporaryDir m_folder{QDir::tempPath() + "/orvandale-e2e-XXXXXX"};
    // Whether startClass() runs the site stand-in beside the service (for flows that browse its
    // pages).
    bool m_runsSite = false;
    // The folder of the class's media files startClass() gives the service; none when empty.
    QString m_mediaFolder;
    // Whether startClass() has the service hold document uploads under way.
    bool m_holdsUploads = false;
    std::unique_ptr<ClassServiceProcess> m_service;
    std::vector<std::unique_ptr<XScreen>> m_screens;
    std::vector<std::unique_ptr<ClientProcess>> m_clients;
};

} // namespace ClassFlows
