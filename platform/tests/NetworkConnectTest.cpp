/*
 * Checks the answer to whether a network connection is available, from the flags down to the route
 * tables they come from. The upper tests put a scripted backend in place of the system's and look
 * at how its flags are judged and on which thread it is asked. The lower ones need no backend:
 * they feed route tables, from data files or as text, straight to the code that looks for a
 * default route.
 */
#include "TestPaths.h"
#include "platform/NetworkConnect.h"

#include <QFileInfo>
#include <QString>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Gives the same flags at every call and notes the calling thread. No value stands for a backend
// that could not find out, which differs from 0, a clear answer that nothing is reachable.
class ScriptedReachability : public NetworkReachability
{
public:
    explicit ScriptedReachability(std::optional<uint32_t> flags)
        : m_flags(flags)
    {}

    std::optional<uint32_t> reachabilityFlags() override
    {
        askedOn = std::this_thread::get_id();
        return m_flags;
    }

    std::thread::id askedOn;

private:
    std::optional<uint32_t> m_flags;
};

class NetworkConnectTest : public ::testing::Test
{
protected:
    // The backend is shared by the whole process; a null one puts the system's own back, so no
    // later test meets a scripted one.
    void TearDown() override { NetworkConnect::setBackend(nullptr); }
};

QString routeTable(const char *name)
{
    return QStringLiteral(ORV_TEST_DATA_DIR "/routes/") + name;
}

} // namespace

TEST_F(NetworkConnectTest, AvailableOnlyWhenReachableWithoutAConnectionToBringUp)
{
    using R = NetworkReachability;
    // Reachable has to be set and ConnectionRequired has to be clear; other bits are ignored.
    const struct
    {
        const char *what;
        std::optional<uint32_t> flags;
        bool available;
    } cases[] = {
        {"no answer", std::nullopt, false},
        {"network down", 0u, false},
        {"reachable", R::Reachable, true},
        {"needs a connection first", R::Reachable | R::ConnectionRequired, false},
        {"connection without a path", R::ConnectionRequired, false},
        {"other bits do not matter", R::Reachable | 0x10000u, true},
    };
    for (const auto &c : cases) {
        NetworkConnect::setBackend(std::make_shared<ScriptedReachability>(c.flags));
        EXPECT_EQ(NetworkConnect::isConnectionAvailable(), c.available) << c.what;
    }
}

TEST_F(NetworkConnectTest, AnswersOnTheCallingThread)
{
    auto backend = std::make_shared<ScriptedReachability>(NetworkReachability::Reachable);
    NetworkConnect::setBackend(backend);
    std::thread::id worker;
    bool available = false;
    std::thread thread([&] {
        worker = std::this_thread::get_id();
        available = NetworkConnect::isConnectionAvailable();
    });
    // After the join the worker has finished, so its results can be read here without a lock.
    thread.join();
    EXPECT_TRUE(available);
    EXPECT_EQ(backend->askedOn, worker);
}

TEST_F(NetworkConnectTest, SettingNoBackendPutsTheSystemsBack)
{
    NetworkConnect::setBackend(std::make_shared<ScriptedReachability>(std::nullopt));
    NetworkConnect::setBackend(nullptr);
    // The cast succeeds only for the system's own class, so it tells that backend from a scripted
    // one.
    EXPECT_NE(std::dynamic_pointer_cast<SystemNetworkReachability>(NetworkConnect::backend()),
              nullptr);
}

TEST(DefaultRouteTest, RouteTablesAnswerWhetherADefaultRouteLeadsOut)
{
    const uint32_t reachable = NetworkReachability::Reachable;
    // A usable default route in either table is enough. Without one, a single readable table still
    // gives the answer 0, and only when neither can be read is there no value.
    const struct
    {
        const char *ipv4;
        const char *ipv6;
        std::optional<uint32_t> flags;
    } cases[] = {
        {"ipv4-default", "ipv6-loopback-only", reachable},
        {"ipv4-subnet-only", "ipv6-loopback-only", 0u},
        // A machine with only the loopback: no IPv4 routes, and IPv6's rejecting default on lo.
        {"ipv4-loopback-only", "ipv6-loopback-only", 0u},
        // A rejecting default route and one through the loopback lead nowhere.
        {"ipv4-unusable-default", "ipv6-loopback-only", 0u},
        {"ipv4-loopback-only", "ipv6-default", reachable},
        // One table that cannot be read does not hide the other.
        {"missing", "ipv6-default", reachable},
        {"ipv4-default", "missing", reachable},
        {"missing", "ipv6-loopback-only", 0u},
        {"missing", "missing", std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(
            SystemNetworkReachability::routeTableFlags(routeTable(c.ipv4), routeTable(c.ipv6)),
            c.flags)
            << c.ipv4 << " " << c.ipv6;
    }
}

TEST(DefaultRouteTest, MalformedLinesAreNoRoute)
{
    EXPECT_FALSE(DefaultRoute::inIpv4Table(""));
    EXPECT_FALSE(DefaultRoute::inIpv4Table("eth0 00000000 0101A8C0\n"));            // cut short
    EXPECT_FALSE(DefaultRoute::inIpv4Table("eth0 00000000 0 zz 0 0 0 00000000\n")); // bad flags
    // A whole line counts even without a line break at its end. Destination and mask are both
    // zero, which is what makes it a default route.
    EXPECT_TRUE(DefaultRoute::inIpv4Table("eth0 00000000 0101A8C0 0003 0 0 0 00000000"));
    // The ten columns are there, but the addresses have four hex digits where this table writes an
    // IPv6 address with 32.
    EXPECT_FALSE(DefaultRoute::inIpv6Table("0000 00 0000 00 0000 0 0 0 00000003 eth0\n"));
}
