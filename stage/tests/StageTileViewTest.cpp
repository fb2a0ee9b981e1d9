/*
 * Drives single stage tiles, the teacher's RostrumView and the interactive CustomAskerView, and
 * checks what their labels, marks, level bar and video view show. A test puts records and settings
 * into the fixture's StageTestHost, seats a user on the tile, and reads back the widgets or the
 * calls the host wrote down. A teacher tile is seated with setRostuserGoStage and then filled with
 * setUserInfo, while an interactive tile does both in showAskeringUserInfo. Records must be in the
 * host before the filling call unless the test is about a missing one. Video frames are handed in
 * directly as pool copies, without a video thread.
 */
#include "stage/StageTileView.h"
#include "stage/tests/StageTestHost.h"
#include "testsupport/ScreenPictures.h"
#include "testsupport/TestWait.h"
#include "ui/ElidedLabel.h"
#include "ui/Geometry.h"
#include "ui/GradientView.h"
#include "video/tests/FrameTestPictures.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A status is an OR of these bits. Having a device and having it open are separate bits, so a
// status can say that a microphone is open which the user does not have.
constexpr uint32_t HasMic = UserStatus::HasMicrophone;
constexpr uint32_t HasCam = UserStatus::HasCamera;
constexpr uint32_t MicOn = UserStatus::MicrophoneOpen;
constexpr uint32_t CamOn = UserStatus::CameraOpen;
constexpr uint32_t DeviceMicOn = UserStatus::DeviceMicrophoneOpenB;
constexpr uint32_t Hand = UserStatus::HandRaised;
constexpr uint32_t Anno = UserStatus::AnnotationRight;

// A tile framed as the stage frames it, drawing in software.
template<typename Tile>
struct TileFixture
{
    // The host comes first so that it is installed before the tile is built. Members are destroyed
    // in reverse order, so the stage takes the tile, its child, down before the host goes.
    StageTestHost host;
    QWidget stage;
    Tile *tile;

    explicit TileFixture(int64_t id, QSize size = QSize(300, 170))
    {
        stage.resize(1000, 400);
        tile = new Tile(QString::number(id), &stage, ShowVideoView::Drawing::Software);
        tile->setGeometry(QRect(QPoint(0, 0), size));
        // The sub-views are placed for the tile's size by this call, so it has to follow
        // setGeometry. A test that resizes the tile calls it again.
        tile->resetOpenGlFrame();
    }
    // Qt measures y from the top, the stage's geometry from the bottom. In a tile 170 high, a view
    // 2 high whose top is at 166 gets y = 170 - 166 - 2 = 2.
    QRectF bottomLeft(const QWidget *view) const
    {
        return Geometry::toBottomLeft(view->geometry(), view->parentWidget()->height());
    }
};

FrameRef frameCopy(FrameBufferPool &pool, const std::vector<uint8_t> &bytes)
{
    return pool.copy(bytes.data(), int64_t(bytes.size()));
}

} // namespace

// Two rules choose the mark. Client types 16 to 18 go by the device bit, and type 18 shows an open
// microphone even while the lod status is "start". The other types need both HasMic and MicOn, and
// "start" shows them as closed while "pause" does not.
TEST(StageTileViewTest, TheMicrophoneMarkFollowsClientTypeStatusAndMediaPlayback)
{
    const struct
    {
        int32_t clientType;
        uint32_t status;
        const char *lod;
        const char *mark;
    } cases[] = {
        {16, DeviceMicOn, "", "麦克风-开"},
        {17, HasMic | MicOn, "", "麦克风-关"}, // these clients show the device bit only
        {18, DeviceMicOn, "start", "麦克风-开"},
        {11, MicOn, "", "麦克风-关"}, // an open microphone the user does not have
        {11, HasMic | MicOn, "start", "麦克风-关"},
        {11, HasMic | MicOn, "pause", "麦克风-开"},
        {0, HasMic, "", "麦克风-关"},
    };
    for (const auto &c : cases) {
        TileFixture<RostrumView> f(7);
        // The client type is set through the reference add() returns, before the tile reads the
        // record.
        f.host.add(7, "Lin", 1, c.status).m_clientType = c.clientType;
        f.host.lod = c.lod;
        f.tile->setRostuserGoStage(7);
        f.tile->setUserInfo(7);
        EXPECT_EQ(f.tile->micImageName(), QString::fromUtf8(c.mark))
            << c.clientType << " " << c.status << " " << c.lod;
    }
}

TEST(StageTileViewTest, ShowingAUserSetsNameMarksAndVideoByTileKind)
{
    TileFixture<RostrumView> teacher(7);
    teacher.host.add(7, "Lin", 1, HasMic | HasCam | CamOn);
    teacher.host.presenterId = 7;
    teacher.tile->setRostuserGoStage(7);
    teacher.tile->setUserInfo(7);
    EXPECT_EQ(teacher.tile->userNameLabel()->text(), QStringLiteral("Lin(老师)"));
    EXPECT_FALSE(teacher.tile->presentorImage()->isHidden());
    EXPECT_FALSE(teacher.tile->openGLView()->isHidden());
    EXPECT_FALSE(teacher.tile->openGLView()->videoLeave());
    EXPECT_FALSE(teacher.tile->colorView()->isHidden());

    // Building this fixture makes its host the current one, so the checks on the teacher tile have
    // to be finished by now. Its presenterId is still 0, which is why user 8 gets no presenter
    // mark.
    TileFixture<CustomAskerView> student(8);
    student.host.add(8, "Mei", 8, HasMic | HasCam | Hand | Anno);
    student.tile->showAskeringUserInfo(8);
    EXPECT_EQ(student.tile->userNameLabel()->text(), QStringLiteral("Mei"));
    EXPECT_TRUE(student.tile->presentorImage()->isHidden());
    EXPECT_FALSE(student.tile->annoImage()->isHidden());
    EXPECT_FALSE(student.tile->handUpImage()->isHidden());
    // A camera that is not open: no video, the camera-off picture.
    EXPECT_TRUE(student.tile->openGLView()->isHidden());
    EXPECT_TRUE(student.tile->openGLView()->videoLeave());
    EXPECT_TRUE(student.tile->colorView()->isHidden());
    EXPECT_EQ(student.tile->cameraImageName(), QStringLiteral("默认视频关闭"));
}

// The annotation mark's place is 25 from the right edge, x = 275. A raised hand without annotation
// takes that place, and otherwise the hand mark sits one place to the left at 250, also when no
// hand is up.
TEST(StageTileViewTest, TheHandUpMarkStandsBesideTheAnnotationMarkOrInItsPlace)
{
    const struct
    {
        uint32_t status;
        qreal x;
    } cases[] = {{Hand | Anno, 300 - 50}, {Hand, 300 - 25}, {Anno, 300 - 50}, {0, 300 - 50}};
    for (const auto &c : cases) {
        TileFixture<CustomAskerView> f(8);
        f.host.add(8, "Mei", 8, c.status);
        f.tile->showAskeringUserInfo(8);
        EXPECT_DOUBLE_EQ(f.bottomLeft(f.tile->handUpImage()).x(), c.x) << c.status;
        f.tile->resetOpenGlFrame(); // a re-layout places it again
        EXPECT_DOUBLE_EQ(f.bottomLeft(f.tile->handUpImage()).x(), c.x) << c.status;
    }
}

// A missing record does not make a user offline at once: the tile shows the id and starts a
// three-second check, and only a record still missing when that fires brings up the offline label.
TEST(StageTileViewTest, AUserWithoutARecordShowsTheIdAndIsOfflineOnlyIfStillMissingAfterTheCheck)
{
    TileFixture<CustomAskerView> missing(8);
    missing.tile->showAskeringUserInfo(8);
    EXPECT_EQ(missing.tile->userNameLabel()->text(), QStringLiteral("8"));
    EXPECT_EQ(missing.tile->cameraImageName(), QStringLiteral("默认视频关闭"));
    ASSERT_TRUE(missing.tile->offlineCheck()->isActive());
    EXPECT_EQ(missing.tile->offlineCheck()->interval(), 3000);
    EXPECT_TRUE(missing.tile->offlineLabel()->isHidden());
    // Emitting the signal by hand runs the check without waiting three seconds. The empty braces
    // fill the private argument of QTimer's timeout signal.
    emit missing.tile->offlineCheck()->timeout({});
    EXPECT_FALSE(missing.tile->offlineLabel()->isHidden());

    TileFixture<RostrumView> arrives(7);
    arrives.tile->setRostuserGoStage(7);
    arrives.tile->setUserInfo(7);
    arrives.host.add(7, "Lin", 1, 0); // the record comes within the three seconds
    emit arrives.tile->offlineCheck()->timeout({});
    EXPECT_TRUE(arrives.tile->offlineLabel()->isHidden());
    // The check decides about the offline label alone. The name still shows the id, since nothing
    // has filled the tile again after the record came.
    EXPECT_EQ(arrives.tile->userNameLabel()->text(), QStringLiteral("7"));
}

// The width is 300 * level / 100, so 33 gives 99 and 34 gives 102. It is not held to the tile: 200
// gives 600. The second colour is in use at 34 and the last one already at 50.
TEST(StageTileViewTest, TheLevelBarGrowsWithTheLevelAndChangesColourByThirds)
{
    const struct
    {
        uint16_t level;
        int width;
        const char *colour;
    } cases[] = {{0, 0, "#18bc6f"},
                 {33, 99, "#18bc6f"},
                 {34, 102, "#74f352"},
                 {50, 150, "#ffbd24"},
                 {200, 600, "#ffbd24"}};
    // One tile serves all the levels, so each call also has to replace the bar and colour left by
    // the one before.
    TileFixture<RostrumView> f(7);
    for (const auto &c : cases) {
        f.tile->userAudioSpeakerLevel(c.level);
        EXPECT_EQ(f.tile->speakLevelView()->width(), c.width) << c.level;
        EXPECT_EQ(f.tile->speakLevelView()->endColor().name(), QString::fromLatin1(c.colour))
            << c.level;
    }
    f.tile->resetOpenGlFrame();
    EXPECT_EQ(f.tile->speakLevelView()->width(), 0) << "a re-layout empties the bar";
    EXPECT_DOUBLE_EQ(f.bottomLeft(f.tile->speakLevelView()).y(), 2);
}

TEST(StageTileViewTest, TheCountViewFitsItsText)
{
    TileFixture<RostrumView> f(7);
    f.tile->setCountText(QStringLiteral("0"));
    EXPECT_EQ(f.tile->countView()->width(), 45);
    EXPECT_EQ(f.tile->countNumber()->width(), 20);
    // The width of nine digits depends on the font, so only the relations are checked: the text
    // has outgrown its minimum, the view is 20 wider than the text, and its left edge stays at 300
    // - 47 = 253.
    f.tile->setCountText(QStringLiteral("123456789"));
    const int text = f.tile->countNumber()->width();
    EXPECT_GT(text, 21);
    EXPECT_EQ(f.tile->countView()->width(), text + 20);
    EXPECT_EQ(f.tile->countView()->x(), 300 - 47) << "the view grows to the right";
}

// Parameters go out if the seat is the host's own user, 222, or if the class is not joined yet;
// seat 7 after the join sends nothing. The resolution index is held to 0 to 2, so 9 gives 1280x720
// and -1 gives 320x180. A rate of 1 is sent as 20, 15 and 20 pass unchanged, and 30 and -4 end at
// 25 and 15.
TEST(StageTileViewTest, ResolutionAndRateAreSentForMyOwnSeatOrBeforeTheJoinClamped)
{
    const struct
    {
        int64_t seat;
        bool joined;
        int64_t resolution, fps;
        const char *sent;
    } cases[] = {
        {222, true, 1, 1, "param 222 640x360 20"},
        {7, true, 1, 1, ""},
        {7, false, 0, 15, "param 7 320x180 15"},
        {7, false, 2, 30, "param 7 1280x720 25"},
        {222, true, 9, -4, "param 222 1280x720 15"},
        {222, true, -1, 20, "param 222 320x180 20"},
    };
    for (const auto &c : cases) {
        TileFixture<RostrumView> f(c.seat);
        f.host.joined = c.joined;
        f.host.resolution = c.resolution;
        f.host.frameRate = c.fps;
        f.tile->setRostuserGoStage(c.seat);
        f.tile->setVideoReloultionAndFps();
        EXPECT_EQ(f.host.calls.join(';'), QString::fromLatin1(c.sent)) << c.seat;
    }
}

// The sent parameters show when the tile treats a frame as the first one. User 222 is the host's
// own, so each reframing adds one "param" call, and two frames in a row must leave only one.
TEST(StageTileViewTest, OnlyTheFirstFrameAfterARelayoutReframesTheFrameView)
{
    TileFixture<CustomAskerView> f(222, QSize(123, 70));
    f.tile->resize(QSize(124, 70));
    f.tile->resetOpenGlFrame();
    f.host.add(222, "Me", 8, HasCam | CamOn);
    f.tile->showAskeringUserInfo(222);
    FrameBufferPool pool;
    const auto frame = FrameTestPictures::fourByTwo();
    const FrameRef copy = frameCopy(pool, frame);
    for (int i = 0; i < 2; ++i)
        f.tile->OnVideoData4Render(4, 2, 0, 2.0f, copy, int32_t(frame.size()));
    EXPECT_EQ(f.host.calls, QStringList{"param 222 640x360 20"});
    EXPECT_EQ(f.tile->videoSize(), QSizeF(4, 2));
    EXPECT_EQ(ScreenPictures::channelDistance(f.tile->openGLView()->picture(),
                                              FrameTestPictures::reference(frame, 4, 2)),
              0);

    // The re-layout sets the video size back to 0 by 0, which makes the next frame count as a
    // first one again and brings the second call.
    f.tile->resetOpenGlFrame();
    EXPECT_EQ(f.tile->videoSize(), QSizeF(0, 0));
    f.tile->OnVideoData4Render(4, 2, 0, 2.0f, copy, int32_t(frame.size()));
    EXPECT_EQ(f.host.calls.size(), 2);

    // A length beyond the copy reads nothing past it: the frame is dropped, the picture stays.
    f.tile->OnVideoData4Render(8, 2, 0, 2.0f, copy, 32);
    // The refused frame claimed 8 by 2 with a matching length of 8 * 2 * 2 = 32, so its numbers
    // agree with each other and only the size of the copy can rule it out. The view still has the
    // rectangle of the last good frame.
    EXPECT_EQ(f.tile->openGLView()->videoRect(), QRectF(0, 0, 4, 2));
}

TEST(StageTileViewTest, AFrameViewLentOutIsNotFedAndComesBackBelowThePresenterMark)
{
    TileFixture<RostrumView> f(7);
    ShowVideoView *view = f.tile->takeOpenGLView();
    ASSERT_NE(view, nullptr);
    // While lent out, the view is a child of this window, and Qt deletes children with their
    // parent. It has to be handed back to the tile before the window goes.
    QWidget window;
    view->setParent(&window);
    FrameBufferPool pool;
    const auto frame = FrameTestPictures::fourByTwo();
    f.tile->OnVideoData4Render(4, 2, 0, 2.0f, frameCopy(pool, frame), int32_t(frame.size()));
    // The tile accepts the frame without a view of its own, and the lent view stays without a
    // picture because the tile no longer feeds it.
    EXPECT_TRUE(view->videoRect().isEmpty());

    f.tile->setOpenGLView(view);
    EXPECT_EQ(view->parentWidget(), f.tile);
    EXPECT_EQ(view->geometry(), f.tile->colorView()->geometry());
    // Qt paints sibling widgets in the order of this list, so a lower index lies underneath. A
    // view put back on top would cover the presenter mark.
    const QObjectList order = f.tile->children();
    EXPECT_LT(order.indexOf(view), order.indexOf(f.tile->presentorImage()));
}

// Only a double click while the wall is not shown hands the video over, and the call carries the
// tile's count text along with the user's id.
TEST(StageTileViewTest, ADoubleClickOnTheRowStageHandsTheVideoToTheFloatingWindow)
{
    const struct
    {
        bool wall;
        int clicks;
        const char *call;
    } cases[] = {{false, 2, "float 7 12"}, {true, 2, ""}, {false, 1, ""}};
    for (const auto &c : cases) {
        TileFixture<RostrumView> f(7);
        f.host.wall = c.wall;
        f.tile->setRostuserGoStage(7);
        f.tile->setCountText(QStringLiteral("12"));
        f.stage.show();
        if (c.clicks == 2)
            QTest::mouseDClick(f.tile, Qt::LeftButton);
        else
            QTest::mouseClick(f.tile, Qt::LeftButton);
        EXPECT_EQ(f.host.calls.join(';'), QString::fromLatin1(c.call));
        // The tile hides itself exactly when it has handed its video over, so a case that expects
        // a call also expects a hidden tile.
        EXPECT_EQ(f.tile->isHidden(), c.call[0] != 0);
    }
}

TEST(StageTileViewTest, LeavingTheSeatClearsTheTileAndDocksTheFloatingWindowShowingIt)
{
    TileFixture<RostrumView> teacher(7);
    // Both values are needed for the "dock" call: the floating window is visible and it shows the
    // user who leaves the seat.
    teacher.host.previewVisible = true;
    teacher.host.preview = 7;
    teacher.tile->setRostuserGoStage(7);
    teacher.tile->setCountText(QStringLiteral("5"));
    teacher.tile->setRostuserOffStage(7);
    EXPECT_EQ(teacher.tile->countText(), QStringLiteral("0"));
    EXPECT_TRUE(teacher.tile->countView()->isHidden());
    EXPECT_TRUE(teacher.tile->openGLView()->videoLeave());
    EXPECT_EQ(teacher.host.calls, QStringList{"dock 7"});

    TileFixture<CustomAskerView> student(8);
    student.host.add(8, "Mei", 8, 0);
    student.tile->showAskeringUserInfo(8);
    // Leaving the room and leaving the seat are separate calls. After the first the microphone
    // shows its disabled picture and the count is gone; after the second the tile is hidden and
    // its user id is 0.
    student.tile->userLeaveRoom(8);
    EXPECT_EQ(student.tile->micImageName(), QStringLiteral("麦克风-禁用"));
    EXPECT_TRUE(student.tile->countView()->isHidden());
    student.tile->userGoOffStage(8);
    EXPECT_TRUE(student.tile->isHidden());
    EXPECT_EQ(student.tile->askerUserId(), 0);
    EXPECT_TRUE(student.host.calls.isEmpty()) << "the floating window shows someone else";
}

// The name is drawn over the video: over a white picture it still stands out, by its shade.
TEST(StageTileViewTest, TheNameStandsOutOverAWhitePicture)
{
    TileFixture<CustomAskerView> f(8);
    f.host.add(8, "WWWWWW", 8, HasMic | HasCam | CamOn);
    f.tile->showAskeringUserInfo(8);
    FrameBufferPool pool;
    const auto white = FrameTestPictures::oneColour(300, 170, 235);
    f.tile->OnVideoData4Render(300, 170, 0, 1.0f, frameCopy(pool, white), int32_t(white.size()));
    f.stage.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.stage, TestWait::deadlineMs()));

    QLabel *name = f.tile->userNameLabel();
    // A fixed pixel format gives the grey values below one meaning. The label's box is widened by
    // 2 for edges drawn around the letters, then cut to the picture so that pixel() stays in
    // range.
    const QImage shot = f.tile->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Under the name the picture is white; the name's strokes must differ from it by a darker
    // edge somewhere within its box.
    const QRect box = name->geometry().adjusted(-2, -2, 2, 2).intersected(shot.rect());
    ASSERT_FALSE(box.isEmpty());
    // Without this check, a missing picture with a dark background would pass for dark strokes.
    EXPECT_GT(qGray(shot.pixel(box.right(), f.tile->height() / 2)), 230) << "the picture is white";
    // Counting needs more than 20 pixels darker than 150, so a few stray ones do not pass for a
    // shade.
    int dark = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x)
            dark += qGray(shot.pixel(x, y)) < 150 ? 1 : 0;
    }
    EXPECT_GT(dark, 20) << "dark pixels about the name";
}

// A name is shown whole on either kind of tile, spaces and all, and cut only where it does not fit
// the tile's width: then at the end, with more than its first word kept.
TEST(StageTileViewTest, ANameIsShownWholeAndElidedOnlyByWidth)
{
    const char *const longName = "Ouyang Xiaoming Alexander Christopher Maximilian";
    const struct
    {
        bool rostrum;
        const char *name;
        int width;
        bool whole;
    } cases[] = {
        {true, "Ouyang Xiaoming", 300, true},
        {false, "Ouyang Xiaoming", 300, true},
        {true, "欧阳 小明", 160, true},
        {false, "欧阳 小明", 160, true},
        {true, longName, 160, false},
        {false, longName, 160, false},
    };
    // text() is the full text the label holds, displayedText() what it draws after eliding. Both
    // are compared, so a name cut before it reaches the label is told apart from one cut for
    // width.
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const std::string what
            = std::string(c.rostrum ? "teacher tile " : "interactive tile ") + c.name;
        QString text;
        QString shown;
        if (c.rostrum) {
            TileFixture<RostrumView> f(8, QSize(c.width, 170));
            f.host.add(8, c.name, 8, HasMic | HasCam | CamOn);
            f.tile->setRostuserGoStage(8);
            f.tile->setUserInfo(8);
            text = f.tile->userNameLabel()->text();
            shown = static_cast<ElidedLabel *>(f.tile->userNameLabel())->displayedText();
        } else {
            TileFixture<CustomAskerView> f(8, QSize(c.width, 170));
            f.host.add(8, c.name, 8, HasMic | HasCam | CamOn);
            f.tile->showAskeringUserInfo(8);
            text = f.tile->userNameLabel()->text();
            shown = static_cast<ElidedLabel *>(f.tile->userNameLabel())->displayedText();
        }
        // Only the start is compared, because a teacher tile can add a suffix to the name, as it
        // does for role 1.
        EXPECT_TRUE(text.startsWith(name)) << what;
        if (c.whole) {
            EXPECT_TRUE(shown.startsWith(name)) << what << ": " << shown.toStdString();
        } else {
            // 0x2026 is the ellipsis character. With it chopped off, the rest must be an unchanged
            // beginning of the name, which rules out a cut in the middle.
            ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << what << ": " << shown.toStdString();
            EXPECT_TRUE(name.startsWith(shown.chopped(1))) << what;
            // The first space of the long name is at index 6, so more than 8 characters must be
            // shown: "Ouyang " is 7, and at least one letter of the next word and the ellipsis
            // make 9.
            EXPECT_GT(shown.size(), name.indexOf(' ') + 2) << what << ": " << shown.toStdString();
        }
    }
}
