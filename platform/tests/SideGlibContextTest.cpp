/*
 * Checks that GLib sources attached to a SideGlibContext get dispatched by the running main loop,
 * on the main thread. The parameterised test lets the loop settle, has each case arm one source,
 * then runs the loop until the shared Calls object has counted a callback. Two further tests check
 * that a context with nothing ready is left undispatched, and that destroying the object restores
 * the thread's earlier default context.
 */
#include "platform/SideGlibContext.h"
#include "testsupport/MainThread.h"
#include "testsupport/TestWait.h"

#include <QTimer>

#include <atomic>
#include <functional>
#include <ostream>
#include <thread>

#include <gtest/gtest.h>

#include <glib-unix.h>
#include <glib.h>
#include <unistd.h>

namespace {

// What a source's callback saw: how often it ran, and whether always on the main thread.
struct Calls
{
    std::atomic<int> count{0};
    std::atomic<bool> offMainThread{false};

    void record()
    {
        // The flag is set before the count is raised, so a test that sees the count go up also
        // sees a wrong thread reported.
        if (!onMainThread())
            offMainThread = true;
        ++count;
    }
};

gboolean recordOnce(gpointer data)
{
    static_cast<Calls *>(data)->record();
    return G_SOURCE_REMOVE;
}

gboolean readAndRecord(gint fd, GIOCondition, gpointer data)
{
    // Taking the byte out empties the pipe. The source stays attached, so an unread byte would
    // keep the descriptor readable and run the callback again and again, past the count of 1 that
    // one test waits for.
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(fd, &byte, 1);
    static_cast<Calls *>(data)->record();
    return G_SOURCE_CONTINUE;
}

// Runs the main loop until `beats` beats of a 10 ms timer have gone by.
void mainLoopBeats(int beats)
{
    QTimer beat;
    int seen = 0;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++seen; });
    // Five beats take about 50 ms and thirty about 300 ms.
    beat.start(10);
    ASSERT_TRUE(TestWait::until([&] { return seen >= beats; }));
}

struct Pipe
{
    // If pipe() fails, both entries stay -1, and closing them fails without touching another
    // descriptor.
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe(fds), 0); }
    ~Pipe()
    {
        ::close(fds[0]);
        ::close(fds[1]);
    }
};

struct ReadyCase
{
    // Becomes the suffix of the generated test name, so it must be unique and hold only letters
    // and digits.
    const char *name;
    // Attaches a source to the side context and makes it ready.
    std::function<void(SideGlibContext &, Calls &, Pipe &)> arm;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const ReadyCase &readyCase, std::ostream *out)
{
    *out << readyCase.name;
}

class SideGlibContextReady : public ::testing::TestWithParam<ReadyCase>
{};

} // namespace

TEST_P(SideGlibContextReady, ASourceOfTheThreadsDefaultContextRunsOnTheMainThreadWhenReady)
{
    SideGlibContext side;
    // Two of the cases attach to the thread's default context, so they prove something only if
    // that is the side context.
    ASSERT_EQ(g_main_context_get_thread_default(), side.context());
    Calls calls;
    Pipe pipe;
    // The watcher is asleep on what it was handed before the source comes.
    mainLoopBeats(5);
    GetParam().arm(side, calls, pipe);
    EXPECT_TRUE(TestWait::until([&] { return calls.count > 0; }));
    EXPECT_FALSE(calls.offMainThread);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    SideGlibContextReady,
    ::testing::Values(ReadyCase{"DescriptorWrittenFromAnotherThread",
                                [](SideGlibContext &side, Calls &calls, Pipe &pipe) {
                                    GSource *source = g_unix_fd_source_new(pipe.fds[0], G_IO_IN);
                                    g_source_set_callback(
                                        source, G_SOURCE_FUNC(readAndRecord), &calls, nullptr);
                                    // Attaching gives the context its own reference, so the unref
                                    // below leaves the source alive.
                                    g_source_attach(source, g_main_context_get_thread_default());
                                    ASSERT_EQ(g_source_get_context(source), side.context());
                                    g_source_unref(source);
                                    // Nothing is dispatched before the descriptor is readable.
                                    mainLoopBeats(5);
                                    EXPECT_EQ(calls.count, 0);
                                    // Joining completes the write before the pipe reference can go
                                    // out of scope.
                                    std::thread([&pipe] {
                                        [[maybe_unused]] const ssize_t written
                                            = ::write(pipe.fds[1], "x", 1);
                                    }).join();
                                }},
                      ReadyCase{"TimeoutDue",
                                [](SideGlibContext &, Calls &calls, Pipe &) {
                                    // No descriptor becomes ready here; the dispatch has to come
                                    // from the 30 ms running out.
                                    GSource *source = g_timeout_source_new(30);
                                    g_source_set_callback(source, recordOnce, &calls, nullptr);
                                    g_source_attach(source, g_main_context_get_thread_default());
                                    g_source_unref(source);
                                }},
                      ReadyCase{"IdleAttachedFromAnotherThread",
                                [](SideGlibContext &side, Calls &calls, Pipe &) {
                                    std::thread([&] {
                                        GSource *source = g_idle_source_new();
                                        g_source_set_callback(source, recordOnce, &calls, nullptr);
                                        // The default context is per thread, so this thread has to
                                        // name the side context explicitly.
                                        g_source_attach(source, side.context());
                                        g_source_unref(source);
                                    }).join();
                                }}),
    [](const ::testing::TestParamInfo<ReadyCase> &info) { return std::string(info.param.name); });

TEST(SideGlibContextTest, TheMainLoopsPassesLeaveAContextWithNothingReadyAlone)
{
    SideGlibContext side;
    Calls calls;
    Pipe pipe;
    GSource *source = g_unix_fd_source_new(pipe.fds[0], G_IO_IN);
    g_source_set_callback(source, G_SOURCE_FUNC(readAndRecord), &calls, nullptr);
    g_source_attach(source, side.context());
    // Taking the new source in is a dispatch or two; after that, nothing is ready.
    mainLoopBeats(5);
    // The settling count is not fixed, so the later check compares against this snapshot: if it is
    // 2 here, it must still be 2 thirty beats later.
    const int settled = side.dispatches();
    mainLoopBeats(30);
    EXPECT_EQ(side.dispatches(), settled);
    // It still watches: the descriptor written, the callback runs.
    [[maybe_unused]] const ssize_t written = ::write(pipe.fds[1], "x", 1);
    EXPECT_TRUE(TestWait::until([&] { return calls.count == 1; }));
    // Detaches the source while the pipe and the counter it uses still exist; the unref then drops
    // the reference held since creation.
    g_source_destroy(source);
    g_source_unref(source);
}

TEST(SideGlibContextTest, GoingAwayGivesTheThreadItsEarlierDefaultBack)
{
    // May be null, which is GLib's answer when the thread has no default of its own pushed.
    GMainContext *before = g_main_context_get_thread_default();
    {
        SideGlibContext side;
        EXPECT_NE(g_main_context_get_thread_default(), before);
    }
    EXPECT_EQ(g_main_context_get_thread_default(), before);
}
