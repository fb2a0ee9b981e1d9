#pragma once

#include "testsupport/TestWait.h"

#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

// A window manager for a test on an X server: the one already running, or openbox started for
// the test and ended with this object. Windows then stack, get framed and are raised as a user's
// desktop does it.
class X11WindowManager
{
public:
    X11WindowManager() = default;
    ~X11WindowManager()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(TestWait::deadlineMs());
        }
    }
    X11WindowManager(const X11WindowManager &) = delete;
    X11WindowManager &operator=(const X11WindowManager &) = delete;

    // Whether a window manager runs now, starting openbox when none does.
    bool ensureRunning()
    {
        if (runs())
            return true;
        const QString openbox = QStandardPaths::findExecutable("openbox");
        if (openbox.isEmpty())
            return false;
        m_process.start(openbox, {"--sm-disable"});
        return m_process.waitForStarted(TestWait::deadlineMs()) && TestWait::until(runs)
               && managesNewWindows();
    }

    // Whether a window manager has announced itself on the screen.
    static bool runs()
    {
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        bool announced = false;
        if (!xcb_connection_has_error(c)) {
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
            const char *name = "_NET_SUPPORTING_WM_CHECK";
            auto *atom = xcb_intern_atom_reply(
                c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
            if (atom) {
                auto *r = xcb_get_property_reply(
                    c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
                announced = r && xcb_get_property_value_length(r) == 4;
                std::free(r);
            }
            std::free(atom);
        }
        xcb_disconnect(c);
        return announced;
    }

private:
    // A window manager that has just announced itself may still drop a map request: a probe
    // window is mapped, again as needed, until the manager has framed it.
    static bool managesNewWindows()
    {
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return false;
        }
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const xcb_window_t probe = xcb_generate_id(c);
        xcb_create_window(c,
                          XCB_COPY_FROM_PARENT,
                          probe,
                          screen->root,
                          0,
                          0,
                          10,
                          10,
                          0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual,
                          0,
                          nullptr);
        const bool framed = TestWait::until([&] {
            auto *tree = xcb_query_tree_reply(c, xcb_query_tree(c, probe), nullptr);
            const bool reparented = tree && tree->parent != screen->root;
            std::free(tree);
            if (!reparented) {
                xcb_map_window(c, probe);
                xcb_flush(c);
            }
            return reparented;
        });
        xcb_destroy_window(c, probe);
        xcb_disconnect(c);
        return framed;
    }

    QProcess m_process;
};
