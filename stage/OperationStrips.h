#pragma once

#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "stage/StageGeometry.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The tile operation menu without its widget: which button strip a viewer gets over a tile, the
// image and tooltip of every button in every state, and what a click on each button asks for.
// The menu keeps user ids only; the records it reads are fetched again for every layout and
// every click and are read during the call alone.
//
// Images and tooltips are kept per strip, index = button position; "" is no tooltip. Entries a
// layout does not set keep their last value (a click may have changed them since).
struct OperationStrips
{
    OperationStrips();

    QStringList myOperaArray, myOperaTips;       // own tile of a teacher-side viewer (5 buttons)
    QStringList otherOperaArray, otherOperaTips; // another teacher, presenter is viewer or that one
    QStringList noPreOperaArray,
        noPreOperaTips;                      // another teacher, somebody else or nobody presents
    QStringList stuOperaArray, stuOperaTips; // a student's tile (5 buttons)
    QStringList stuMyOperaArray, stuMyOperaTips; // leave or clear the seat (1 button)
    // The mute-all button shows the last class-wide action; only its clicks change this.
    bool isAllMicClose = false;

    // What a layout or a click reads of the room at that moment.
    struct Context
    {
        // This client's record (the viewer); null before the join.
        const UserInfo *myUser = nullptr;
        // The record of the tile's user, fetched again for this call; null when not in the room.
        const UserInfo *tileUser = nullptr;
        int64_t tileId = 0;
        int64_t presenter = 0;
        // A media file plays: every microphone of the class is off.
        bool mediaPlaying = false;
        // The viewer holds a teacher seat of the current list.
        bool viewerOnRostrum = false;
        bool enablePraise = false;
        // The current seat lists, for the own-seat button.
        QString rostrumIdStr;
        QString askerIdStr;
    };

    // Chooses the strip for the tile and fills its lists; None hides the menu.
    StageGeometry::MenuPanel layout(const Context &context);

    // The microphone button of a record (image, tooltip).
    struct Button
    {
        QString image;
        QString tip;
    };
    static Button micButton(const UserInfo &user, bool mediaPlaying);

    // The images and tooltips of a strip (the like strip has none).
    const QStringList *images(StageGeometry::MenuPanel panel) const;
    const QStringList *tips(StageGeometry::MenuPanel panel) const;

    // What a click asks the operations to do.
    struct Action
    {
        enum Kind {
            MedalToAll,
            OpenAllMic,
            CloseAllMic,
            TakeAllOff,
            SetPresentor, // hand the presenter right to userId, or take it (own id)
            ToggleMic,    // switch userId's microphone
            OffRostrum,
            OffAsker,
            SetAnno,
            CancelAnno,
            Medal,
        };
        Kind kind;
        int64_t userId = 0;
        bool operator==(const Action &) const = default;
    };
    // A click on button `tag` of the strip; updates the lists the click changes.
    std::vector<Action> click(StageGeometry::MenuPanel panel, int tag, const Context &context);

private:
    QStringList *imageList(StageGeometry::MenuPanel panel);
    static void swapMicImage(QStringList &images, int tag);
};

// The library call that switches one user's microphone.
enum class MicCall {
    None,
    Invite,       // RoomInvateUserAudio with cancel false
    CancelInvite, // RoomInvateUserAudio with cancel true
    Open,         // RoomOpenUserAudio
    Close,        // RoomCloseUserAudio
};
// One user's microphone from the menu: nothing without a microphone; by invitation for client
// types 1, 2, 16 and 17, directly otherwise. A classroom device's microphone counts as on by its
// own status bits too.
MicCall micCall(const UserInfo &user);
// One seated student's microphone for mute all (mute) or unmute all: teacher-side users and
// users without an interactive seat are skipped; a classroom device only by invitation and only
// when its device bits show a microphone.
MicCall muteAllCall(const UserInfo &user, bool mute, bool onAsker);
