#pragma once

#include <QVariantList>

struct UserInfo;

// What the hand-up model asks of the seats: whether a student sits on an interactive seat, and
// seating a group of students. The room controller answers it and hands itself to the panes.
class HandupSeats
{
public:
    virtual ~HandupSeats() = default;

    virtual bool userWhoOnAsker(const UserInfo *user) const = 0;
    // Each entry a map with "userId".
    virtual void userListWantGoRostrumOrAskView(const QVariantList &users) = 0;
};
