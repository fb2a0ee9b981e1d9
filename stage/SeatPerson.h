#pragma once

#include "bridge/UserInfoBits.h"
#include "stage/SeatChanges.h"

#include <optional>

// The seat dialogs' copy of a library user record: who the user is when the dialog asks, even
// if the record is gone by the time the teacher answers. No person for no user.
inline std::optional<SeatChanges::Person> seatPersonOf(const UserInfo *user)
{
    if (!user)
        return std::nullopt;
    return SeatChanges::Person{user->m_userId,
                               QString::fromStdString(user->m_name),
                               isTeacherSide(user->m_role),
                               (user->m_status & UserStatus::AnnotationRight) != 0};
}
