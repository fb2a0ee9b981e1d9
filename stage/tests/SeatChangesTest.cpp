/*
 * Checks, from tables of inputs and expected results, the three decisions behind replacing a
 * seated user: which rows are offered, whether a choice is asked about or refused, and which calls
 * and seat lists follow. Seat lists travel as comma-separated id strings, and a presenter id of 0
 * stands for nobody presenting. The decisions are compared by their returned values alone, so no
 * window or room is needed.
 */
#include "stage/SeatChanges.h"

#include <gtest/gtest.h>

using namespace SeatChanges;

namespace {

// The name is built from the id, so expected texts can be read off a case: person(11) is shown as
// 用户11.
Person person(int64_t id, bool teacherSide = false, bool holdsAnno = false)
{
    return {id, QStringLiteral("用户%1").arg(id), teacherSide, holdsAnno};
}

} // namespace

TEST(SeatChangesTest, RowsListTeacherSeatsThenInteractiveSeatsWithThePresenterFirst)
{
    // Empty entries are dropped: "11,,12" with ",21," gives 11, 12, 21. The presenter moves to the
    // front only when an entry matches; 5 matches nothing and adds no row.
    const struct
    {
        const char *rostrum, *asker;
        int64_t presenter;
        QStringList rows;
    } cases[] = {
        {"", "", 0, {}},
        {"", "", 5, {}},
        {"11,12", "21", 21, {"21", "11", "12"}},
        {"11,12", "21", 5, {"11", "12", "21"}}, // presenter not seated: order kept
        {"11,,12", ",21,", 0, {"11", "12", "21"}},
        {"11", "21,11", 11, {"11", "21"}}, // every equal entry goes, the presenter once on top
    };
    for (const auto &c : cases)
        EXPECT_EQ(replacementRows(c.rostrum, c.asker, c.presenter), c.rows)
            << c.rostrum << " / " << c.asker << " / " << c.presenter;
}

TEST(SeatChangesTest, ConfirmingChoosesTheQuestionOrTheRefusal)
{
    // The tag indexes these rows, so tag 2 means user 21; -1 and 3 fall outside and must close
    // without a question.
    const QStringList rows{"11", "12", "21"};
    const std::optional<Person> none;
    const struct
    {
        const char *what;
        int64_t tag;
        // Empty when that person has left; the question then shows the id from the row and its
        // type becomes askOffChange.
        std::optional<Person> selected;
        std::optional<Person> changeUser;
        int64_t presenter;
        // The last-teacher refusal depends on this list: with "11", replacing teacher 11 would
        // leave no teacher seat, while with "11,12" one remains.
        const char *rostrum;
        Confirmation::Kind kind;
        const char *type;
        QString text;
    } cases[] = {
        {"nothing selected", -1, none, person(30), 0, "11,12", Confirmation::Close, "", ""},
        {"selection past the list", 3, none, person(30), 0, "11,12", Confirmation::Close, "", ""},
        {"the last teacher",
         0,
         person(11, true),
         person(30),
         0,
         "11",
         Confirmation::WarnLastTeacher,
         "",
         "替换失败，至少需保留一个老师席位"},
        {"one of two teachers",
         0,
         person(11, true),
         person(30),
         0,
         "11,12",
         Confirmation::Ask,
         "askChange",
         "确定要替换用户11"},
        // A teacher on an interactive seat leaves the one teacher seat as it is.
        {"a teacher on an interactive seat",
         2,
         person(21, true),
         person(30),
         0,
         "11",
         Confirmation::Ask,
         "askChange",
         "确定要替换用户21"},
        {"the presenting teacher",
         1,
         person(12, true),
         person(30),
         12,
         "11,12",
         Confirmation::Ask,
         "userAsk",
         "当前用户正在主讲，确定要替换用户12(老师)？替换后演示权将被重新授权"},
        {"the presenting student",
         2,
         person(21),
         person(30),
         21,
         "11,12",
         Confirmation::Ask,
         "userAsk",
         "当前用户正在主讲，确定要替换用户21？替换后演示权将被重新授权"},
        {"a student who left",
         2,
         none,
         person(30),
         0,
         "11,12",
         Confirmation::Ask,
         "askOffChange",
         "确定要替换21"},
        {"both left",
         2,
         none,
         none,
         0,
         "11,12",
         Confirmation::Toast,
         "",
         "替换失败，该用户已离开课堂"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Confirmation result
            = confirmReplacement(rows, c.tag, c.selected, c.changeUser, c.presenter, c.rostrum);
        EXPECT_EQ(result.kind, c.kind);
        EXPECT_EQ(result.tipsType, QString::fromUtf8(c.type));
        EXPECT_EQ(result.text, c.text);
    }
}

TEST(SeatChangesTest, AReplacementTakesOneSeatAndGivesItInOneWrite)
{
    using C = Call;
    const std::optional<Person> gone;
    const struct
    {
        const char *what;
        const char *rostrum, *asker;
        int64_t replacedId;
        std::optional<Person> replaced;
        // Not optional, unlike replaced: there has to be someone to seat before a change is worked
        // out.
        Person seated;
        int64_t presenter;
        // When true, the new person receives the annotation right, even if the replaced user is
        // gone. CancelAnno appears only for a replaced user who is present.
        bool anno;
        // The order is part of the check: rights are withdrawn, then the seat is freed and
        // reported with 2, and last the new user is reported with 1. Seating user 30 has no call
        // of its own and shows only in the lists.
        std::vector<Call> calls;
        // The new person's side picks the list that gains the id, not the seat that was freed:
        // teacher 12 replacing student 21 turns "11" and "21" into "11,12" and an empty list.
        const char *teachers, *askers;
    } cases[] = {
        {"a student with the annotation right for another",
         "11",
         "21,22",
         22,
         person(22, false, true),
         person(30),
         0,
         true,
         {{C::CancelAnno, 22},
          {C::GetoffAsker, 22},
          {C::Report, 22, 2},
          {C::SetAnno, 30},
          {C::Report, 30, 1}},
         "11",
         "21,30"},
        {"the presenter",
         "11",
         "21",
         21,
         person(21),
         person(30),
         21,
         false,
         {{C::SetPresentor, 0},
          {C::ResetPresentorEnd, 0},
          {C::GetoffAsker, 21},
          {C::Report, 21, 2},
          {C::Report, 30, 1}},
         "11",
         "30"},
        {"a teacher for a student",
         "11",
         "21",
         21,
         person(21),
         person(12, true),
         0,
         false,
         {{C::GetoffAsker, 21}, {C::Report, 21, 2}, {C::Report, 12, 1}},
         "11,12",
         ""},
        {"a teacher replaced",
         "11,12",
         "",
         12,
         person(12, true),
         person(30),
         0,
         false,
         {{C::GetoffRostrum, 12}, {C::Report, 12, 2}, {C::Report, 30, 1}},
         "11",
         "30"},
        // A student on a teacher seat leaves that seat, so the stage keeps nine.
        {"a student on a teacher seat",
         "11,40",
         "21,22,23,24,25,26,27",
         40,
         person(40),
         person(30),
         0,
         false,
         {{C::GetoffRostrum, 40}, {C::Report, 40, 2}, {C::Report, 30, 1}},
         "11",
         "21,22,23,24,25,26,27,30"},
        // A user who left: ids only, no presenter or annotation handling.
        {"a user who left",
         "11",
         "21,22",
         22,
         gone,
         person(30),
         22,
         true,
         {{C::GetoffAsker, 22}, {C::Report, 22, 2}, {C::SetAnno, 30}, {C::Report, 30, 1}},
         "11",
         "21,30"},
        {"a user who left a teacher seat",
         "11,12",
         "21",
         12,
         gone,
         person(30),
         0,
         false,
         {{C::GetoffRostrum, 12}, {C::Report, 12, 2}, {C::Report, 30, 1}},
         "11",
         "21,30"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const SeatChange change = replaceSeat(
            c.rostrum, c.asker, c.replacedId, c.replaced, c.seated, c.presenter, c.anno);
        EXPECT_EQ(change.calls, c.calls);
        EXPECT_EQ(change.teacherSeats, QString::fromUtf8(c.teachers));
        EXPECT_EQ(change.askerSeats, QString::fromUtf8(c.askers));
    }
}
