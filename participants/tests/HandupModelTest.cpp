#include "participants/HandRaisePaneLook.h"
#include "participants/HandRaiseStuViewController.h"
#include "participants/HandRaiseViewController.h"
#include "participants/HandupModel.h"
#include "participants/HandupSeats.h"
#include "participants/UserListHost.h"
#include "participants/tests/ParticipantsClass.h"
#include "roomstate/RoomState.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QVariantMap>

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

namespace {

// A room that hands over its participant list, answers from a list of seated ids and keeps what
// it was asked to seat.
struct ScriptedSeats : HandupSeats
{
    QList<std::shared_ptr<RoomUserInfo>> users;
    QList<int64_t> seated;
    QList<int64_t> asked;

    QList<std::shared_ptr<RoomUserInfo>> userListArray() const override { return users; }

    bool userWhoOnAsker(const UserInfo *user) const override
    {
        return user && seated.contains(user->m_userId);
    }
    void userListWantGoRostrumOrAskView(const QVariantList &rows) override
    {
        for (const QVariant &row : rows)
            asked.append(row.toMap().value("userId").toLongLong());
    }
};

class HandupModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const struct
        {
            int64_t id;
            const char *name;
            int32_t role;
            uint32_t status;
        } users[] = {
            {1, "王老师", UserRole::Teacher, UserStatus::HandRaised},
            {7, "小明", 0, UserStatus::HandRaised},
            {8, "小红", 0, 0},
            {9, "小刚", 0, UserStatus::HandRaised | UserStatus::HasMicrophone},
        };
        for (const auto &u : users) {
            UserInfo record;
            record.m_userId = u.id;
            record.m_name = u.name;
            record.m_role = u.role;
            record.m_status = u.status;
            seats.users.append(RoomUserInfo::userInfoWithData(&record));
        }
    }

    ScriptedSeats seats;
};

} // namespace

// One row per student with a raised hand, in list order; the seats say who already sits, and
// seating all asks only for the others.
TEST_F(HandupModelTest, TheSeatsAnswerWhoSitsAndSeatTheOthers)
{
    seats.seated = {9};
    HandupModel model(&seats);

    ASSERT_EQ(model.userInfoList().size(), 2);
    EXPECT_EQ(model.userInfoList().at(0).userId, 7);
    EXPECT_EQ(model.userInfoList().at(0).userName, "小明");
    EXPECT_FALSE(model.userInfoList().at(0).isOn);
    EXPECT_EQ(model.userInfoList().at(1).userId, 9);
    EXPECT_TRUE(model.userInfoList().at(1).isOn);
    EXPECT_EQ(HandupModel::getHandupCount(&seats), 2);

    model.allGoRostrum();
    EXPECT_EQ(seats.asked, QList<int64_t>{7});
}

// Without the room there is no participant list: no rows, no raised hands, nobody to seat.
TEST_F(HandupModelTest, WithoutTheRoomThereAreNoRowsAndNobodyIsSeated)
{
    HandupModel model;
    EXPECT_TRUE(model.userInfoList().isEmpty());
    EXPECT_EQ(HandupModel::getHandupCount(nullptr), 0);
    model.allGoRostrum(); // nothing to ask, nothing happens
    EXPECT_TRUE(seats.asked.isEmpty());
}

namespace {

// The room's seat operations, written down.
struct RecordingHost : UserListHost
{
    std::vector<std::string> calls;
    void userGoOffRostrum(int64_t userId) override { note("offRostrum", userId); }
    void userGoRostrumOrAskView(const UserInfo *user) override { note("seat", user->m_userId); }
    void getoffAsker(int64_t userId) override { note("getoffAsker", userId); }
    void userOffAskView(const QStringList &entries) override
    {
        calls.push_back("offAskView=" + entries.join(',').toStdString());
    }
    void note(const char *what, int64_t userId)
    {
        calls.push_back(std::string(what) + "=" + std::to_string(userId));
    }
};

// A room whose interactive seat list and own user a test sets.
struct SeatedRoom : RoomState
{
    void seat(const QString &asker) { m_askerIdStr = asker; }
    void be(const UserInfo *me) { m_myUser = me; }
};

} // namespace

// One participant is seated unless it sits already or has left; standing up goes by user id:
// the teacher side through the room, a student off the list without needing a stage tile, and a
// student who does not sit changes no seat list.
TEST_F(HandupModelTest, SeatingAndStandingUpOneParticipant)
{
    SeatedRoom room;
    room.seat("9,12");
    seats.seated = {9};
    RecordingHost host;
    HandupModel model(&seats, &host);
    const struct
    {
        bool seat;
        int64_t userId;
        std::vector<std::string> calls;
    } cases[] = {
        {true, 7, {"seat=7"}},
        {true, 9, {}},
        {true, 99, {}},
        {false, 1, {"offRostrum=1"}},
        {false, 9, {"getoffAsker=9", "offAskView=12"}},
        {false, 8, {}},
    };
    for (const auto &c : cases) {
        host.calls.clear();
        if (c.seat)
            model.goRostrum(c.userId);
        else
            model.getoffRostrum(c.userId);
        EXPECT_EQ(host.calls, c.calls) << c.seat << " " << c.userId;
    }
}

// Counting raised hands builds nothing the model keeps: its rows change only when it reloads.
TEST_F(HandupModelTest, CountingChangesNoRows)
{
    HandupModel model(&seats);
    ASSERT_EQ(model.userInfoList().size(), 2);
    seats.users.removeAt(1);
    EXPECT_EQ(HandupModel::getHandupCount(&seats), 1);
    EXPECT_EQ(model.userInfoList().size(), 2);
    model.loadUserInfoList();
    EXPECT_EQ(model.userInfoList().size(), 1);
}

// The automatic-seating switch is the teacher side's: a student's switch shows the class's setting
// and changes nothing.
TEST_F(HandupModelTest, OnlyTheTeacherSideSwitchesAutomaticSeating)
{
    SeatedRoom room;
    UserInfo teacher;
    teacher.m_role = UserRole::Assistant;
    UserInfo student;
    HandupModel model(&seats);
    room.be(&teacher);
    model.setAutoHandup(true);
    EXPECT_TRUE(model.autoHandup());
    room.be(&student);
    EXPECT_FALSE(HandupModel::mayChangeAutoHandup());
    model.setAutoHandup(false);
    EXPECT_TRUE(model.autoHandup());
    HandRaiseStuViewController pane(&seats);
    EXPECT_FALSE(pane.autoButton()->isEnabled());
    pane.autoButton()->click();
    EXPECT_TRUE(model.autoHandup());
    room.be(&teacher);
    model.setAutoHandup(false);
    EXPECT_FALSE(model.autoHandup());
}

// The teacher pane's rows carry a seat button that acts on the state its row showed.
TEST_F(HandupModelTest, ThePanesSeatButtonsActOnTheirRow)
{
    SeatedRoom room;
    room.seat("9");
    seats.seated = {9};
    RecordingHost host;
    UserListHost::install(&host);
    HandRaiseViewController pane(&seats);
    pane.updateSeatInfos();
    ASSERT_EQ(pane.tableView()->count(), 2);
    const auto buttonOf = [&pane](int row) {
        return pane.tableView()
            ->itemWidget(pane.tableView()->item(row))
            ->findChild<QAbstractButton *>("seatButton");
    };
    const auto nameOf = [&pane](int row) {
        return pane.tableView()
            ->itemWidget(pane.tableView()->item(row))
            ->findChild<QLabel *>("nameLabel");
    };
    EXPECT_EQ(nameOf(0)->text(), "小明");
    EXPECT_EQ(nameOf(0)->textFormat(), Qt::PlainText);
    buttonOf(0)->click();
    buttonOf(1)->click();
    UserListHost::install(nullptr);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"seat=7", "getoffAsker=9", "offAskView="}));
}

namespace {

class HandupFromPeersTest : public ParticipantsClass
{};

} // namespace

// A student who raises a hand in the class becomes a row of the teacher's model; a teacher-side
// raised hand never does, and the row goes when the hand goes down.
TEST_F(HandupFromPeersTest, APeersRaisedHandBecomesARow)
{
    ScriptedSeats seats;
    const auto load = [&] {
        settle();
        seats.users.clear();
        for (int64_t id : {1, 2, 7})
            seats.users.append(RoomUserInfo::userInfoWithData(teacher->record(id)));
    };
    ASSERT_TRUE(student->facade->RoomHandup("举手"));
    ASSERT_TRUE(assistant->facade->RoomHandup("举手"));
    load();
    HandupModel model(&seats, room.get());
    ASSERT_EQ(model.userInfoList().size(), 1);
    EXPECT_EQ(model.userInfoList().at(0).userId, 7);
    EXPECT_EQ(model.userInfoList().at(0).userName, "小明");
    EXPECT_EQ(HandupModel::getHandupCount(&seats), 1);
    ASSERT_TRUE(student->facade->RoomHanddown(false));
    load();
    model.loadUserInfoList();
    EXPECT_TRUE(model.userInfoList().isEmpty());
}

namespace {

// The bounding box of the pixels within `tolerance` of `colour` inside `area`.
QRect inkOf(const QImage &image, const QRect &area, const QColor &colour, int tolerance)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (std::abs(p.red() - colour.red()) <= tolerance
                && std::abs(p.green() - colour.green()) <= tolerance
                && std::abs(p.blue() - colour.blue()) <= tolerance)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

bool sameRgb(const QColor &a, const QColor &b)
{
    return a.rgb() == b.rgb();
}

} // namespace

// Both panes as drawn: the pane's colour; the check button without fill or border, its picture
// (the setting) left of its title in the title colour, the two centred together in the button;
// the teacher's all-on-stage button filled blue to its edges, its white title centred.
TEST(HandRaisePanesTest, ButtonsSitCentredInThePanesColours)
{
    SeatedRoom room;
    UserInfo teacher;
    teacher.m_role = UserRole::Teacher;
    room.be(&teacher);
    const QColor pane = HandRaisePaneLook::paneColour();
    const QColor title = HandRaisePaneLook::switchTitleColour();
    const QColor on(0x2F, 0x9A, 0xFF);
    const QColor off(0xD8, 0xD9, 0xDC);
    const struct
    {
        const char *pane;
        bool teacherPane;
        bool setting;
        bool seatAll;   // the all-on-stage button, else the check button
        QColor picture; // invalid: no picture
        QColor fill;
        QColor title;
    } cases[] = {
        {"student's, off", false, false, false, off, pane, title},
        {"student's, on", false, true, false, on, pane, title},
        {"teacher's, off", true, false, false, off, pane, title},
        {"teacher's, on", true, true, false, on, pane, title},
        {"teacher's all on stage",
         true,
         false,
         true,
         QColor(),
         HandRaisePaneLook::seatAllColour(),
         Qt::white},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pane);
        HandupModel(nullptr).setAutoHandup(c.setting);
        std::unique_ptr<QWidget> widget;
        CustomButton *button = nullptr;
        if (c.teacherPane) {
            auto pane = std::make_unique<HandRaiseViewController>(nullptr);
            button = c.seatAll ? pane->keySeatsButton() : pane->autoButton();
            widget = std::move(pane);
        } else {
            auto pane = std::make_unique<HandRaiseStuViewController>(nullptr);
            button = pane->autoButton();
            widget = std::move(pane);
        }
        widget->layout()->activate();
        // The buttons take their look at their first layer update, queued as they are made.
        QCoreApplication::sendPostedEvents();
        if (!c.seatAll)
            EXPECT_EQ(button->isChecked(), c.setting);
        const QImage image = widget->grab().toImage();
        ASSERT_EQ(image.size(), widget->size());
        EXPECT_TRUE(sameRgb(image.pixelColor(1, 1), pane));
        EXPECT_TRUE(sameRgb(image.pixelColor(image.width() - 2, image.height() - 2), pane));
        const QRect r = button->geometry();
        ASSERT_TRUE(widget->rect().contains(r));
        // No border: the button's edges (its rounded corners left out) show its fill.
        int edge = 0;
        int filled = 0;
        for (int x = r.left() + 3; x <= r.right() - 3; ++x) {
            for (int y : {r.top(), r.bottom()}) {
                ++edge;
                filled += sameRgb(image.pixelColor(x, y), c.fill) ? 1 : 0;
            }
        }
        for (int y = r.top() + 3; y <= r.bottom() - 3; ++y) {
            for (int x : {r.left(), r.right()}) {
                ++edge;
                filled += sameRgb(image.pixelColor(x, y), c.fill) ? 1 : 0;
            }
        }
        EXPECT_EQ(filled, edge);
        // The picture first; the title is the ink of its colour outside the picture (whose
        // blended outline passes through the title's colour too).
        QRect picture;
        if (c.picture.isValid()) {
            picture = inkOf(image, r, c.picture, 12);
            ASSERT_FALSE(picture.isEmpty()) << "no picture of the setting";
            EXPECT_GE(picture.width(), 10);
        }
        QImage title = image;
        if (!picture.isEmpty())
            QPainter(&title).fillRect(picture.adjusted(-1, -1, 1, 1), Qt::black);
        const QRect text = inkOf(title, r, c.title, 12);
        ASSERT_FALSE(text.isEmpty()) << "no title in its colour";
        QRect group = text;
        if (!picture.isEmpty()) {
            EXPECT_LT(picture.right(), text.left()) << "the picture is not left of the title";
            group |= picture;
        }
        EXPECT_LE(std::abs((group.left() - r.left()) - (r.right() - group.right())), 2)
            << "not centred across the button";
        EXPECT_LE(std::abs((group.top() - r.top()) - (r.bottom() - group.bottom())), 3)
            << "not centred down the button";
    }
}
