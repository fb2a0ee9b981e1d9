/*
 * Declares the media-file adapter between the library's interface and the facade. Its overrides
 * take the item as a plain pointer and say nothing of who owns it.
 */
#pragma once

#include "frameworks/libPramoxOSX/include/ILodEvent.h"

class RoomManager;

// Forwards the library's media-file events to the facade's media-file receiver.
class ILodEventOSX final : public ILodEvent
{
public:
    explicit ILodEventOSX(RoomManager *manager);

    void OnLodJoinConfirm(bool success) override;
    void OnLodFailed(const std::string &error) override;
    void OnLodStart(LiveodItem *item) override;
    void OnLodSkip(LiveodItem *item) override;
    void OnLodPause(LiveodItem *item) override;
    void OnLodStop(LiveodItem *item) override;
    void OnLodPlaying(LiveodItem *item) override;
    void OnLodResourceAdd(LiveodItem *item) override;
    void OnLodResourceRemove(const std::string &id) override;

private:
    // Used by the handlers without a null check, and not released by this class.
    RoomManager *m_manager;
};
