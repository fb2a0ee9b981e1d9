#pragma once

#include "frameworks/pensdk/PenDevice.h"
#include "frameworks/pensdk/PenPoint.h"

// The device states the manager reports.
enum PenDeviceState : int {
    PenDeviceConnected = 2,
    PenDeviceConnectFailed = 3,
    PenDeviceDisconnected = 4,
    PenDeviceInfoReceived = 7,
    PenDeviceNotFound = 21,
};

// What the pen manager reports, always on the main thread. Each report does nothing unless
// overridden. A delegate that goes away stops being the manager's delegate.
class PenDeviceDelegate
{
public:
    virtual ~PenDeviceDelegate();

    // A pad was found; connecting it is the receiver's choice.
    virtual void penDeviceFound(const PenDevice & /*device*/) {}
    // One of the PenDeviceState codes (or another the pad sends).
    virtual void penDeviceState(int /*state*/) {}
    // A sample as the pad measured it.
    virtual void penRawPoint(PenPoint & /*point*/) {}
    // A sample after smoothing.
    virtual void penOptimizedPoint(PenPoint & /*point*/) {}
};
