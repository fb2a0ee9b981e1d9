#pragma once

#include "frameworks/libPramoxOSX/include/DocRecords.h"

#include <string>

// Media-file events, delivered inside the client's heart beat. The item stays valid while the
// item is in the room.
class ILodEvent
{
public:
    virtual ~ILodEvent() = default;
    virtual void OnLodJoinConfirm(bool success) = 0;
    virtual void OnLodFailed(const std::string &error) = 0;
    virtual void OnLodStart(LiveodItem *item) = 0;
    virtual void OnLodSkip(LiveodItem *item) = 0;
    virtual void OnLodPause(LiveodItem *item) = 0;
    virtual void OnLodStop(LiveodItem *item) = 0;
    virtual void OnLodPlaying(LiveodItem *item) = 0;
    virtual void OnLodResourceAdd(LiveodItem *item) = 0;
    virtual void OnLodResourceRemove(const std::string &id) = 0;
};
