/*
 * Decides who gets a seat on the stage and writes the new seat lists into the shared room data
 * keys. A request counts the ids in the teacher and student seat strings, compares the sum with
 * SeatCapacity, then appends the user to one list or, on a full stage, opens a replacement dialog
 * for the teacher side. The student string is also updated locally at once; the teacher string is
 * not changed here. refreshStageData takes the same path to seat the local user and then stops the
 * stage timer.
 */
#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "participants/AllSeatsRemindWindowController.h"
#include "room/RoomViewController.h"
#include "roomstate/RoomDataKeys.h"
#include "roomstate/SeatList.h"
#include "stage/ChangeAskerUserWindow.h"

#include <QDebug>
#include <QTimer>
#include <QVariant>

bool RoomViewController::userWhoOnAsker(const UserInfo *user) const
{
    return RoomState::userWhoOnAsker(user);
}

void RoomViewController::userGoRostrumOrAskView(const UserInfo *user)
{
    if (!user)
        return;
    const int seatedTeachers = SeatList::seatCount(m_rostrumIdStr);
    const int seatedStudents = SeatList::seatCount(m_oneKeyAskIdStr);
    if (!UserInfoBits::isTeacherSide(*user)) {
        // With no teacher seated one seat stays free for a teacher.
        const bool room = seatedTeachers == 0 ? seatedStudents < SeatCapacity - 1
                                              : seatedTeachers + seatedStudents < SeatCapacity;
        // With SeatCapacity - 1 students and no teacher this is false, and control drops through
        // to the replacement dialog below.
        if (room) {
            seatStudent(user);
            return;
        }
    } else if (seatedTeachers + seatedStudents < SeatCapacity) {
        if (userWhoOnRostrum(user))
            return;
        const QString list = SeatList::appending(m_rostrumIdStr, user->m_userId);
        qInfo().noquote() << QStringLiteral("rostrumStr:%1").arg(list);
        manager()->RoomSetDataKey(RoomDataKeys::TeacherVideoSeat, list.toStdString());
        manager()->uploadPodiumTaskWithUserId(user->m_userId, m_myUserId, 1);
        return;
    }
    // The stage is full: the teacher side may replace somebody; a student's client does nothing.
    if (iAmTeacherSide())
        openReplacementDialog(user);
}

void RoomViewController::seatStudent(const UserInfo *user)
{
    // Also not twice while the first request still waits for its echo.
    if (userWhoOnAsker(user) || SeatList::contains(m_oneKeyAskIdStr, user->m_userId))
        return;
    const QString list = SeatList::appending(m_oneKeyAskIdStr, user->m_userId);
    if (anno())
        manager()->RoomSetAnnoPri(user->m_userId);
    // Stored before the request goes out, so the next call already counts this student and appends
    // to the longer list. Students seated one after another in a loop would otherwise overwrite
    // each other's entry.
    m_oneKeyAskIdStr = list;
    qInfo().noquote() << QStringLiteral("askStr:%1").arg(list);
    manager()->RoomSetDataKey(RoomDataKeys::AttendeVideoSeat, list.toStdString());
    manager()->uploadPodiumTaskWithUserId(user->m_userId, m_myUserId, 1);
}

void RoomViewController::openReplacementDialog(const UserInfo *user)
{
    if (!m_changeUserWindow) {
        m_changeUserWindow = new ChangeAskerUserWindow("ChangeAskerUserWindow", this);
        m_changeUserWindow->settingContent();
        m_changeUserWindow->setOperationHost(this);
    }
    m_changeUserWindow->setChangeUser(user);
    m_changeUserWindow->refreshUserListArray();
    m_changeUserWindow->showWindow();
}

// Applies the same seat rule as userGoRostrumOrAskView, but a full stage ends the request quietly,
// without the replacement dialog.
void RoomViewController::stuInUserListGoOnAkser(const UserInfo *user)
{
    if (!user || UserInfoBits::isTeacherSide(*user))
        return;
    const int seatedTeachers = SeatList::seatCount(m_rostrumIdStr);
    const int seatedStudents = SeatList::seatCount(m_oneKeyAskIdStr);
    const bool room = seatedTeachers == 0 ? seatedStudents < SeatCapacity - 1
                                          : seatedTeachers + seatedStudents < SeatCapacity;
    if (room)
        seatStudent(user);
}

void RoomViewController::userListWantGoRostrumOrAskView(const QVariantList &users)
{
    const int seatedTeachers = SeatList::seatCount(m_rostrumIdStr);
    const int seatedStudents = SeatList::seatCount(m_oneKeyAskIdStr);
    const int wanted = users.size();
    const auto recordOf = [this](const QVariant &row) -> const UserInfo * {
        const QVariant id = row.toMap().value("userId");
        bool ok = false;
        const qint64 userId = id.toLongLong(&ok);
        return ok ? manager()->getUserFromId(userId) : nullptr;
    };
    // This sum leaves out the seat kept for a teacher, which userGoRostrumOrAskView checks user by
    // user. With no teacher, SeatCapacity - 1 students seated and one more wanted, the sum fits,
    // yet that student gets no seat there.
    if (seatedTeachers + seatedStudents + wanted <= SeatCapacity) {
        for (const QVariant &row : users) {
            if (const UserInfo *user = recordOf(row))
                userGoRostrumOrAskView(user);
        }
        return;
    }
    if (wanted < 2) {
        // For an empty list value(0) is an invalid QVariant; recordOf then reads no id and returns
        // null, so no dialog opens.
        if (const UserInfo *user = recordOf(users.value(0)))
            openReplacementDialog(user);
        return;
    }
    if (m_allSeatsWindow) {
        m_allSeatsWindow->close();
        m_allSeatsWindow->deleteLater();
    }
    m_allSeatsWindow
        = new AllSeatsRemindWindowController("AllSeatsRemindWindowController",
                                             wanted,
                                             SeatCapacity - seatedTeachers - seatedStudents,
                                             this);
    m_allSeatsWindow->setAttribute(Qt::WA_DeleteOnClose);
    m_allSeatsWindow->showWindow();
}

// The entries become the whole new student seat list; they are not the ones to remove. Empty
// pieces are dropped, so the entries 5, empty and 8 are written as "5,8".
void RoomViewController::userOffAskView(const QStringList &entries)
{
    QStringList kept;
    for (const QString &entry : entries) {
        if (!entry.isEmpty())
            kept.append(entry);
    }
    manager()->RoomSetDataKey(RoomDataKeys::AttendeVideoSeat, kept.join(",").toStdString());
}

void RoomViewController::refreshStageData()
{
    ++m_stageTimerCount;
    if (!m_myUser)
        return;
    const bool teacherSide = iAmTeacherSide();
    const QString &ownList = teacherSide ? m_rostrumIdStr : m_askerIdStr;
    const QString &otherList = teacherSide ? m_askerIdStr : m_rostrumIdStr;
    const bool seated = teacherSide ? userWhoOnRostrum(m_myUser) : userWhoOnAsker(m_myUser);
    const QString logKey = teacherSide ? "rostrumIdStr1:%1" : "askerIdStr1:%1";
    // Null and empty differ here: an empty list is acted on at once, a null one waits until the
    // second call. Calls made while m_myUser is null count towards those two.
    if (!ownList.isNull()) {
        if (seated)
            return; // the echo of a later teacher seat list stops the timer
        qInfo().noquote() << logKey.arg(ownList);
        if (SeatList::seatCount(ownList) + SeatList::seatCount(otherList) < SeatCapacity)
            userGoRostrumOrAskView(m_myUser);
        stopStageTimer();
        return;
    }
    if (m_stageTimerCount < 2)
        return;
    qInfo().noquote() << logKey.arg("(null)");
    if (SeatList::seatCount(otherList) < SeatCapacity)
        userGoRostrumOrAskView(m_myUser);
    stopStageTimer();
}

void RoomViewController::stopStageTimer()
{
    if (!m_stageTimer)
        return;
    m_stageTimer->stop();
    // deleteLater keeps the timer object alive until control is back in the event loop, so this
    // may run inside the timer's own signal. The null pointer makes a second call do nothing.
    m_stageTimer->deleteLater();
    m_stageTimer = nullptr;
}
