/*
 * Computes seat changes without carrying them out: the seat lists go in as text, and dialog rows,
 * a question or a list of calls come out. replacementRows fills the dialog, confirmReplacement
 * turns the chosen row into a question, a warning or a toast, and replaceSeat yields the calls
 * together with both new lists. No state is kept between these steps, so each is given the lists
 * again.
 */
#include "stage/SeatChanges.h"

#include "roomstate/SeatList.h"

namespace SeatChanges {

namespace {

constexpr int32_t PutOnSeat = 1;
constexpr int32_t TakenOffSeat = 2;

QStringList nonEmpty(const QString &list)
{
    QStringList kept;
    for (const QString &entry : SeatList::entries(list)) {
        if (!entry.isEmpty())
            kept.append(entry);
    }
    return kept;
}

} // namespace

void removeEntry(QStringList &entries, int64_t userId)
{
    // Whole entries are compared, so removing 1 leaves 12 in place.
    entries.removeAll(QString::number(userId));
}

QString joined(const QStringList &entries)
{
    QStringList kept;
    for (const QString &entry : entries) {
        if (!entry.isEmpty())
            kept.append(entry);
    }
    return kept.join(',');
}

QStringList replacementRows(const QString &rostrum, const QString &asker, int64_t presenter)
{
    QStringList rows = nonEmpty(rostrum) + nonEmpty(asker);
    if (presenter == 0)
        return rows;
    // With teachers "5,6", interactive seats "8,9" and presenter 8, the rows become 8, 5, 6, 9. A
    // presenter who has no row changes nothing.
    for (const QString &entry : rows) {
        if (SeatList::leadingInteger(entry) == presenter) {
            // The copy is needed because entry refers into rows and dies with removeAll. The break
            // is needed too, since the edit invalidates the loop's iterators.
            const QString text = entry;
            rows.removeAll(text);
            rows.prepend(text);
            break;
        }
    }
    return rows;
}

Confirmation confirmReplacement(const QStringList &rows,
                                int64_t selectTag,
                                const std::optional<Person> &selected,
                                const std::optional<Person> &changeUser,
                                int64_t presenter,
                                const QString &rostrum)
{
    Confirmation result;
    if (selectTag < 0 || selectTag >= rows.size())
        return result;
    const QString &row = rows[int(selectTag)];
    result.selectUserId = SeatList::leadingInteger(row);

    if (selected) {
        // The last teacher on the teacher seats stays: the replacement would leave none.
        if (selected->teacherSide
            && nonEmpty(rostrum) == QStringList{QString::number(selected->id)}) {
            // Decided before the presenter question, and only when this teacher is the sole entry
            // of the teacher list.
            result.kind = Confirmation::WarnLastTeacher;
            result.text = QStringLiteral("替换失败，至少需保留一个老师席位");
            return result;
        }
        result.kind = Confirmation::Ask;
        if (presenter == selected->id) {
            result.tipsType = QStringLiteral("userAsk");
            const QString name = selected->teacherSide ? selected->name + QStringLiteral("(老师)")
                                                       : selected->name;
            result.text = QStringLiteral("当前用户正在主讲，确定要替换%1？替换后演示权将被重新授权")
                              .arg(name);
        } else {
            result.tipsType = QStringLiteral("askChange");
            result.text = QStringLiteral("确定要替换%1").arg(selected->name);
        }
        return result;
    }
    if (changeUser) {
        result.kind = Confirmation::Ask;
        result.tipsType = QStringLiteral("askOffChange");
        // The selected user's record is gone, so the row's own text, the id, stands where the name
        // would be.
        result.text = QStringLiteral("确定要替换%1").arg(row);
        return result;
    }
    result.kind = Confirmation::Toast;
    result.text = QStringLiteral("替换失败，该用户已离开课堂");
    return result;
}

SeatChange replaceSeat(const QString &rostrum,
                       const QString &asker,
                       int64_t replacedId,
                       const std::optional<Person> &replaced,
                       const Person &seated,
                       int64_t presenter,
                       bool anno)
{
    SeatChange change;
    QStringList teachers = SeatList::entries(rostrum);
    QStringList askers = SeatList::entries(asker);
    auto &calls = change.calls;

    // The presenter right is given up, with id 0, before the seat is.
    if (replaced && presenter == replacedId) {
        calls.push_back({Call::SetPresentor, 0});
        calls.push_back({Call::ResetPresentorEnd, 0});
    }
    // Worked out before the removal, because the choice of the getoff call below still needs it.
    // An id on neither list is treated as an interactive one.
    const bool onTeacherSeat = teachers.contains(QString::number(replacedId));
    removeEntry(onTeacherSeat ? teachers : askers, replacedId);
    if (replaced && !replaced->teacherSide && replaced->holdsAnno)
        calls.push_back({Call::CancelAnno, replacedId});
    calls.push_back({onTeacherSeat ? Call::GetoffRostrum : Call::GetoffAsker, replacedId});
    calls.push_back({Call::Report, replacedId, TakenOffSeat});

    (seated.teacherSide ? teachers : askers).append(QString::number(seated.id));
    if (anno)
        calls.push_back({Call::SetAnno, seated.id});
    calls.push_back({Call::Report, seated.id, PutOnSeat});

    // Replacing teacher 5 by student 9 in "5,6" and "8" gives "6" and "8,9": the newcomer goes to
    // the end of a list, not into the gap.
    change.teacherSeats = joined(teachers);
    change.askerSeats = joined(askers);
    return change;
}

} // namespace SeatChanges
