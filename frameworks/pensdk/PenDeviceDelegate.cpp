/*
 * Clears the manager's pointer to a dying delegate, so reports still queued skip it.
 */
#include "frameworks/pensdk/PenDeviceDelegate.h"

#include "frameworks/pensdk/PenDeviceManager.h"

PenDeviceDelegate::~PenDeviceDelegate()
{
    PenDeviceManager::forgetDelegate(this);
}
