#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

// Where the answer about the network comes from. The default asks the system; tests put in one
// that answers what they script.
class NetworkReachability
{
public:
    // The bits an answer is made of.
    enum Flag : uint32_t {
        // A path to the outside exists.
        Reachable = 0x2,
        // The path exists only once a connection has been brought up (a sign-in page, a link
        // that is dialled on demand): not usable yet.
        ConnectionRequired = 0x4,
    };

    virtual ~NetworkReachability() = default;

    // The flags for a path to any address at this moment; nothing when the system gives no
    // answer. May be called on any thread.
    virtual std::optional<uint32_t> reachabilityFlags() = 0;
};

// Whether the machine has a usable network path now. Asked before anything that needs the
// network (raising a hand, praise, the network check of the device test).
class NetworkConnect
{
public:
    // True when a path exists and needs no connection brought up first; false otherwise and
    // when there is no answer. Answers on the calling thread, from any thread.
    static bool isConnectionAvailable();

    // The source of the answer; nullptr puts the system's back.
    static void setBackend(std::shared_ptr<NetworkReachability> backend);
    static std::shared_ptr<NetworkReachability> backend();
};

// The system's answer: Qt's network information where a backend for it loads, otherwise whether
// the kernel's route tables hold a default route.
class SystemNetworkReachability : public NetworkReachability
{
public:
    explicit SystemNetworkReachability(const QString &ipv4RouteTable = "/proc/net/route",
                                       const QString &ipv6RouteTable = "/proc/net/ipv6_route");

    std::optional<uint32_t> reachabilityFlags() override;

    // Reachable when either table holds a usable default route, 0 when neither does, nothing
    // when neither table can be read.
    static std::optional<uint32_t> routeTableFlags(const QString &ipv4RouteTable,
                                                   const QString &ipv6RouteTable);

private:
    QString m_ipv4RouteTable;
    QString m_ipv6RouteTable;
};

// Reading the kernel's route tables (the text of /proc/net/route and /proc/net/ipv6_route).
// A usable default route covers every address, is up, does not reject, and leaves through an
// interface other than the loopback.
namespace DefaultRoute {

bool inIpv4Table(const QByteArray &table);
bool inIpv6Table(const QByteArray &table);

} // namespace DefaultRoute
