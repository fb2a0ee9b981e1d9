#pragma once

#include <cstdint>

class QWidget;
class StageView;
class VideoOperationView;
struct UserInfo;

// What the sharer's tool window asks of the room and the application during a share. The room
// controller answers it.
class DesktopAsHost
{
public:
    virtual ~DesktopAsHost() = default;
    // The local user's record; nullptr before the room is joined.
    virtual const UserInfo *myUser() const = 0;
    // The number of raised hands the room counts from the hand events.
    virtual int32_t handupNum() const = 0;
    // The room's stage of video tiles, docked in the tool window during a share.
    virtual StageView *stageView() const = 0;
    // Shows or hides the room's stage.
    virtual void setStageHidden(bool hidden) = 0;
    // The chat panel in its floating window, and back into the room.
    virtual void showAsChatWindow() = 0;
    virtual void hidenAsChatWindow() = 0;
    // The hand-raise panes, made once: the teacher's pane or the other one, inside parent.
    virtual QWidget *makeHandRaisePane(bool teacherPane, QWidget *parent) = 0;
    // The room's tile operation menu, taken into the tool window while the pointer is over a tile.
    virtual VideoOperationView *videoOperaView() const = 0;
};
