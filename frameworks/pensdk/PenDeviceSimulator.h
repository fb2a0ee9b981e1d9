#pragma once

#include "frameworks/pensdk/PenDevice.h"
#include "frameworks/pensdk/PenPoint.h"

// A writing pad played by a test: what it sends reaches the shared manager as a real pad's reports
// would, and the manager delivers them to its delegate on the main thread. Any thread, except
// reset, which belongs to the main thread.
class PenDeviceSimulator
{
public:
    // The manager as at start: no mode, delegate or pads, the default switches, and reports still
    // queued are dropped.
    static void reset();
    // A pad appears on the bus; the manager takes notice in USB mode only.
    static void deviceFound(const PenDevice &device);
    // A state as the pad sends it; a disconnection (4) also drops the connected pad.
    static void deviceState(int state);
    // A sample of the pen.
    static void point(const PenPoint &sample);
};
