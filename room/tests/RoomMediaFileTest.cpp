#include "bridge/RoomManager.h"
#include "documents/LodView.h"
#include "frameworks/libPramoxOSX/testing/MediaRecorder.h"
#include "room/tests/RoomTestWorld.h"
#include "stage/ShowVideoView.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

class RoomMediaFileTest : public RoomTest
{
protected:
    LodView *panel() const { return child->lodView(); }
};

LiveodItem mediaItem(const std::string &id)
{
    LiveodItem file;
    file.m_type = 1;
    file.m_id = id;
    file.m_name = "lesson";
    file.m_totalTime = 300000;
    return file;
}

} // namespace

// A teacher plays a media file from another client: my panel shows it with its pictures, and
// the room reports its state.
TEST_F(RoomMediaFileTest, APeersMediaFilePlaysInThePanel)
{
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    MediaRecorder teacherMedia;
    teacherMedia.attach(*teacher.client);
    // The teacher's client outlives this test's recorder: its frames stop reaching it first.
    const auto detach = qScopeGuard([&] { teacherMedia.detach(*teacher.client); });
    enter(7, "小明", "student");
    ASSERT_TRUE(teacher.client->LodStart("lesson*1.mp4", 0, 0));

    ASSERT_TRUE(waitFor([&] { return panel()->lodStatus() == QLatin1String("start"); }));
    EXPECT_EQ(room->lodStatus(), QStringLiteral("start"));
    EXPECT_EQ(panel()->userId(), 1);
    EXPECT_FALSE(panel()->isHidden());
    ASSERT_TRUE(waitFor([&] { return !panel()->openGLView()->videoRect().isEmpty(); }));
    EXPECT_EQ(panel()->videoSize(), panel()->openGLView()->videoRect().size().toSize());

    ASSERT_TRUE(teacher.client->LodStop("lesson*1.mp4"));
    ASSERT_TRUE(waitFor([&] { return room->lodStatus() == QLatin1String("stop"); }));
    EXPECT_TRUE(panel()->isHidden());
    EXPECT_EQ(panel()->userId(), 0);
}

// The panel checks no role; the class service takes media requests from the teacher side only.
// A student's requests, from the panel's actions or the facade, play nothing anywhere.
TEST_F(RoomMediaFileTest, AStudentsMediaRequestIsRefusedAndNothingPlays)
{
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    MediaRecorder teacherMedia;
    teacherMedia.attach(*teacher.client);
    // The teacher's client outlives this test's recorder: its frames stop reaching it first.
    const auto detach = qScopeGuard([&] { teacherMedia.detach(*teacher.client); });
    enter(7, "小明", "student");
    RoomManager *manager = RoomManager::shareRoomManager();

    panel()->settingLodItem(mediaItem("lesson*7.mp4"));
    panel()->playPause(); // a pause, refused
    panel()->playPause(); // a start, refused
    EXPECT_TRUE(panel()->imLoding());
    EXPECT_FALSE(manager->LodStart("lesson*7.mp4", 0, 0));
    panel()->changeLodProgress();
    panel()->playStop();
    settle();

    EXPECT_TRUE(panel()->lodStatus().isEmpty());
    EXPECT_TRUE(room->lodStatus().isEmpty());
    EXPECT_TRUE(panel()->isHidden());
    EXPECT_TRUE(panel()->openGLView()->videoRect().isEmpty());
    EXPECT_TRUE(teacherMedia.matching("OnLodStart").empty());
    EXPECT_TRUE(teacherMedia.matching("OnLodPause").empty());
    EXPECT_EQ(teacherMedia.frames(RoomViewController::AuxiliaryStreamUserId), 0);

    // The same request from the teacher's side plays for both.
    ASSERT_TRUE(teacher.client->LodStart("lesson*1.mp4", 0, 0));
    EXPECT_TRUE(waitFor([&] { return panel()->lodStatus() == QLatin1String("start"); }));
}
