/*
 * Drives hand raising from both ends of a class and checks what the room under test then shows.
 * That room enters as teacher or as student, and peers opened beside it send events and record
 * what they hear. On the teacher's side, raised hands move a count, a picture and the panes beside
 * the button; on the student's side, a click starts a count-down that ends by lowering the hand.
 * What a peer does reaches the room through the event loop, so those results are waited for, while
 * direct calls to the room's callbacks are checked at once.
 */
#include "participants/HandRaiseStuViewController.h"
#include "participants/HandRaiseViewController.h"
#include "platform/ImageCatalogue.h"
#include "platform/NetworkConnect.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "room/tests/RoomTestWorld.h"
#include "ui/DataConver.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace {

class RoomHandsTest : public RoomTest
{
protected:
    // Whether the count, as the button draws it, shows in this colour: its strongest pixel (the
    // one farthest from the button's ground; the glyphs' edges blend into the ground) is near it.
    bool countDrawnIn(const QString &hex) const
    {
        // The label's geometry serves directly as pixel positions in the button's picture, so this
        // relies on the label being placed in the button's coordinates and on one pixel per point.
        const QImage drawn = child->handRaiseButton()->grab().toImage();
        const QRect count = child->handRaiseLabel()->geometry();
        const QRgb ground = drawn.pixel(1, 1);
        const auto distance = [](QRgb a, QRgb b) {
            // The largest difference of the three channels. The two count colours used below,
            // E7B611 and A9ADB3, differ by 62, 9 and 162, so they lie 162 apart and the tolerance
            // of 24 cannot mix them up.
            return std::max({std::abs(qRed(a) - qRed(b)),
                             std::abs(qGreen(a) - qGreen(b)),
                             std::abs(qBlue(a) - qBlue(b))});
        };
        // Starting from the ground means that a count that draws nothing leaves the ground itself
        // to be compared, which fails for a colour unlike it.
        QRgb strongest = ground;
        for (int y = count.top(); y <= count.bottom(); ++y) {
            for (int x = count.left(); x <= count.right(); ++x) {
                if (distance(drawn.pixel(x, y), ground) > distance(strongest, ground))
                    strongest = drawn.pixel(x, y);
            }
        }
        return distance(strongest, DataConver::getColor(hex).rgb()) <= 24;
    }

    bool showsImage(const QString &name) const
    {
        const QPixmap shown = child->handRaiseImageView()->pixmap();
        // Two null images compare equal, so without the null check a missing picture on both sides
        // would pass.
        return !shown.isNull() && shown.toImage() == ImageCatalogue::imageNamed(name).toImage();
    }

    // How far the hand picture's bottom edge lies above the button's.
    int imageAboveButton() const
    {
        // QRect::bottom() is top + height - 1, hence the - 1 here: in a button 60 high, a picture
        // at 20 with height 30 has its bottom at 49, and 59 - 49 gives a gap of 10.
        return child->handRaiseButton()->height() - 1
               - child->handRaiseImageView()->geometry().bottom();
    }
};

} // namespace

TEST_F(RoomHandsTest, AStudentsHandShowsAtTheTeachersAndGoesDownAgain)
{
    enter(1, "王老师", "teacher");
    RoomPeer &student = openPeer(7, "小明", "student");
    RoomPeer &other = openPeer(8, "小红", "student");
    ASSERT_EQ(room->handupNum(), 0);
    EXPECT_TRUE(showsImage("举手1-1"));

    student.client->RoomHandup("");
    ASSERT_TRUE(waitFor([this] { return room->handupNum() == 1; }));
    settle();
    EXPECT_EQ(child->handRaiseLabel()->text(), "1");
    EXPECT_TRUE(child->handRaiseLabel()->isVisibleTo(child));
    EXPECT_TRUE(countDrawnIn("E7B611"));
    EXPECT_TRUE(showsImage("举手2"));

    // The second hand shows that lowering one takes a single step off the count (2 to 1) and
    // leaves the raised look until the last hand is down.
    other.client->RoomHandup("");
    ASSERT_TRUE(waitFor([this] { return room->handupNum() == 2; }));
    student.client->RoomHanddown(false);
    ASSERT_TRUE(waitFor([this] { return room->handupNum() == 1; }));
    settle();
    // Two up and one down: still raised.
    EXPECT_EQ(child->handRaiseLabel()->text(), "1");
    EXPECT_TRUE(showsImage("举手2"));

    other.client->RoomHanddown(false);
    ASSERT_TRUE(waitFor([this] { return room->handupNum() == 0; }));
    settle();
    EXPECT_EQ(child->handRaiseLabel()->text(), "0");
    EXPECT_TRUE(countDrawnIn("A9ADB3"));
    EXPECT_TRUE(showsImage("举手1-1"));
}

TEST_F(RoomHandsTest, TheTeachersCountNeverGoesBelowZero)
{
    enter(1, "王老师", "teacher");
    // Lowers a hand that was never counted, by calling the room's callback directly; the count has
    // to stay at 0 and keep its idle look.
    room->OnRoomHanddown(7);
    EXPECT_EQ(room->handupNum(), 0);
    EXPECT_TRUE(countDrawnIn("A9ADB3"));
    EXPECT_TRUE(showsImage("举手1-1"));
}

TEST_F(RoomHandsTest, HandEventsChangeNothingOnAStudentsClient)
{
    enter(7, "小明", "student");
    // Two up and one down, so a client that did count would end at 1; a single pair would come
    // back to 0 and prove nothing.
    room->OnRoomHandup(8, "");
    room->OnRoomHandup(8, "");
    room->OnRoomHanddown(8);
    EXPECT_EQ(room->handupNum(), 0);
}

TEST_F(RoomHandsTest, InTheVideoWallTheCountIsHiddenButThePictureFollows)
{
    enter(1, "王老师", "teacher");
    // The layout is switched before the hand goes up, so the picture has to change while the count
    // stays hidden.
    room->OnRoomData("video.layout.switch", 1);
    room->OnRoomHandup(7, "");
    EXPECT_FALSE(child->handRaiseLabel()->isVisibleTo(child));
    EXPECT_TRUE(showsImage("举手2"));
}

TEST_F(RoomHandsTest, TheStudentsRaisedHandCountsDownAndGoesDownByItself)
{
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    enter(7, "小明", "student");
    // The resting position. The picture rises by 8, to 18, while the count-down shows, and has to
    // be back at 10 at the end.
    EXPECT_EQ(imageAboveButton(), 10);

    room->handRaiseButtonClick();
    // Checked at once: the count goes down every second from here.
    EXPECT_EQ(room->handupCount(), 15);
    EXPECT_EQ(child->handRaiseLabel()->text(), "15");
    ASSERT_TRUE(waitFor([&] { return teacher.events.has("OnRoomHandup 7 "); }));
    EXPECT_TRUE(child->handRaiseLabel()->isVisibleTo(child));
    EXPECT_TRUE(countDrawnIn("E7B611"));
    EXPECT_TRUE(showsImage("举手2"));
    EXPECT_EQ(imageAboveButton(), 18);
    ASSERT_TRUE(room->stuHandupTimer());
    EXPECT_EQ(room->stuHandupTimer()->interval(), 1000);

    // Run the count-down fast: 15 … 0, and one step more lowers the hand.
    room->stuHandupTimer()->setInterval(5);
    QStringList shown;
    // The condition also samples the label each time it is evaluated, adding a text when it
    // differs from the last one. Steps may be missed between two samples, so the check below is
    // just on the last text, seen once the timer has stopped.
    ASSERT_TRUE(waitFor([&] {
        const QString text = child->handRaiseLabel()->text();
        if (shown.isEmpty() || shown.constLast() != text)
            shown.append(text);
        return !room->stuHandupTimer()->isActive();
    }));
    EXPECT_EQ(shown.constLast(), "0");
    // Unlike the teacher's count, which stays drawn as a grey 0, the student's label disappears
    // when the hand is down.
    EXPECT_FALSE(child->handRaiseLabel()->isVisibleTo(child));
    ASSERT_TRUE(waitFor([&] { return teacher.events.has("OnRoomHanddown 7"); }));
    EXPECT_TRUE(showsImage("举手1-1"));
    EXPECT_EQ(imageAboveButton(), 10);
}

TEST_F(RoomHandsTest, AClickWhileTheHandIsUpOnlyRestartsTheCountDown)
{
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    enter(7, "小明", "student");
    room->handRaiseButtonClick();
    // The second click has to find the hand marked as raised in the user's status, or it would not
    // be the restart under test.
    ASSERT_TRUE(waitFor([&] { return room->myUser()->m_status & UserStatus::HandRaised; }));
    room->stuHandupTimer()->setInterval(5);
    // Lets the count fall well below 15 first, so that reading 15 after the next click proves a
    // restart.
    ASSERT_TRUE(waitFor([this] { return room->handupCount() < 10; }));

    room->handRaiseButtonClick();
    EXPECT_EQ(room->handupCount(), 15);
    settle();
    // The teacher has heard of one raised hand, not two: the restart sends nothing to the class.
    EXPECT_EQ(teacher.heard("OnRoomHandup").size(), 1u);
}

TEST_F(RoomHandsTest, EveryRaisedHandCountsDownOnTheOneTimer)
{
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    enter(7, "小明", "student");
    room->handRaiseButtonClick();
    // A QPointer turns null when its timer is deleted, so the checks below notice a timer that was
    // replaced, even if a new one were to get the same address.
    const QPointer<QTimer> timer = room->stuHandupTimer();
    ASSERT_TRUE(timer);
    ASSERT_TRUE(waitFor([&] { return room->myUser()->m_status & UserStatus::HandRaised; }));

    // Restarted while the hand is up.
    room->handRaiseButtonClick();
    EXPECT_EQ(room->stuHandupTimer(), timer.data());
    EXPECT_TRUE(timer->isActive());

    // Down by itself, then up again.
    timer->setInterval(5);
    ASSERT_TRUE(waitFor([&] { return teacher.events.has("OnRoomHanddown 7"); }));
    // The teacher's event and the student's own status are waited for separately, since the next
    // click depends on the status being cleared here.
    ASSERT_TRUE(waitFor([&] { return !(room->myUser()->m_status & UserStatus::HandRaised); }));
    ASSERT_TRUE(timer);
    EXPECT_FALSE(timer->isActive());
    room->handRaiseButtonClick();
    ASSERT_TRUE(timer);
    EXPECT_EQ(room->stuHandupTimer(), timer.data());
    EXPECT_TRUE(timer->isActive());
}

TEST_F(RoomHandsTest, WithSeatWithHandARaisedHandAlsoAsksForASeatAndTheAnnotationRight)
{
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    enter(7, "小明", "student");
    teacher.client->RoomSetDataKey("attende_video_seat", "");
    teacher.client->RoomSetData("class.config.seat.with.hand", 1);
    teacher.client->RoomSetData("class.config.anno.with.seat", 1);
    ASSERT_TRUE(waitFor([this] { return room->handUp() && room->anno(); }));
    // The right must be absent beforehand, or finding it at the end would not show that the seat
    // brought it.
    ASSERT_FALSE(room->myUser()->m_status & UserStatus::AnnotationRight);

    room->handRaiseButtonClick();

    // Known straight after the click, before the class has answered; the seat list itself is
    // waited for below.
    EXPECT_EQ(room->oneKeyAskIdStr(), "7");
    ASSERT_TRUE(waitFor([&] { return teacher.events.has("OnRoomDataKey attende_video_seat=7"); }));
    // The seat brings the annotation right with it, for the student and for the teacher.
    ASSERT_TRUE(waitFor([this] { return room->askerIdStr() == "7"; }));
    EXPECT_TRUE(room->myUser()->m_status & UserStatus::AnnotationRight);
    EXPECT_TRUE(teacher.client->getUserFromId(7)->m_status & UserStatus::AnnotationRight);
}

TEST_F(RoomHandsTest, NoHandGoesUpWithoutNetwork)
{
    struct Offline : NetworkReachability
    {
        // An answer with no flag set, so nothing is reachable, as opposed to an empty optional,
        // which gives no answer.
        std::optional<uint32_t> reachabilityFlags() override { return 0u; }
    };
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    enter(7, "小明", "student");
    // Swapped in after both have joined, so that entering the class still works and just the click
    // meets the missing network.
    NetworkConnect::setBackend(std::make_shared<Offline>());
    room->handRaiseButtonClick();
    settle();
    // The click stops before the count-down timer is made, so neither a local count nor an event
    // to the teacher is left behind.
    EXPECT_FALSE(room->stuHandupTimer());
    EXPECT_TRUE(teacher.heard("OnRoomHandup").empty());
}

TEST_F(RoomHandsTest, TheTeachersPaneFollowsTheRaisedHands)
{
    enter(1, "王老师", "teacher");
    RoomPeer &student = openPeer(7, "小明", "student");
    int seatUpdates = 0;
    NotificationCenter::defaultCenter().addObserver(
        room, NotificationNames::TeacherSeatUpdate, [&](const QVariantMap &) { ++seatUpdates; });

    // With no hand up, entering the area shows one pane; with a hand up, entering again below
    // swaps it for the list of raised hands. The pane is chosen on entering, from the count at
    // that moment.
    room->pointerEnteredHandArea();
    ASSERT_TRUE(room->handupViewCol());
    ASSERT_TRUE(room->handupStuViewCol());
    EXPECT_TRUE(room->isInHandupButton());
    EXPECT_TRUE(room->handupStuViewCol()->isVisibleTo(child));
    EXPECT_FALSE(room->handupViewCol()->isVisibleTo(child));
    EXPECT_EQ(seatUpdates, 1);
    // Left of the button, in the child view with it.
    EXPECT_EQ(room->handupStuViewCol()->parentWidget(), child);
    // right() + 1 is the first column past the pane, so the pane ends exactly 10 points before the
    // button. mapTo brings the button's corner into the child view's coordinates, in which the
    // pane is placed.
    EXPECT_EQ(room->handupStuViewCol()->geometry().right() + 1,
              child->handRaiseButton()->mapTo(child, QPoint()).x() - 10);

    student.client->RoomHandup("");
    ASSERT_TRUE(waitFor([this] { return room->handupNum() == 1; }));
    settle();
    room->pointerEnteredHandArea();
    EXPECT_TRUE(room->handupViewCol()->isVisibleTo(child));
    EXPECT_FALSE(room->handupStuViewCol()->isVisibleTo(child));
    EXPECT_EQ(room->handupViewCol()->tableView()->count(), 1);
    EXPECT_EQ(room->handupViewCol()->tableView()->item(0)->text(), "小明");

    room->pointerLeftHandArea();
    EXPECT_FALSE(room->handupViewCol()->isVisibleTo(child));
    EXPECT_FALSE(room->isInHandupButton());

    // A hand is still up here, so it is the video wall that keeps both panes hidden.
    room->OnRoomData("video.layout.switch", 1);
    room->pointerEnteredHandArea();
    EXPECT_FALSE(room->handupViewCol()->isVisibleTo(child));
    EXPECT_FALSE(room->handupStuViewCol()->isVisibleTo(child));
}
