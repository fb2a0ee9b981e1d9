#pragma once

#include "frameworks/libPramoxOSX/include/DocRecords.h"

#include <string>

// Receiver of the media-file events (the playback view); every method defaults to doing nothing.
// Called on the main thread, inside the heart beat.
class lodDelegate
{
public:
    virtual ~lodDelegate() = default;

    virtual void OnLodJoinConfirm(bool /*success*/) {}
    virtual void OnLodFailed(const std::string & /*error*/) {}
    virtual void OnLodStart(LiveodItem * /*item*/) {}
    virtual void OnLodSkip(LiveodItem * /*item*/) {}
    virtual void OnLodPause(LiveodItem * /*item*/) {}
    virtual void OnLodStop(LiveodItem * /*item*/) {}
    virtual void OnLodPlaying(LiveodItem * /*item*/) {}
    virtual void OnLodResourceAdd(LiveodItem * /*item*/) {}
    virtual void OnLodResourceRemove(const std::string & /*id*/) {}
};
