#pragma once

#include <QList>
#include <QPoint>

#include <cstdlib>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

// The X server's real pointer, moved, pressed and released through XTest as a user's hand would,
// from a connection of its own. Each step waits until the server has taken it.
class X11TestPointer
{
public:
    X11TestPointer()
    {
        m_c = xcb_connect(nullptr, nullptr);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    }
    ~X11TestPointer() { xcb_disconnect(m_c); }
    X11TestPointer(const X11TestPointer &) = delete;
    X11TestPointer &operator=(const X11TestPointer &) = delete;

    // Screen coordinates.
    void moveTo(QPoint at) { fake(XCB_MOTION_NOTIFY, 0, at); }
    void press() { fake(XCB_BUTTON_PRESS, 1); }
    void release() { fake(XCB_BUTTON_RELEASE, 1); }
    void click(QPoint at)
    {
        moveTo(at);
        press();
        release();
    }
    // Pressed at the first point, moved through the others, released at the last.
    void drag(const QList<QPoint> &path)
    {
        moveTo(path.first());
        press();
        for (qsizetype i = 1; i < path.size(); ++i)
            moveTo(path.at(i));
        release();
    }

    // Whether another program holds the pointer: this one cannot take it (when it can, it lets
    // go again at once).
    bool heldByAnotherProgram()
    {
        xcb_grab_pointer_reply_t *reply
            = xcb_grab_pointer_reply(m_c,
                                     xcb_grab_pointer(m_c,
                                                      0,
                                                      m_root,
                                                      0,
                                                      XCB_GRAB_MODE_ASYNC,
                                                      XCB_GRAB_MODE_ASYNC,
                                                      XCB_WINDOW_NONE,
                                                      XCB_CURSOR_NONE,
                                                      XCB_CURRENT_TIME),
                                     nullptr);
        const bool taken = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        if (taken)
            xcb_ungrab_pointer(m_c, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
        return !taken;
    }

private:
    void fake(uint8_t type, uint8_t button, QPoint at = {})
    {
        xcb_test_fake_input(
            m_c, type, button, XCB_CURRENT_TIME, m_root, int16_t(at.x()), int16_t(at.y()), 0);
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = 0;
};
