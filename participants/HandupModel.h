#pragma once

#include <QList>
#include <QString>

#include <cstdint>

struct UserInfo;

class HandupSeats;
class UserListHost;

// The hand-up model over the room's participant list: one row for every student whose hand is
// raised, in list order. The seats (the room) hand over the list, answer whether a student sits
// and seat the students; without them there are no rows and seating does nothing. Seating and
// standing one participant up go through the room's host (UserListHost, the installed one by
// default); the interactive seat list is edited by user id, so a student without a stage tile
// can still be taken off, and a student who does not sit changes nothing.
class HandupModel
{
public:
    struct Row
    {
        QString userName;
        int64_t userId = 0;
        // The student sits on an interactive seat.
        bool isOn = false;
    };

    explicit HandupModel(HandupSeats *seats = nullptr, UserListHost *host = nullptr);

    const QList<Row> &userInfoList() const { return m_userInfoList; }
    void loadUserInfoList();
    // The number of raised hands in the seats' participant list, counted as the rows are built,
    // without keeping them.
    static int64_t getHandupCount(const HandupSeats *seats);

    // The automatic-seating setting: the user default "handUp" (absent counts as off).
    bool autoHandup() const;
    // Whether this user may change the setting: the teacher side only (the class refuses the
    // room data from a student).
    static bool mayChangeAutoHandup();
    // Stores the flag in the user default "handUp" and sends it to the class as the room data
    // "class.config.seat.with.hand"; nothing for a student.
    void setAutoHandup(bool on);
    // Seats the first listed participant with the id, unless it sits on an interactive seat.
    void goRostrum(int64_t userId);
    // Takes the participant off its seat: a teacher-side participant through the room, a student
    // off the interactive seat list.
    void getoffRostrum(int64_t userId);
    // Seats every listed student who has no interactive seat, as far as the stage has room.
    void allGoRostrum();

private:
    static QList<Row> buildRows(const HandupSeats *seats);

    const UserInfo *listed(int64_t userId) const;
    UserListHost &host() const;

    HandupSeats *m_seats = nullptr;
    UserListHost *m_host = nullptr;
    QList<Row> m_userInfoList;
};
