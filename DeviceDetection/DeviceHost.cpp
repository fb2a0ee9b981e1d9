/*
 * Keeps one unowned pointer to the host; current() falls back to a static do-nothing host.
 */
#include "DeviceDetection/DeviceHost.h"

namespace {

DeviceHost *installedDeviceHost = nullptr;

} // namespace

DeviceHost &DeviceHost::current()
{
    static DeviceHost fallback;
    return installedDeviceHost ? *installedDeviceHost : fallback;
}

void DeviceHost::setCurrent(DeviceHost *host)
{
    installedDeviceHost = host;
}
