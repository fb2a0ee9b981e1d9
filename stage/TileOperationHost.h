#pragma once

#include "bridge/RoomUserInfo.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

// What the tile operations, the seat dialogs and the praise receiver ask of the room that owns
// the stage: the room controller implements it and hands it to the menu and the dialogs. Every
// method defaults to doing nothing or answering no, so a part of the stage works (writing the
// seat lists, sending praise) before the room is there.
class TileOperationHost
{
public:
    virtual ~TileOperationHost() = default;

    // Whether the row stage holds a tile of the user on a teacher seat (rostrum) or an
    // interactive seat.
    virtual bool stageHasTile(int64_t /*userId*/, bool /*rostrum*/) const { return false; }
    // The seat coordinator drops the user at once (and closes my microphone and camera when the
    // user is me); the library's echo of the seat lists follows.
    virtual void getoffRostrum(int64_t /*userId*/) {}
    virtual void getoffAsker(int64_t /*userId*/) {}
    // Ends what the presenter ran (the collaborative web mode) after the presenter changed.
    virtual void resetPresentorEndAsBroswer(int64_t /*unused*/) {}
    // Stops and drops the room's one-second stage timer (I left my seat).
    virtual void stopStageTimer() {}
    // The media-file panel plays: every microphone of the class is off.
    virtual bool mediaPlaying() const { return false; }
    // A short notice in the room's prompt strip.
    virtual void showTipsView(const QString & /*text*/) {}
    // The room's participants in display order (each with its copy of the library's record).
    virtual QList<std::shared_ptr<RoomUserInfo>> userListArray() const { return {}; }
};
