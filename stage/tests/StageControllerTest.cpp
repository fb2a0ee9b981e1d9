#include "stage/StageController.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

struct Announcements : UserGoStageDelegate
{
    std::vector<int64_t> rostrum;
    std::vector<int64_t> asker;
    std::vector<int64_t> videoJoins;
    int frames = 0;
    QByteArray lastFrame;

    void userGoOnRostrum(int64_t userId) override { rostrum.push_back(userId); }
    void userGoOnAkser(int64_t userId) override { asker.push_back(userId); }
    void onVideoJoin(int64_t userId) override { videoJoins.push_back(userId); }
    void
    OnVideoData4Render(int64_t, int32_t, int32_t, uint32_t, float, const QByteArray &frame) override
    {
        ++frames;
        lastFrame = frame;
    }
};

} // namespace

TEST(StageControllerTest, SeatListEntriesAreAnnouncedAndTheLastOneRecorded)
{
    StageController coordinator;
    Announcements delegate;
    coordinator.setUserStageDelegate(&delegate);

    coordinator.whenRoomData("teacher_video_seat", 111);
    coordinator.whenRoomData("teacher_video_seat", 222);
    coordinator.whenRoomData("attende_video_seat", 0);

    EXPECT_EQ(delegate.rostrum, (std::vector<int64_t>{111, 222}));
    EXPECT_EQ(delegate.asker, (std::vector<int64_t>{0}));
    EXPECT_EQ(coordinator.stageUserDic().value("teacher_video_seat"), "222");
    EXPECT_EQ(coordinator.askerUserDic().value("attende_video_seat"), "0");

    coordinator.onRoomReconnecting();
    EXPECT_TRUE(coordinator.stageUserDic().isEmpty());
    EXPECT_TRUE(coordinator.askerUserDic().isEmpty());
    EXPECT_TRUE(coordinator.isReconnect());
}

TEST(StageControllerTest, FramesAreCopiedAndEmptyOnesDropped)
{
    StageController coordinator;
    Announcements delegate;
    coordinator.setUserStageDelegate(&delegate);

    coordinator.OnVideoData4Render(5, 2, 1, 0, 1.0f, nullptr, 4);
    const uint8_t none[1] = {0};
    coordinator.OnVideoData4Render(5, 2, 1, 0, 1.0f, none, 0);
    EXPECT_EQ(delegate.frames, 0);

    uint8_t bytes[4] = {1, 2, 3, 4};
    coordinator.OnVideoData4Render(5, 2, 1, 0, 1.0f, bytes, 4);
    bytes[0] = 9; // the library's buffer is reused after the call
    ASSERT_EQ(delegate.frames, 1);
    EXPECT_EQ(delegate.lastFrame, QByteArray("\x01\x02\x03\x04", 4));

    UserInfo user;
    user.m_userId = 77;
    coordinator.OnVideoJoin(&user);
    coordinator.OnVideoJoin(nullptr);
    EXPECT_EQ(delegate.videoJoins, (std::vector<int64_t>{77}));
}
