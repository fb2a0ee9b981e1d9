/*
 * Feeds pads, states and samples into the shared manager's private entry points, so a simulated
 * report takes the same queued path as a real one and reaches the delegate only when the event
 * loop runs.
 */
#include "frameworks/pensdk/PenDeviceSimulator.h"

#include "frameworks/pensdk/PenDeviceManager.h"

void PenDeviceSimulator::reset()
{
    PenDeviceManager::sharedManager()->reset();
}

void PenDeviceSimulator::deviceFound(const PenDevice &device)
{
    PenDeviceManager::sharedManager()->foundDevice(device);
}

void PenDeviceSimulator::deviceState(int state)
{
    PenDeviceManager::sharedManager()->receiveState(state);
}

void PenDeviceSimulator::point(const PenPoint &sample)
{
    PenDeviceManager::sharedManager()->receiveSample(sample);
}

// The manager owns `fd` from here on, and takes the pad only in USB mode.
void PenDeviceSimulator::recordedPad(const PenDevice &device, const PenPadAxes &axes, int fd)
{
    PenDeviceManager::sharedManager()->addRecordedPad(device, axes, fd);
}
