#include "documents/LodView.h"
#include "documents/VedioSliderCell.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "testsupport/TestWait.h"
#include "video/AsDrawView.h"
#include "video/ShowVideoView.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The room as the panel reaches it: what it was asked, and my status bits.
class ScriptedRoom : public LodViewRoom
{
public:
    void resetLodView(const LayoutInfo &layout) override { placed.push_back(layout); }
    LayoutInfo layoutInfo() const override { return current; }
    void setIsDsBegin(bool begin) override { dsBegin.push_back(begin); }
    void resetCursorStatus() override { ++cursorResets; }
    uint32_t myUserStatus() const override { return status; }
    void showPromptWindowWithMsg(const QString &message) override { prompts << message; }

    std::vector<LayoutInfo> placed;
    LayoutInfo current;
    std::vector<bool> dsBegin;
    int cursorResets = 0;
    uint32_t status = 0;
    QStringList prompts;
};

LiveodItem item(const std::string &id, uint32_t position = 0, uint32_t total = 300000)
{
    LiveodItem file;
    file.m_type = 1;
    file.m_id = id;
    const size_t star = id.find('*');
    file.m_name = id.substr(0, star == std::string::npos ? id.rfind('.') : star);
    file.m_totalTime = total;
    file.m_position = position;
    return file;
}

// A packed 4:2:2 frame of one grey.
std::vector<uint8_t> frameBytes(int width, int height, uint8_t luma = 200)
{
    std::vector<uint8_t> bytes(std::size_t(width) * height * 2);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        bytes[i] = luma;
        bytes[i + 1] = 128;
    }
    return bytes;
}

class LodViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel.setRoom(&room);
        // A picture area of 800 × 600 below the name strip.
        panel.resize(800, 600 + int(LodView::NameStripHeight));
    }

    void start(const std::string &id, uint32_t position = 0)
    {
        LiveodItem file = item(id, position);
        panel.OnLodStart(&file);
    }
    void frame(int width, int height, int64_t length, uint8_t luma = 200)
    {
        FrameBufferPool pool;
        std::vector<uint8_t> bytes = frameBytes(width, height, luma);
        bytes.resize(std::size_t(std::max<int64_t>(length, 0)), 128);
        panel.OnVideoData4Render(width, height, 0, 1.0f, pool.copy(bytes.data(), length));
        QCoreApplication::processEvents();
    }
    QRect inArea(const QRectF &rect) const
    {
        return rect.translated(0, LodView::NameStripHeight).toRect();
    }

    ScriptedRoom room;
    LodView panel;
};

} // namespace

TEST(LodViewText, PositionAndTotalReadAsHoursMinutesSeconds)
{
    const struct
    {
        uint32_t position;
        uint32_t total;
        const char *text;
    } cases[] = {
        {3725000, 5400000, "01:02:05/01:30:00"},
        {0, 0, "00:00:00/00:00:00"},
        {59999, 60000, "00:00:59/00:01:00"},
        // Hours are not wrapped.
        {uint32_t(125) * 3600000, 0, "125:00:00/00:00:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LodView::timeText(c.position, c.total), QString::fromLatin1(c.text)) << c.text;
}

TEST(LodViewText, TheIdTextNamesThePlayerAndTheExtension)
{
    const struct
    {
        const char *id;
        int64_t player;
        const char *extension;
    } cases[] = {
        {"song*1234.mp3", 1234, "mp3"},
        {"clip*77_5.v2.mp4", 77, "mp4"},
        {"clip.mp4", 0, "mp4"},
        {"clip*.mp4", 0, "mp4"},
        {"clip*-5.mp4", 0, "mp4"},
        // Too many digits for a user id: no user.
        {"clip*99999999999999999999.mp4", 0, "mp4"},
        // Without "." the whole id text is the extension.
        {"clip*12", 12, "clip*12"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LodView::playerOf(c.id), c.player) << c.id;
        EXPECT_EQ(LodView::extensionOf(c.id), QString::fromLatin1(c.extension)) << c.id;
    }
}

TEST(LodViewGeometry, FramesFitTheirArea)
{
    const struct
    {
        const char *name;
        QRectF (*fit)(const QSizeF &, const QSizeF &);
        QSizeF area;
        QSizeF frame;
        QRectF expected;
    } cases[] = {
        {"full, size known", LodView::fullFit, {800, 600}, {640, 480}, {0, 0, 800, 600}},
        {"full, size unknown: 16:9", LodView::fullFit, {800, 600}, {0, 0}, {0, 75, 800, 450}},
        {"full, tall area", LodView::fullFit, {800, 300}, {0, 0}, {133.5, 0, 533, 300}},
        {"new media frame", LodView::previewFit, {800, 600}, {640, 480}, {0, 75, 800, 450}},
        {"new media frame, wide area",
         LodView::previewFit,
         {800, 300},
         {640, 480},
         {200, 0, 400, 300}},
        {"auxiliary, wide", LodView::auxiliaryFit, {800, 450}, {1920, 800}, {0, 58.5, 800, 333}},
        {"auxiliary, 4:3", LodView::auxiliaryFit, {800, 450}, {640, 480}, {100, 0, 600, 450}},
        // A frame with a zero side has no place: nothing is drawn, nothing divided by zero.
        {"new media frame, no height", LodView::previewFit, {800, 600}, {640, 0}, {}},
        {"auxiliary, no width", LodView::auxiliaryFit, {800, 450}, {0, 480}, {}},
        {"auxiliary, no height", LodView::auxiliaryFit, {800, 450}, {640, 0}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.fit(c.area, c.frame), c.expected) << c.name;
}

TEST_F(LodViewTest, AFullFormLaysTheVideoOutByItsLastFrameAndANewFrameAgain)
{
    start("lesson*9.mp4");
    panel.resetMinlodView(false);
    frame(640, 480, 640 * 480 * 2);
    // The layout cleared the size: the first frame lays the view out width-limited, 16:9.
    EXPECT_EQ(panel.videoSize(), QSize(640, 480));
    EXPECT_EQ(panel.openGLView()->geometry(), inArea({0, 75, 800, 450}));
    EXPECT_EQ(panel.openGLView()->videoRect(), QRectF(0, 0, 640, 480));

    // With its size known, the full form gives the 4:3 frame the whole area.
    panel.resetMinlodView(false);
    EXPECT_EQ(panel.openGLView()->geometry(), inArea({0, 0, 800, 600}));
    EXPECT_EQ(panel.videoSize(), QSize(0, 0));
}

TEST_F(LodViewTest, MediaFramesOfAnotherLengthOrWhileMinimisedOrForAudioAreDropped)
{
    start("lesson*9.mp4");
    const int64_t exact = 64 * 48 * 2;
    for (int64_t length : {exact - 2, exact + 2, int64_t(0)})
        frame(64, 48, length);
    frame(0, 48, exact);
    EXPECT_TRUE(panel.openGLView()->videoRect().isEmpty());
    EXPECT_EQ(panel.videoSize(), QSize(0, 0));

    panel.resetMinlodView(true);
    frame(64, 48, exact);
    EXPECT_TRUE(panel.openGLView()->videoRect().isEmpty());
    EXPECT_TRUE(panel.openGLView()->isHidden());

    panel.resetMinlodView(false);
    start("song*9.mp3");
    frame(64, 48, exact);
    EXPECT_TRUE(panel.openGLView()->videoRect().isEmpty());

    start("lesson*9.mp4");
    frame(64, 48, exact);
    EXPECT_EQ(panel.openGLView()->videoRect(), QRectF(0, 0, 64, 48));
}

// A media frame arrives on the main thread, handed over already: the video view takes it in the
// call, copying bytes that are lent only for the call.
TEST_F(LodViewTest, AMediaFrameIsDrawnInTheCall)
{
    start("lesson*9.mp4");
    std::vector<uint8_t> lent = frameBytes(64, 48, 235);
    panel.OnVideoData4Render(64, 48, 0, 1.0f, lent.data(), int32_t(lent.size()));
    ASSERT_EQ(panel.openGLView()->videoRect(), QRectF(0, 0, 64, 48));
    std::fill(lent.begin(), lent.end(), uint8_t(16));
    lent.clear();
    lent.shrink_to_fit();
    const QImage picture = panel.openGLView()->picture();
    ASSERT_FALSE(picture.isNull());
    // Luma 235 is white; 16 would be black.
    EXPECT_GT(qGray(picture.pixel(10, 10)), 240);
}

TEST_F(LodViewTest, AnAudioFileShowsItsPictureAndAnExtensionInCapitalsIsAVideo)
{
    start("song*9.mp3");
    EXPECT_TRUE(panel.isAudio());
    EXPECT_EQ(panel.backImageName(), QStringLiteral(" 默认音乐"));
    EXPECT_TRUE(panel.openGLView()->isHidden());
    EXPECT_TRUE(panel.openGLView()->videoLeave());
    EXPECT_EQ(panel.nameLabel()->text(), QStringLiteral("song.mp3"));

    start("song*9.MP3");
    EXPECT_FALSE(panel.isAudio());
    EXPECT_FALSE(panel.openGLView()->isHidden());
    EXPECT_FALSE(panel.openGLView()->videoLeave());
    EXPECT_EQ(panel.minNameLabel()->text(), QStringLiteral("song.MP3"));
}

TEST_F(LodViewTest, StartPauseAndStopSetTheStateThePlayerAndThePanel)
{
    LiveodItem file = item("lesson*4321.mp4", 3725000, 5400000);
    panel.OnLodStart(&file);
    EXPECT_EQ(panel.lodStatus(), QStringLiteral("start"));
    EXPECT_EQ(panel.userId(), 4321);
    EXPECT_FALSE(panel.isHidden());
    EXPECT_EQ(panel.playTimeLabel()->text(), QStringLiteral("01:02:05/01:30:00"));
    EXPECT_EQ(panel.minLodStatus()->text(), QStringLiteral("插播中"));
    EXPECT_EQ(panel.minPlaytime()->x(), panel.minLodStatus()->geometry().right() + 1);
    EXPECT_EQ(room.dsBegin, std::vector<bool>{false});
    EXPECT_EQ(room.cursorResets, 1);
    EXPECT_TRUE(panel.isLod());

    // Paused before any frame: the video-off picture and the notice.
    panel.OnLodPause(&file);
    EXPECT_EQ(panel.lodStatus(), QStringLiteral("pause"));
    EXPECT_EQ(panel.backImageName(), QStringLiteral("默认视频关闭"));
    EXPECT_FALSE(panel.tipView()->isHidden());
    EXPECT_FALSE(panel.isLod());
    EXPECT_TRUE(panel.openGLView()->videoLeave());
    EXPECT_EQ(panel.minLodStatus()->text(), QStringLiteral("插播已暂停"));
    EXPECT_EQ(panel.minLodStatus()->width(), 69);

    // A position resumes the picture of the panel, not the state.
    file.m_position = 3726000;
    panel.OnLodPlaying(&file);
    EXPECT_EQ(panel.lodStatus(), QStringLiteral("pause"));
    EXPECT_TRUE(panel.tipView()->isHidden());
    EXPECT_EQ(panel.minPlaytime()->text(), QStringLiteral("01:02:06/01:30:00"));

    panel.OnLodStop(&file);
    EXPECT_EQ(panel.lodStatus(), QStringLiteral("stop"));
    EXPECT_EQ(panel.userId(), 0);
    EXPECT_TRUE(panel.isHidden());
    EXPECT_TRUE(panel.minBackView()->isHidden());
    // The play panel shows only for the user who plays the file, and nobody plays here.
    EXPECT_TRUE(panel.playPanel()->isHidden());
    EXPECT_TRUE(panel.pauseButton() && panel.endButton() && panel.playtimeline());
}

// Paused, the video view takes frames without showing them; the one picture the player sends for
// a paused file moved along its time line is the new place's, and the panel draws it.
TEST_F(LodViewTest, APausedFileMovedAlongItsTimeLineShowsThePictureOfTheNewPlace)
{
    start("lesson*9.mp4");
    panel.resetMinlodView(false);
    ShowVideoView &view = *panel.openGLView();
    frame(64, 48, 64 * 48 * 2, 235);
    ASSERT_TRUE(TestWait::until([&] {
        QCoreApplication::processEvents();
        return view.framesShown() > 0;
    }));
    LiveodItem file = item("lesson*9.mp4", 1000);
    panel.OnLodPause(&file);
    ASSERT_TRUE(view.videoLeave());

    // The class hears of the move, paused again at the new place; then the picture comes.
    file.m_position = 8000;
    panel.OnLodSkip(&file);
    panel.OnLodPause(&file);
    // What the events changed is drawn before the picture comes, as on a line.
    QCoreApplication::processEvents();
    panel.repaint();
    const int64_t shown = view.framesShown();
    frame(64, 48, 64 * 48 * 2, 16);
    EXPECT_TRUE(TestWait::until([&] {
        QCoreApplication::processEvents();
        return view.framesShown() > shown;
    })) << "the paused panel does not draw the picture of the new place";
    EXPECT_LT(qGray(view.picture().pixel(10, 10)), 10);
    EXPECT_EQ(panel.lodStatus(), QStringLiteral("pause"));
    EXPECT_FALSE(panel.tipView()->isHidden());
}

TEST_F(LodViewTest, TheStartPlacesThePanelByTheMediaRecordsOnly)
{
    // Without a class the facade keeps no records: nothing is placed.
    start("lesson*9.mp4");
    EXPECT_TRUE(room.placed.empty());
}

TEST_F(LodViewTest, TheMinimisedBarsPictureStepsWhileAFilePlaysOnOneTimer)
{
    start("lesson*9.mp4");
    panel.resetMinlodView(true);
    QLabel *picture = panel.processImageView();
    EXPECT_FALSE(picture->isHidden());
    EXPECT_EQ(picture->geometry(), QRect(0, 0, 42, 13));
    ASSERT_TRUE(panel.timer());
    EXPECT_TRUE(panel.timer()->isActive());
    EXPECT_EQ(panel.timer()->interval(), 500);
    EXPECT_TRUE(panel.playTimeView()->isHidden());
    EXPECT_TRUE(panel.openGLView()->isHidden());

    std::vector<int> xs;
    for (int i = 0; i < 4; ++i) {
        panel.mobileDisplayPosition();
        xs.push_back(picture->x());
    }
    EXPECT_EQ(xs, (std::vector<int>{-14, -28, 0, -14}));

    // Laid out again while the timer runs: the same one timer, the picture from phase 0.
    QTimer *first = panel.timer();
    panel.resetMinlodView(true);
    EXPECT_EQ(panel.timer(), first);
    EXPECT_EQ(panel.findChildren<QTimer *>("movingPictureTimer").size(), 1);
    EXPECT_EQ(panel.count(), 0);

    // The timer does step it by itself.
    ASSERT_TRUE(TestWait::until([&] { return picture->x() == -14; }));

    // After a pause the next layout hides the picture.
    LiveodItem file = item("lesson*9.mp4");
    panel.OnLodPause(&file);
    panel.resetMinlodView(true);
    EXPECT_TRUE(picture->isHidden());

    // The full form stops the timer.
    panel.resetMinlodView(false);
    EXPECT_FALSE(panel.timer());
    EXPECT_TRUE(panel.minBackView()->isHidden());
}

TEST_F(LodViewTest, MyOpenMicrophoneIsToldOncePerStart)
{
    QStringList broadcasts;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(
        &context, NotificationNames::AddBroadcastMsg, [&](const QVariantMap &info) {
            broadcasts << info.value("msg").toString();
        });
    const QString text = QStringLiteral("播放媒体文件时，麦克风会被禁用，结束播放后将会自动打开");

    room.status = 0;
    start("lesson*9.mp4");
    EXPECT_TRUE(room.prompts.isEmpty());
    EXPECT_TRUE(broadcasts.isEmpty());

    room.status = 4 | 0x40000;
    start("lesson*9.mp4");
    EXPECT_EQ(room.prompts, QStringList{text});
    EXPECT_EQ(broadcasts, QStringList{text});
    LiveodItem file = item("lesson*9.mp4");
    panel.OnLodPlaying(&file);
    panel.OnLodPause(&file);
    EXPECT_EQ(room.prompts.size(), 1);
    start("lesson*9.mp4");
    EXPECT_EQ(room.prompts.size(), 2);
    EXPECT_EQ(broadcasts.size(), 2);
}

// The library's reason for a file it cannot play reaches the room's prompt strip, and the
// recovery delegate hears of the failure; the panel plays nothing.
TEST_F(LodViewTest, AFailedFileShowsTheLibrarysReasonAndTellsTheDelegate)
{
    struct Recovery : recoveryStageDelegate
    {
        void lodFailed() override { ++failures; }
        int failures = 0;
    } recovery;
    panel.setRecoveryDelegate(&recovery);
    const std::string reason = "无法播放媒体文件：不是媒体文件，或文件已损坏";
    panel.OnLodFailed(reason);
    EXPECT_EQ(room.prompts, QStringList{QString::fromStdString(reason)});
    EXPECT_EQ(recovery.failures, 1);
    EXPECT_TRUE(panel.lodStatus().isEmpty());
    // Without a text nothing empty is shown.
    panel.OnLodFailed("");
    EXPECT_EQ(room.prompts.size(), 1);
    EXPECT_EQ(recovery.failures, 2);
}

TEST_F(LodViewTest, TheAuxiliaryCameraFillsThePanel)
{
    panel.resize(800, 450 + int(LodView::NameStripHeight));
    panel.onDsBegin();
    EXPECT_EQ(panel.nameLabel()->text(), QStringLiteral("辅助摄像头"));
    EXPECT_FALSE(panel.asDrawView()->isHidden());
    EXPECT_FALSE(panel.isHidden());

    // Frames the auxiliary view would not take lay nothing out: a zero side, a length short of
    // the pixels, no bytes.
    const QRect before = panel.asDrawView()->geometry();
    const std::vector<uint8_t> wide = frameBytes(1920, 800);
    panel.OnAsData(wide.data(), uint32_t(wide.size()), 0, 800);
    panel.OnAsData(wide.data(), uint32_t(wide.size()), 1920, 0);
    panel.OnAsData(wide.data(), uint32_t(wide.size() - 2), 1920, 800);
    panel.OnAsData(nullptr, uint32_t(wide.size()), 1920, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.dataSize(), QSize(0, 0));
    EXPECT_EQ(panel.asDrawView()->geometry(), before);
    EXPECT_TRUE(panel.asDrawView()->asRect().isEmpty());

    panel.OnAsData(wide.data(), uint32_t(wide.size()), 1920, 800);
    EXPECT_EQ(panel.dataSize(), QSize(1920, 800));
    EXPECT_EQ(panel.asDrawView()->geometry(), QRectF(0, 58.5 + 33, 800, 333).toRect());
    EXPECT_EQ(panel.asDrawView()->asRect(), QRect(0, 0, 1920, 800));
    EXPECT_TRUE(panel.openGLView()->isHidden());

    const std::vector<uint8_t> camera = frameBytes(640, 480);
    panel.OnAsData(camera.data(), uint32_t(camera.size()), 640, 480);
    EXPECT_EQ(panel.asDrawView()->geometry(), QRect(100, 33, 600, 450));

    panel.onDsEnd();
    EXPECT_TRUE(panel.isHidden());
    EXPECT_TRUE(panel.asDrawView()->isHidden());
}

TEST_F(LodViewTest, TheTimeBarFollowsThePointerOnlyOverAFullMediaLayout)
{
    start("lesson*9.mp4");
    panel.resetMinlodView(false);
    panel.show();
    room.current.m_module = 1;
    room.current.m_state = 0;
    const int H = panel.height();
    const auto moveTo = [&](const QPoint &at) {
        QMouseEvent move(
            QEvent::MouseMove, QPointF(at), panel.mapToGlobal(QPointF(at)), Qt::NoButton, {}, {});
        QCoreApplication::sendEvent(&panel, &move);
    };
    moveTo(QPoint(400, H - 50));
    EXPECT_FALSE(panel.isHiddenTimeView());
    ASSERT_TRUE(TestWait::until([&] { return panel.playTimeView()->y() == H - 40; }));

    moveTo(QPoint(400, 50));
    EXPECT_TRUE(panel.isHiddenTimeView());
    ASSERT_TRUE(TestWait::until([&] { return panel.playTimeView()->y() == H; }));

    // A minimised record leaves the bar as it is.
    room.current.m_state = 1;
    moveTo(QPoint(400, H - 50));
    EXPECT_TRUE(panel.isHiddenTimeView());
}

TEST(VedioSliderCellTest, TheBarShowsThePlayedPartAndATimeLineWithoutTotalDrawsNothing)
{
    const auto drawn = [](int value, int maximum) {
        VedioSliderCell slider;
        slider.resize(200, 20);
        slider.setMaximum(maximum);
        slider.setValue(value);
        QImage image(200, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        VedioSliderCell::drawBarInside(painter, QRectF(0, 0, 200, 20), value, maximum);
        VedioSliderCell::drawKnob(painter,
                                  VedioSliderCell::knobRectFlipped(
                                      QRectF(0, 0, 200, 20), value, slider.minimum(), maximum));
        painter.end();
        return image;
    };
    const auto painted = [](const QImage &image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    return true;
        return false;
    };

    EXPECT_FALSE(painted(drawn(30, 0)));
    EXPECT_TRUE(VedioSliderCell::knobRectFlipped(QRectF(0, 0, 200, 20), 30, 0, 0).isEmpty());

    // Half played: the bar's left part is the played colour, its right part another.
    const QImage half = drawn(50, 100);
    EXPECT_TRUE(painted(half));
    EXPECT_NE(half.pixel(20, 10), half.pixel(180, 10));
    EXPECT_EQ(half.pixel(20, 10), half.pixel(60, 10));

    // The knob's centre lies on the value's place along the track, one point on.
    const QSizeF knob = VedioSliderCell::knobSize();
    const double inset = std::ceil(knob.width() / 2);
    const QRectF rect = VedioSliderCell::knobRectFlipped(QRectF(0, 0, 200, 20), 150, 0, 100);
    EXPECT_DOUBLE_EQ(rect.center().x(), 200 - inset + 1);
}

// A press on the line away from the knob moves the value to the press's place and says a place
// was chosen; the place reads back through the knob's own geometry.
TEST(VedioSliderCellTest, APressOnTheLineChoosesThatPlace)
{
    const QRectF bounds(0, 0, 200, 30);
    for (int value : {0, 2500, 5000, 9999, 10000}) {
        const double x = VedioSliderCell::knobRectFlipped(bounds, value, 0, 10000).center().x();
        EXPECT_NEAR(VedioSliderCell::valueAt(bounds, x, 0, 10000), value, 10000 / 190 + 1) << value;
    }
    EXPECT_EQ(VedioSliderCell::valueAt(bounds, -50, 0, 10000), 0);
    EXPECT_EQ(VedioSliderCell::valueAt(bounds, 500, 0, 10000), 10000);
    EXPECT_EQ(VedioSliderCell::valueAt(bounds, 100, 0, 0), 0);

    VedioSliderCell slider;
    slider.resize(200, 30);
    slider.setMaximum(10000);
    int chosen = 0;
    QObject::connect(&slider, &VedioSliderCell::positionChosen, [&] { ++chosen; });
    const double at = VedioSliderCell::knobRectFlipped(bounds, 7500, 0, 10000).center().x();
    QMouseEvent press(QEvent::MouseButtonPress,
                      QPointF(at, 15),
                      QPointF(at, 15),
                      Qt::LeftButton,
                      Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&slider, &press);
    EXPECT_EQ(chosen, 1);
    EXPECT_NEAR(slider.value(), 7500, 10000 / 190 + 1);
}

// The class's media files as the library announces them: one entry per id, an announcement again
// replaces its entry, a withdrawal drops it; each change is told.
TEST_F(LodViewTest, TheClassMediaFilesFollowTheAnnouncements)
{
    int changes = 0;
    QObject::connect(&panel, &LodView::mediaFilesChanged, [&] { ++changes; });
    LiveodItem lesson = item("lesson.mp4", 0, 10000);
    LiveodItem song = item("song.mp3", 0, 3030);
    panel.OnLodResourceAdd(&lesson);
    panel.OnLodResourceAdd(&song);
    lesson.m_totalTime = 12000;
    panel.OnLodResourceAdd(&lesson);
    panel.OnLodResourceAdd(nullptr);
    ASSERT_EQ(panel.mediaFiles().size(), 2);
    EXPECT_EQ(panel.mediaFiles()[0].m_id, "lesson.mp4");
    EXPECT_EQ(panel.mediaFiles()[0].m_totalTime, 12000u);
    EXPECT_EQ(panel.mediaFiles()[1].m_id, "song.mp3");

    panel.OnLodResourceRemove("lesson.mp4");
    panel.OnLodResourceRemove("gone.mp4");
    ASSERT_EQ(panel.mediaFiles().size(), 1);
    EXPECT_EQ(panel.mediaFiles()[0].m_id, "song.mp3");
    EXPECT_EQ(changes, 4);
}
