#pragma once

#include "frameworks/pensdk/PenDevice.h"
#include "frameworks/pensdk/PenEvdevPad.h"
#include "frameworks/pensdk/PenPoint.h"

// A writing pad played by a test: what it sends reaches the shared manager as a real pad's reports
// would, and the manager delivers them to its delegate on the main thread. Any thread, except
// reset, which belongs to the main thread.
class PenDeviceSimulator
{
public:
    // The manager as at start, but looking for no pen tablet: no mode, delegate, pads or pad
    // folder, the default switches, and reports still queued are dropped.
    static void reset();
    // A pad appears on the bus; the manager takes notice in USB mode only.
    static void deviceFound(const PenDevice &device);
    // A state as the pad sends it; a disconnection (4) also drops the connected pad.
    static void deviceState(int state);
    // A sample of the pen.
    static void point(const PenPoint &sample);
    // A pen tablet whose evdev events come from fd (struct input_event records, as a node
    // delivers them; the manager owns fd from now on): found like a tablet on the bus, and read
    // on a thread of its own once connected. The end of the data unplugs it.
    static void recordedPad(const PenDevice &device, const PenPadAxes &axes, int fd);
};
