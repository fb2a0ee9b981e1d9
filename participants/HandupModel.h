#pragma once

#include <QList>
#include <QString>

#include <cstdint>

// The hand-up model over the tool box store's participant list: one row for every student whose
// hand is raised, in list order.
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

    HandupModel();

    const QList<Row> &userInfoList() const { return m_userInfoList; }
    void loadUserInfoList();
    // The number of raised hands, counted as the rows are built, without keeping them.
    static int64_t getHandupCount();

    // The automatic-seating setting: the user default "handUp" (absent counts as off).
    bool autoHandup() const;
    // Stores the flag in "handUp" and sends it to the class as "class.config.seat.with.hand".
    void setAutoHandup(bool on);
    // Seats every listed student who has no interactive seat, as far as the stage has room.
    void allGoRostrum();

private:
    static QList<Row> buildRows();

    QList<Row> m_userInfoList;
};
