#pragma once

#include "bridge/RoomUserInfo.h"

#include <QString>

#include <array>

// What one row of the teacher's participant list shows, element by element, without widgets:
// the pictures, tool tips, texts and visibility of its eighteen positions, decided from the
// entry's library record and what the room says about the participant.
struct UserListElement
{
    QString image;   // picture name; empty: no picture
    QString toolTip; // plain text
    QString text;    // plain text
    bool shown = true;
    bool enabled = true;
};

// What the room says about the row's participant.
struct UserListRowFacts
{
    bool seated = false;       // on a teacher seat or an interactive seat
    bool onAsker = false;      // on an interactive seat
    bool mine = false;         // the local user's own row
    bool presenter = false;    // holds the presenter right
    bool mediaPlaying = false; // a media file plays into the room
};

struct UserListRow
{
    // The row's elements by position (position 14 is not used).
    enum Position {
        DeviceIcon = 0,
        Name = 1,
        HandMark = 2,
        SeatButton = 3,
        StageCount = 4,
        MicrophoneButton = 5,
        CameraButton = 6,
        CountIcon = 7,
        CountText = 8,
        OnlineTime = 9,
        PrivateChatButton = 10,
        AnnotationButton = 11,
        ChatButton = 12,
        EjectButton = 13,
        Unused = 14,
        TakeMedalButton = 15,
        GiveMedalButton = 16,
        StudentMark = 17,
        PositionCount = 18
    };

    std::array<UserListElement, PositionCount> elements;
    // The cell's background colour as six hex digits; empty: clear.
    QString background;

    const UserListElement &at(Position position) const { return elements[position]; }

    // The row of an entry of the teacher's list. An entry without a library record gives a row
    // with nothing shown.
    static UserListRow teacherListRow(const RoomUserInfo &entry, const UserListRowFacts &facts);
    // The row of an entry of the student's list: device, name, hand, microphone, camera, count
    // and private chat (positions 0, 1, 2, 5, 6, 7, 8, 10; the others hidden). count is the
    // row's praise count text; privateChat whether private chat with the participant is allowed.
    static UserListRow studentListRow(const RoomUserInfo &entry,
                                      const UserListRowFacts &facts,
                                      const QString &count,
                                      bool privateChat);
};
