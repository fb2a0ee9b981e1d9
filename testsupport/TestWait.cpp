/*
 * Builds the waits on QTest's, which keep the event loop running.
 */
#include "testsupport/TestWait.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QTest>

#include <cstdlib>

namespace TestWait {

int deadlineMs()
{
    constexpr int base = 60000;
    // Read once, at the first call. A scale of "2.5" gives 150000; one that is unset, unreadable
    // or not positive leaves 60000.
    static const int scaled = [] {
        const QByteArray scale = qgetenv("ORV_TEST_DEADLINE_SCALE");
        bool ok = false;
        const double factor = scale.toDouble(&ok);
        return ok && factor > 0 ? static_cast<int>(base * factor) : base;
    }();
    return scaled;
}

bool until(const std::function<bool()> &condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

void quietFor(int ms)
{
    QTest::qWait(ms);
}

} // namespace TestWait
