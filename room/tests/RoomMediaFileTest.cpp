#include "bridge/RoomManager.h"
#include "documents/DocManageWindow.h"
#include "documents/LodView.h"
#include "documents/VedioSliderCell.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/libPramoxOSX/testing/MediaFiles.h"
#include "frameworks/libPramoxOSX/testing/MediaRecorder.h"
#include "room/TabBarView.h"
#include "room/tests/RoomTestWorld.h"
#include "sharing/AsView.h"
#include "stage/StageController.h"
#include "video/AsDrawView.h"
#include "video/ShowVideoView.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

class RoomMediaFileTest : public RoomTest
{
protected:
    // The class's media files: lesson.mp4 among them.
    void SetUp() override
    {
        RoomTest::SetUp();
        ASSERT_TRUE(pramox::setMediaFolder(mediaFiles::classFolder()));
    }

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

// The share view's auxiliary camera reaches the media-file panel through the room: its start
// names the panel, its frames from the library's thread come to the panel on the main thread, and
// its end hides the panel.
TEST_F(RoomMediaFileTest, TheSharesAuxiliaryCameraReachesThePanel)
{
    enter(1, "王老师", "teacher");
    LodView *lod = panel();
    ASSERT_TRUE(lod);
    AsView *share = room->asView();
    ASSERT_TRUE(share);
    share->OnDsBegin(1);
    ASSERT_TRUE(
        waitFor([lod] { return lod->nameLabel()->text() == QStringLiteral("辅助摄像头"); }));
    EXPECT_FALSE(lod->isHidden());

    const std::vector<uint8_t> frame(size_t(640) * 480 * 2, 128);
    std::thread library([&] { share->OnAsData(frame.data(), uint32_t(frame.size()), 640, 480); });
    library.join();
    EXPECT_TRUE(waitFor([lod] { return lod->dataSize() == QSize(640, 480); }));
    EXPECT_EQ(lod->asDrawView()->asRect(), QRect(0, 0, 640, 480));

    share->OnDsEnd();
    EXPECT_TRUE(waitFor([lod] { return lod->isHidden(); }));
}

// The media stream's frames come from the library's video thread to the seat coordinator, which
// hands them to the panel on the main thread; no tile takes them.
TEST_F(RoomMediaFileTest, TheMediaStreamsFramesFromTheVideoThreadReachThePanel)
{
    enter(1, "王老师", "teacher");
    LiveodItem file = mediaItem("lesson*1.mp4");
    panel()->OnLodStart(&file);
    std::vector<uint8_t> frame(size_t(64) * 48 * 2, 128);
    for (size_t i = 0; i < frame.size(); i += 2)
        frame[i] = 235; // white
    std::thread video([&] {
        room->stageController()->OnVideoData4Render(RoomViewController::AuxiliaryStreamUserId,
                                                    64,
                                                    48,
                                                    0,
                                                    1.0f,
                                                    frame.data(),
                                                    int32_t(frame.size()));
    });
    video.join();
    ASSERT_TRUE(
        waitFor([&] { return panel()->openGLView()->videoRect() == QRectF(0, 0, 64, 48); }));
    EXPECT_GT(qGray(panel()->openGLView()->picture().pixel(10, 10)), 240);
    EXPECT_EQ(panel()->videoSize(), QSize(64, 48));
}

// The teacher finds the class's media files in the document management window, under the
// documents, and plays one with its 播放; the panel then shows the player its play panel, whose
// buttons pause, play on, move and stop the file for the class, which the student hears of.
TEST_F(RoomMediaFileTest, TheTeacherPlaysAMediaFileFromTheDocumentList)
{
    RoomPeer &student = openPeer(7, "小明", "student");
    MediaRecorder studentMedia;
    studentMedia.attach(*student.client);
    const auto detach = qScopeGuard([&] { studentMedia.detach(*student.client); });
    enter(1, "王老师", "teacher");
    TabBarView *bar = child->tabbarView();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(waitFor([&] {
        const QList<LiveodItem> &files = panel()->mediaFiles();
        return std::any_of(
            files.begin(), files.end(), [](const LiveodItem &f) { return f.m_id == "lesson.mp4"; });
    }));
    bar->showDocManageWindow();
    DocManageWindow *window = bar->docManageWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(waitFor([&] {
        window->reloadTable();
        QPushButton *play = nullptr;
        for (int row = 0; row < window->docTableview()->rowCount() && !play; ++row) {
            QWidget *cell = window->docTableview()->cellWidget(row, 0);
            QLabel *name = cell ? cell->findChild<QLabel *>("nameTF") : nullptr;
            if (name && name->text() == QStringLiteral("lesson.mp4"))
                play = cell->findChild<QPushButton *>("playBtn");
        }
        return play && play->toolTip() == QStringLiteral("播放");
    }));
    int lesson = -1;
    for (int i = 0; i < window->mediaFiles().size(); ++i)
        if (window->mediaFiles()[i].m_id == "lesson.mp4")
            lesson = i;
    QWidget *cell
        = window->docTableview()->cellWidget(int(window->docListArray().size()) + lesson, 0);
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->findChild<QLabel *>("typeIcon")->property("picture").toString().isEmpty());
    cell->findChild<QPushButton *>("playBtn")->click();

    ASSERT_TRUE(waitFor([&] { return panel()->lodStatus() == QLatin1String("start"); }));
    EXPECT_EQ(panel()->userId(), 1);
    ASSERT_TRUE(waitFor([&] { return !panel()->playPanel()->isHidden(); }));
    EXPECT_EQ(panel()->pauseButton()->toolTip(), QStringLiteral("暂停"));
    EXPECT_EQ(panel()->playingId(), "lesson*1.mp4");
    EXPECT_TRUE(waitFor([&] { return !studentMedia.matching("OnLodStart").empty(); }));

    panel()->pauseButton()->click();
    ASSERT_TRUE(waitFor([&] { return panel()->lodStatus() == QLatin1String("pause"); }));
    EXPECT_EQ(panel()->pauseButton()->toolTip(), QStringLiteral("继续"));
    EXPECT_TRUE(waitFor([&] { return !studentMedia.matching("OnLodPause").empty(); }));

    // A press at three quarters of the time line moves the file there.
    VedioSliderCell *line = panel()->playtimeline();
    const double at = VedioSliderCell::knobRectFlipped(
                          QRectF(line->rect()), line->maximum() * 0.75, 0, line->maximum())
                          .center()
                          .x();
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(int(at), line->height() / 2));
    EXPECT_TRUE(waitFor([&] { return !studentMedia.matching("OnLodSkip").empty(); }));
    panel()->pauseButton()->click();
    ASSERT_TRUE(waitFor([&] { return panel()->lodStatus() == QLatin1String("start"); }));
    EXPECT_GE(panel()->playtimeline()->value(), line->maximum() * 7 / 10);

    panel()->endButton()->click();
    ASSERT_TRUE(waitFor([&] { return panel()->lodStatus() == QLatin1String("stop"); }));
    EXPECT_TRUE(panel()->playPanel()->isHidden());
    EXPECT_TRUE(waitFor([&] { return !studentMedia.matching("OnLodStop").empty(); }));
}
