#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// Seat list edits and the seat replacement, as pure functions from the seat lists, the users,
// the presenter and the class's annotation setting to the calls to make and the texts to show.
// A seat list is the room data's text: decimal ids joined by ",", "" when nobody sits.
namespace SeatChanges {

// Removes every entry equal to the user's decimal id.
void removeEntry(QStringList &entries, int64_t userId);
// The non-empty entries joined by ","; "" when there are none.
QString joined(const QStringList &entries);

// --- the replacement dialog -----------------------------------------------------------------------

// The dialog's rows: the non-empty entries of the teacher seat list, then of the interactive one;
// the presenter's entry (the first whose number equals the presenter id) moved to the top once.
QStringList replacementRows(const QString &rostrum, const QString &asker, int64_t presenter);

// What the dialog knows of a user: the copy it takes of the library's record.
struct Person
{
    int64_t id = 0;
    QString name;
    bool teacherSide = false;
    bool holdsAnno = false;
};

// What confirming the dialog leads to.
struct Confirmation
{
    enum Kind {
        Close,           // nothing selected: the window closes
        WarnLastTeacher, // the warning dialog; the dialog stays open with its selection
        Ask,             // the tips window asks `tipsType` with `text`
        Toast,           // both users are gone: a toast with `text`
    };
    Kind kind = Close;
    QString tipsType; // "userAsk", "askChange" or "askOffChange"
    QString text;
    int64_t selectUserId = 0; // the row's id
};
// `selected` is the selected row's user while in the room; `changeUser` the user to be seated.
Confirmation confirmReplacement(const QStringList &rows,
                                int64_t selectTag,
                                const std::optional<Person> &selected,
                                const std::optional<Person> &changeUser,
                                int64_t presenter,
                                const QString &rostrum);

// --- the replacement itself ----------------------------------------------------------------------

// One call of a seat change, in order.
struct Call
{
    enum Kind {
        SetPresentor, // RoomSetPresentor(userId)
        ResetPresentorEnd,
        GetoffRostrum, // the seat coordinator drops the user at once
        GetoffAsker,
        CancelAnno,
        SetAnno,
        Report, // a seat behaviour report: userId, my id, action
    };
    Kind kind;
    int64_t userId = 0;
    int32_t action = 0;
    bool operator==(const Call &) const = default;
};
struct SeatChange
{
    std::vector<Call> calls;
    // Both written, in this order: "teacher_video_seat", then "attende_video_seat".
    QString teacherSeats;
    QString askerSeats;
};
// The replaced user leaves whichever list holds the id (so a student on a teacher seat leaves it
// too); `replaced` is the user's copy while still in the room, nothing when gone (then no
// presenter or annotation handling). The seated user joins the teacher seats when on the teacher
// side, else the interactive seats.
SeatChange replaceSeat(const QString &rostrum,
                       const QString &asker,
                       int64_t replacedId,
                       const std::optional<Person> &replaced,
                       const Person &seated,
                       int64_t presenter,
                       bool anno);

} // namespace SeatChanges
