/*
 * Passes the room's modify and remove operations on to the shared RoomManager and returns its
 * answer unchanged; a host that overrides them decides itself whether the room is reached.
 */
#include "whiteboard/DocDrawingViewHost.h"

#include "bridge/RoomManager.h"

bool DocDrawingViewHost::docModifyAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *anno)
{
    return RoomManager::shareRoomManager()->DocModifyAnnotation(docId, pageId, anno);
}

bool DocDrawingViewHost::docRemoveAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *anno)
{
    return RoomManager::shareRoomManager()->DocRemoveAnnotation(docId, pageId, anno);
}

bool DocDrawingViewHost::docRemoveAllAnnotation(uint32_t docId, uint32_t pageId)
{
    return RoomManager::shareRoomManager()->DocRemoveAllAnnotation(docId, pageId);
}
