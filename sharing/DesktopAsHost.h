#pragma once

#include <QList>

#include <cstdint>

class QWidget;
struct UserInfo;

// What the sharer's tool window asks of the room and the application during a share. The room
// controller answers it. The stage and its tile menus are the room's: the window takes them in as
// widgets and asks the room about them.
class DesktopAsHost
{
public:
    virtual ~DesktopAsHost() = default;
    // The local user's record; nullptr before the room is joined.
    virtual const UserInfo *myUser() const = 0;
    // The number of raised hands the room counts from the hand events.
    virtual int32_t handupNum() const = 0;
    // Students among the participants with a raised hand.
    virtual int64_t raisedStudentHands() const = 0;

    // The room's stage of video tiles, docked in the tool window during a share.
    virtual QWidget *stageView() const = 0;
    // The stage lays its tiles out again where it now is.
    virtual void resetStageView() = 0;
    // Shows or hides the room's stage.
    virtual void setStageHidden(bool hidden) = 0;
    // The stage's tiles on the teacher seats and on the interactive seats, in seat order.
    virtual QList<QWidget *> rostrumTiles() const = 0;
    virtual QList<QWidget *> askTiles() const = 0;
    // The user a stage tile shows, when the class knows that user; 0 otherwise.
    virtual int64_t tileUser(const QWidget *tile) const = 0;

    // The chat panel in its floating window, and back into the room.
    virtual void showAsChatWindow() = 0;
    virtual void hidenAsChatWindow() = 0;
    // The hand-raise panes, made once: the teacher's pane or the other one, inside parent.
    virtual QWidget *makeHandRaisePane(bool teacherPane, QWidget *parent) = 0;

    // The room's tile operation menu, taken into the tool window while the pointer is over a tile.
    virtual QWidget *videoOperaView() const = 0;
    // A tile operation menu of the window's own, inside parent; and that menu made ready for my
    // user with every strip hidden.
    virtual QWidget *makeOperationMenu(QWidget *parent) = 0;
    virtual void resetOperationMenu(QWidget *menu, int64_t myUserId) = 0;
};
