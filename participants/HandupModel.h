#pragma once

#include <QList>
#include <QString>

#include <cstdint>

class HandupSeats;

// The hand-up model over the room's participant list: one row for every student whose hand is
// raised, in list order. The seats (the room) hand over the list, answer whether a student sits
// and seat the students; without them there are no rows and seating does nothing.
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

    explicit HandupModel(HandupSeats *seats = nullptr);

    const QList<Row> &userInfoList() const { return m_userInfoList; }
    void loadUserInfoList();
    // The number of raised hands in the seats' participant list, counted as the rows are built,
    // without keeping them.
    static int64_t getHandupCount(const HandupSeats *seats);

    // The automatic-seating setting: the user default "handUp" (absent counts as off).
    bool autoHandup() const;
    // Stores the flag in the user default "handUp" and sends it to the class as the room data
    // "class.config.seat.with.hand".
    void setAutoHandup(bool on);
    // Seats every listed student who has no interactive seat, as far as the stage has room.
    void allGoRostrum();

private:
    static QList<Row> buildRows(const HandupSeats *seats);

    HandupSeats *m_seats = nullptr;
    QList<Row> m_userInfoList;
};
