#include "platform/NetworkConnect.h"

#include "platform/MainQueue.h"

#include <QFile>
#include <QList>
#include <QNetworkInformation>

#include <atomic>
#include <mutex>

namespace {

// Route flags of the kernel (linux/route.h).
constexpr uint32_t RouteUp = 0x0001;
constexpr uint32_t RouteReject = 0x0200;

struct NetworkBackendSlot
{
    std::mutex mutex;
    std::shared_ptr<NetworkReachability> backend;
};

NetworkBackendSlot &networkBackendSlot()
{
    static NetworkBackendSlot slot;
    return slot;
}

// Qt's network information is an object of the main thread. What it says is copied into these
// atomics on the main thread, so that a caller on any thread reads a settled value.
constexpr int NotLoaded = -2;
constexpr int NoNetworkInformation = -1;
std::atomic<int> g_reachability{NotLoaded};
std::atomic<bool> g_behindCaptivePortal{false};
std::atomic<bool> g_loadQueued{false};

// Main thread only.
void loadNetworkInformation()
{
    if (g_reachability.load() != NotLoaded)
        return;
    using Info = QNetworkInformation;
    if (!Info::instance()) {
        // The default backend on Linux needs NetworkManager; any backend that knows about
        // reachability will do when it is not running.
        if (!Info::loadDefaultBackend())
            Info::loadBackendByFeatures(Info::Feature::Reachability);
    }
    Info *info = Info::instance();
    if (!info || !info->supports(Info::Feature::Reachability)) {
        g_reachability = NoNetworkInformation;
        return;
    }
    QObject::connect(info, &Info::reachabilityChanged, info, [](Info::Reachability reachability) {
        g_reachability = static_cast<int>(reachability);
    });
    if (info->supports(Info::Feature::CaptivePortal)) {
        QObject::connect(info, &Info::isBehindCaptivePortalChanged, info, [](bool behind) {
            g_behindCaptivePortal = behind;
        });
        g_behindCaptivePortal = info->isBehindCaptivePortal();
    }
    g_reachability = static_cast<int>(info->reachability());
}

void ensureNetworkInformation()
{
    if (g_reachability.load() != NotLoaded)
        return;
    if (MainQueue::isMainThread())
        loadNetworkInformation();
    else if (!g_loadQueued.exchange(true))
        MainQueue::async(loadNetworkInformation); // until then the route tables answer
}

std::optional<QByteArray> readTable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The kernel's tables report a size of 0, so read to the end rather than by size.
    return file.readAll();
}

} // namespace

bool NetworkConnect::isConnectionAvailable()
{
    const std::optional<uint32_t> flags = backend()->reachabilityFlags();
    if (!flags)
        return false;
    return (*flags & NetworkReachability::Reachable)
           && !(*flags & NetworkReachability::ConnectionRequired);
}

void NetworkConnect::setBackend(std::shared_ptr<NetworkReachability> backend)
{
    NetworkBackendSlot &slot = networkBackendSlot();
    std::lock_guard lock(slot.mutex);
    slot.backend = std::move(backend);
}

std::shared_ptr<NetworkReachability> NetworkConnect::backend()
{
    NetworkBackendSlot &slot = networkBackendSlot();
    std::lock_guard lock(slot.mutex);
    if (!slot.backend)
        slot.backend = std::make_shared<SystemNetworkReachability>();
    return slot.backend;
}

SystemNetworkReachability::SystemNetworkReachability(const QString &ipv4RouteTable,
                                                     const QString &ipv6RouteTable)
    : m_ipv4RouteTable(ipv4RouteTable)
    , m_ipv6RouteTable(ipv6RouteTable)
{}

std::optional<uint32_t> SystemNetworkReachability::reachabilityFlags()
{
    using Reachability = QNetworkInformation::Reachability;
    ensureNetworkInformation();
    switch (g_reachability.load()) {
    case static_cast<int>(Reachability::Online):
    case static_cast<int>(Reachability::Site):
        // Site: a default route exists but the internet check failed, which is still a path.
        return Reachable | (g_behindCaptivePortal.load() ? ConnectionRequired : 0u);
    case static_cast<int>(Reachability::Local):
    case static_cast<int>(Reachability::Disconnected):
        return 0u;
    default:
        // Not loaded yet, no backend, or the backend has not made up its mind.
        return routeTableFlags(m_ipv4RouteTable, m_ipv6RouteTable);
    }
}

std::optional<uint32_t> SystemNetworkReachability::routeTableFlags(const QString &ipv4RouteTable,
                                                                   const QString &ipv6RouteTable)
{
    const std::optional<QByteArray> ipv4 = readTable(ipv4RouteTable);
    const std::optional<QByteArray> ipv6 = readTable(ipv6RouteTable);
    if (!ipv4 && !ipv6)
        return std::nullopt;
    const bool found
        = (ipv4 && DefaultRoute::inIpv4Table(*ipv4)) || (ipv6 && DefaultRoute::inIpv6Table(*ipv6));
    return found ? uint32_t(Reachable) : 0u;
}

namespace DefaultRoute {

namespace {

bool usable(uint32_t flags, const QByteArray &interface)
{
    return (flags & RouteUp) && !(flags & RouteReject) && interface != "lo";
}

bool allZero(const QByteArray &hex)
{
    return !hex.isEmpty() && hex.count('0') == hex.size();
}

} // namespace

bool inIpv4Table(const QByteArray &table)
{
    // Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT, in hexadecimal;
    // the first line names the columns and parses as no route.
    for (const QByteArray &line : table.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 8)
            continue;
        bool flagsOk = false;
        const uint32_t flags = fields[3].toUInt(&flagsOk, 16);
        if (flagsOk && allZero(fields[1]) && allZero(fields[7]) && usable(flags, fields[0]))
            return true;
    }
    return false;
}

bool inIpv6Table(const QByteArray &table)
{
    // Destination, prefix length, source, prefix length, next hop, metric, reference count, use,
    // flags, interface.
    for (const QByteArray &line : table.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 10)
            continue;
        bool flagsOk = false;
        const uint32_t flags = fields[8].toUInt(&flagsOk, 16);
        if (flagsOk && fields[0].size() == 32 && allZero(fields[0]) && allZero(fields[1])
            && usable(flags, fields[9]))
            return true;
    }
    return false;
}

} // namespace DefaultRoute
