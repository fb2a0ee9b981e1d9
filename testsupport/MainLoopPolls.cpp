/*
 * Puts a recording function in place of the poll function of GLib's default context, notes the
 * descriptors of each wait and passes the call on. The constructor installs it, nextWait() clears
 * the record and runs the loop until a wait fills it, and the destructor puts the real function
 * back. The state is file-wide, so only one recorder may exist at a time.
 */
#include "testsupport/MainLoopPolls.h"

#include "testsupport/TestWait.h"

#include <QAbstractEventDispatcher>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <optional>

#include <glib.h>

namespace {

GPollFunc g_realPoll = nullptr;
// Without a value, no wait has begun since the reset; an empty vector is a wait on no descriptors.
std::optional<std::vector<int>> g_polled;

gint recordingPoll(GPollFD *fds, guint count, gint timeout)
{
    std::vector<int> polled;
    for (guint i = 0; i < count; ++i)
        polled.push_back(fds[i].fd);
    g_polled = std::move(polled);
    return g_realPoll(fds, count, timeout);
}

} // namespace

MainLoopPolls::MainLoopPolls()
{
    if (!available())
        return;
    GMainContext *context = g_main_context_default();
    g_realPoll = g_main_context_get_poll_func(context);
    g_main_context_set_poll_func(context, recordingPoll);
}

MainLoopPolls::~MainLoopPolls()
{
    // Null when the constructor found no GLib loop and installed nothing.
    if (g_realPoll)
        g_main_context_set_poll_func(g_main_context_default(), g_realPoll);
    g_realPoll = nullptr;
}

bool MainLoopPolls::available()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher && dispatcher->inherits("QEventDispatcherGlib");
}

std::vector<int> MainLoopPolls::nextWait()
{
    g_polled.reset();
    TestWait::until([] { return g_polled.has_value(); });
    return g_polled.value_or(std::vector<int>());
}

int MainLoopPolls::eventCounters(const std::vector<int> &fds)
{
    return int(std::count_if(fds.begin(), fds.end(), [](int fd) {
        // On Linux the link of an event counter reads "anon_inode:[eventfd]".
        return QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd))
            .symLinkTarget()
            .contains(QLatin1String("eventfd"));
    }));
}
