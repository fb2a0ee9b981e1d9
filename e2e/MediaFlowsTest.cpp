// The class's media files in whole classes: the class service holds a folder of files the test
// makes with ffmpeg, the teacher plays one from the document list, and the student's room shows
// its pictures, length and position and its loudspeaker plays its sound.
#include "e2e/ClassFlow.h"
#include "e2e/DeskSound.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

namespace {

using namespace ClassFlows;

// The clip: 10 s of 640 × 360 at 25 pictures a second, a blue ground with a yellow bar 32 wide
// that moves 60 to the right each second (its left edge at 60 × t), and a tone of 880 Hz.
constexpr int ClipWidth = 640;
constexpr int ClipHeight = 360;
constexpr int BarWidth = 32;
constexpr int BarSpeed = 60; // source pixels a second
constexpr double ClipTone = 880;
const QColor ClipBlue(0x20, 0x40, 0xC0);
const QColor ClipYellow(0xFF, 0xE0, 0x00);
// Coding and scaling blur the colours a little.
constexpr int ColourTolerance = 48;

// The sound file: 60 s of a tone of 440 Hz, no pictures.
constexpr double SongTone = 440;
// The panel shows a sound file as its audio picture: a grey page with a round side, 96 points
// at most, in the middle of the black picture area.
const QColor AudioGrey(0xA9, 0xAD, 0xB3);

const QString ClipName = QStringLiteral("clip.mp4");
const QString SongName = QStringLiteral("song.wav");
const QString NotesName = QStringLiteral("notes.mp4");

bool near(QRgb pixel, QColor colour)
{
    return std::abs(qRed(pixel) - colour.red()) <= ColourTolerance
           && std::abs(qGreen(pixel) - colour.green()) <= ColourTolerance
           && std::abs(qBlue(pixel) - colour.blue()) <= ColourTolerance;
}

// What the clip's picture shows on a screen.
struct ClipOnScreen
{
    QRect picture;      // the picture's frame on the screen
    int positionMs = 0; // the clip's time its bar shows
    double matching
        = 0; // the share of the picture's pixels that match the source frame of that time
};

class MediaFlowsTest : public ClassFlow
{
protected:
    // The class's media files: the clip, an audio-only file and a text file named as a video.
    void makeMediaFiles()
    {
        const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
        ASSERT_FALSE(ffmpeg.isEmpty()) << "ffmpeg is not installed";
        const QString folder = m_folder.path() + "/media";
        ASSERT_TRUE(QDir().mkpath(folder));
        const auto run = [&](const QStringList &arguments) {
            QProcess process;
            process.start(ffmpeg,
                          QStringList{"-hide_banner", "-loglevel", "error", "-y"} + arguments);
            const bool done = process.waitForFinished(TestWait::deadlineMs());
            return done && process.exitCode() == 0;
        };
        const QString colour = QStringLiteral("color=c=0x%1:s=%2x%3:r=25:d=10")
                                   .arg(ClipBlue.name().mid(1))
                                   .arg(ClipWidth)
                                   .arg(ClipHeight);
        const QString bar = QStringLiteral("color=c=0x%1:s=%2x%3:r=25:d=10")
                                .arg(ClipYellow.name().mid(1))
                                .arg(BarWidth)
                                .arg(ClipHeight);
        ASSERT_TRUE(
            run({"-f",
                 "lavfi",
                 "-i",
                 colour,
                 "-f",
                 "lavfi",
                 "-i",
                 bar,
                 "-f",
                 "lavfi",
                 "-i",
                 QStringLiteral("sine=frequency=%1:sample_rate=48000:duration=10").arg(ClipTone),
                 "-filter_complex",
                 QStringLiteral("[0][1]overlay=x='t*%1':y=0:eval=frame[v]").arg(BarSpeed),
                 "-map",
                 "[v]",
                 "-map",
                 "2",
                 "-c:v",
                 "mpeg4",
                 "-q:v",
                 "2",
                 "-c:a",
                 "aac",
                 "-shortest",
                 folder + "/" + ClipName}))
            << "ffmpeg made no clip";
        ASSERT_TRUE(
            run({"-f",
                 "lavfi",
                 "-i",
                 QStringLiteral("sine=frequency=%1:sample_rate=48000:duration=60").arg(SongTone),
                 folder + "/" + SongName}))
            << "ffmpeg made no sound file";
        QFile notes(folder + "/" + NotesName);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("These are a lesson's notes, not a video.\n");
        notes.close();
        m_mediaFolder = folder;
    }

    // The clip's picture on the client's room view: the blue ground's box, read at the bar.
    std::optional<ClipOnScreen> clipOn(ClientProcess &client)
    {
        const QRect view = roomView(client);
        if (view.isEmpty())
            return std::nullopt;
        std::optional<ClipOnScreen> clip = clipIn(client.screen().grab(view));
        if (clip)
            clip->picture.translate(view.topLeft());
        return clip;
    }

    // The clip's picture in an image (a screen's or a decoded frame), its frame in the image's
    // coordinates.
    static std::optional<ClipOnScreen> clipIn(const QImage &image)
    {
        const std::optional<QRect> box
            = ScreenReading::boxOf(image, ClipBlue, ColourTolerance, 4000);
        if (!box || box->width() < 160 || box->height() < 90)
            return std::nullopt;
        // The bar: the columns of the box mostly yellow along its middle rows.
        const QRect picture = *box;
        int barLeft = -1;
        int barRight = -1;
        for (int x = picture.left(); x <= picture.right(); ++x) {
            int yellow = 0;
            int rows = 0;
            for (int y = picture.top() + picture.height() / 4;
                 y < picture.bottom() - picture.height() / 4;
                 y += 2, ++rows)
                yellow += near(image.pixel(x, y), ClipYellow) ? 1 : 0;
            if (rows > 0 && yellow * 4 >= rows * 3) {
                if (barLeft < 0)
                    barLeft = x;
                barRight = x;
            }
        }
        if (barLeft < 0)
            return std::nullopt;
        const double scale = double(picture.width()) / ClipWidth;
        const double centre = (barLeft + barRight) / 2.0 - picture.left();
        ClipOnScreen clip;
        clip.picture = picture;
        clip.positionMs = int(std::lround((centre / scale - BarWidth / 2.0) * 1000 / BarSpeed));
        // The source frame of that time, pixel by pixel (every fourth pixel each way).
        const double sourceBar = clip.positionMs * BarSpeed / 1000.0;
        int matching = 0;
        int all = 0;
        for (int y = picture.top() + 2; y < picture.bottom() - 2; y += 4) {
            for (int x = picture.left() + 2; x < picture.right() - 2; x += 4, ++all) {
                const double sourceX = (x - picture.left() + 0.5) / scale;
                // Edges of the bar blur over a few source pixels.
                if (std::abs(sourceX - sourceBar) < 4
                    || std::abs(sourceX - sourceBar - BarWidth) < 4) {
                    ++matching;
                    continue;
                }
                const bool inBar = sourceX > sourceBar && sourceX < sourceBar + BarWidth;
                matching += near(image.pixel(x, y), inBar ? ClipYellow : ClipBlue) ? 1 : 0;
            }
        }
        clip.matching = all ? double(matching) / all : 0;
        return clip;
    }

    // The media-file panel on the client's screen while it plays this file: the control whose
    // name strip tells the file's name (not a row of the document list).
    std::optional<QRect> panelOf(ClientProcess &client, const QString &file)
    {
        const QList<AccessibleControl> controls = tree(client).controls();
        for (const AccessibleControl &c : controls) {
            if (c.role != AccessibleRoles::Label || c.name != file || c.parent < 0
                || controls.at(c.parent).role == AccessibleRoles::ListItem
                || controls.at(c.parent).extents.isEmpty())
                continue;
            return controls.at(c.parent).extents;
        }
        return std::nullopt;
    }

    // The audio picture within the panel's picture area (below its name strip), on the screen:
    // a grey shape of about 84 × 75, nearly all grey inside its box, in the middle of the area
    // across, with black around it.
    std::optional<QRect> audioPictureIn(ClientProcess &client, const QRect &panel)
    {
        const QRect area = panel.adjusted(0, 33, 0, 0);
        if (area.height() < 120)
            return std::nullopt;
        const QImage image = client.screen().grab(area);
        const std::optional<QRect> box = ScreenReading::boxOf(image, AudioGrey, 16, 2000);
        if (!box || box->width() < 70 || box->width() > 100 || box->height() < 60
            || box->height() > 100)
            return std::nullopt;
        const int grey = ScreenReading::countNear(image.copy(*box), AudioGrey, 16);
        const int black = ScreenReading::countNear(image, Qt::black, 16);
        if (grey * 10 < box->width() * box->height() * 8
            || std::abs(box->center().x() - image.width() / 2) > 12
            || black < (image.width() * image.height() - grey) * 8 / 10)
            return std::nullopt;
        return box->translated(area.topLeft());
    }

    // The position text of the client's panel ("hh:mm:ss/hh:mm:ss"), read once the pointer has
    // brought the time bar in over the bottom of the picture; empty when none showed.
    QString timeTextOn(ClientProcess &client, const QRect &picture)
    {
        static const QRegularExpression timeText(R"(^\d\d:\d\d:\d\d/\d\d:\d\d:\d\d$)");
        client.screen().glide(QPoint(picture.center().x(), picture.bottom() - 20));
        QString text;
        TestWait::until([&] {
            for (const AccessibleControl &c : tree(client).controls()) {
                if (c.role == AccessibleRoles::Label && timeText.match(c.name).hasMatch())
                    text = c.name;
            }
            return !text.isEmpty();
        });
        // Away again, so that the bar leaves the picture.
        client.screen().glide(QPoint(picture.center().x(), 10));
        return text;
    }

    // The clip's position on the client's screen once its picture has held still for two seconds
    // (a paused clip: a client held up on a busy machine may stop drawing for a moment while the
    // clip plays), or nothing.
    std::optional<int> stillPosition(ClientProcess &client)
    {
        std::optional<int> last;
        auto since = std::chrono::steady_clock::now();
        std::optional<int> still;
        TestWait::until([&] {
            const std::optional<ClipOnScreen> clip = clipOn(client);
            const auto now = std::chrono::steady_clock::now();
            const std::optional<int> at
                = clip ? std::optional<int>(clip->positionMs) : std::nullopt;
            if (at != last) {
                last = at;
                since = now;
            } else if (at && now - since >= std::chrono::milliseconds(2000)) {
                still = at;
            }
            return still.has_value();
        });
        return still;
    }

    // The teacher's class with the three files, the lesson started and the document list open.
    void startClassWithFiles()
    {
        ASSERT_TRUE(DeskSounds::DeskSound::available()) << "no pulseaudio or parec on this machine";
        ASSERT_NO_FATAL_FAILURE(makeMediaFiles());
        ASSERT_TRUE(m_teacherSound.start(runtimeOf("teacher"), false));
        ASSERT_TRUE(m_studentSound.start(runtimeOf("student1"), false));
        ASSERT_NO_FATAL_FAILURE(startClass(1));
        ASSERT_NO_FATAL_FAILURE(joinAll());
        ASSERT_NO_FATAL_FAILURE(startLesson());
        ASSERT_TRUE(pressButton(teacher(), QStringLiteral("文档"))) << "no 文档 on the side bar";
    }

    // What the student's loudspeaker played in the last second, as a share at the clip's tone.
    DeskSounds::DeskSound::Heard studentHeard() const
    {
        return m_studentSound.lastSecond({ClipTone});
    }

    // The 播放 of the file's row in the teacher's document list, as a screen reader finds it: the
    // row is a list item named by the file, the button in it is named by what it does and the
    // file.
    std::optional<QRect> playButtonOf(const QString &file)
    {
        std::optional<QRect> found;
        TestWait::until([&] {
            const QList<AccessibleControl> controls = tree(teacher()).controls();
            for (const AccessibleControl &c : controls) {
                if (!c.is(AccessibleRoles::Button) || c.name != QStringLiteral("播放 ") + file
                    || c.extents.isEmpty())
                    continue;
                for (int at = c.parent; at >= 0; at = controls.at(at).parent) {
                    if (controls.at(at).role == AccessibleRoles::ListItem
                        && controls.at(at).name == file)
                        found = c.extents;
                }
            }
            return found.has_value();
        });
        return found;
    }

    // The names in the teacher's document list that a user cannot read: each row's name as the
    // census reads a text, enough of its pixels far from the colour behind it.
    QStringList illegibleNames(const QStringList &files)
    {
        QStringList illegible;
        const QList<AccessibleControl> controls = tree(teacher()).controls();
        for (const QString &file : files) {
            bool seen = false;
            for (const AccessibleControl &c : controls) {
                if (c.role != AccessibleRoles::Label || c.name != file || c.parent < 0
                    || controls.at(c.parent).role != AccessibleRoles::ListItem)
                    continue;
                seen = true;
                if (!standsOut(teacher().screen().grab(c.extents)))
                    illegible << file;
            }
            if (!seen)
                illegible << file + " (not shown)";
        }
        return illegible;
    }

    // The census's reading of a text: at least 8 of its pixels lie 60 or more (in some channel)
    // from the colour most of its box shows.
    static bool standsOut(const QImage &box)
    {
        QHash<QRgb, int> counts;
        for (int y = 0; y < box.height(); ++y) {
            for (int x = 0; x < box.width(); ++x)
                ++counts[box.pixel(x, y) & 0xF0F0F0];
        }
        const auto main = std::max_element(counts.cbegin(), counts.cend());
        if (main == counts.cend())
            return false;
        const QRgb ground = main.key();
        int marks = 0;
        for (int y = 0; y < box.height(); ++y) {
            for (int x = 0; x < box.width(); ++x) {
                const QRgb p = box.pixel(x, y) & 0xF0F0F0;
                marks += std::max({std::abs(qRed(p) - qRed(ground)),
                                   std::abs(qGreen(p) - qGreen(ground)),
                                   std::abs(qBlue(p) - qBlue(ground))})
                                 >= 60
                             ? 1
                             : 0;
            }
        }
        return marks >= 8;
    }

    QString runtimeOf(const QString &client) const
    {
        return m_folder.path() + "/" + client + "/runtime";
    }

    DeskSounds::DeskSound m_teacherSound;
    DeskSounds::DeskSound m_studentSound;
};

} // namespace

// The teacher opens the document list, where the class's media files are, and plays the clip:
// the student's room shows the clip's own pictures and its length, and the student's loudspeaker
// plays its tone. Pause and a move along the time line reach the student's picture at the
// teacher's position; stop clears the clip on both. A text file named as a video is refused with
// the reason on the teacher's screen, and plays nothing.
TEST_F(MediaFlowsTest, TheTeacherPlaysAClipTheStudentSeesAndHearsIt)
{
    ASSERT_NO_FATAL_FAILURE(startClassWithFiles());

    // The document list (the side bar's 文档) lists the three files, each a row a screen reader
    // reads by its name, with its 播放, and each name legible.
    for (const QString &file : {ClipName, NotesName, SongName})
        ASSERT_TRUE(playButtonOf(file))
            << "the document list shows no row " << file.toStdString() << " with its 播放";
    // Read once the window has drawn its rows (a busy machine draws a new window late).
    QStringList illegible;
    TestWait::until([&] {
        illegible = illegibleNames({ClipName, NotesName, SongName});
        return illegible.isEmpty();
    });
    if (!illegible.isEmpty())
        std::cout << "the list's screen: "
                  << teacher().screen().saveShot("MediaDocumentList").toStdString() << std::endl;
    EXPECT_TRUE(illegible.isEmpty())
        << "names the document list shows illegibly: " << illegible.join(", ").toStdString();

    // The text file: refused, with the reason shown on the teacher's screen (once the prompt strip
    // has slid in, wholly on it); nothing plays.
    const std::optional<QRect> playNotes = playButtonOf(NotesName);
    ASSERT_TRUE(playNotes);
    teacher().screen().click(playNotes->center());
    std::optional<AccessibleControl> reason;
    ASSERT_TRUE(TestWait::until([&] {
        const QList<AccessibleControl> shown = tree(teacher()).all([](const AccessibleControl &c) {
            return c.role == AccessibleRoles::Label
                   && c.name.startsWith(QStringLiteral("无法播放媒体文件"))
                   && QRect(QPoint(0, 0), ClientScreen).contains(c.extents);
        });
        if (!shown.isEmpty())
            reason = shown.first();
        return reason.has_value();
    })) << "the text file named as a video is not refused on the teacher's screen";
    std::cout << "refused: " << reason->name.toStdString() << std::endl;
    EXPECT_FALSE(clipOn(student(1))) << "the student's room shows a picture of a refused file";

    // The clip plays; the list goes away with a second press of 文档.
    const std::optional<QRect> playClip = playButtonOf(ClipName);
    ASSERT_TRUE(playClip);
    teacher().screen().click(playClip->center());
    ASSERT_TRUE(pressButton(teacher(), QStringLiteral("文档")));

    // The student sees the clip's pictures.
    std::optional<ClipOnScreen> first;
    ASSERT_TRUE(TestWait::until([&] {
        first = clipOn(student(1));
        return first && first->matching > 0.9;
    })) << "the student's room shows no picture of the clip";
    std::cout << "student's picture " << first->picture.width() << " x " << first->picture.height()
              << " at " << first->positionMs << " ms, " << int(first->matching * 100)
              << " % as the source" << std::endl;
    EXPECT_NEAR(double(first->picture.width()) / first->picture.height(), 16.0 / 9, 0.05);
    // Paused at once (a busy machine leaves little of a 10 s clip): both pictures hold still at
    // the same moment of the clip.
    const auto sameMoment = [&](const char *after) {
        const std::optional<int> teacherAt = stillPosition(teacher());
        const std::optional<int> studentAt = stillPosition(student(1));
        ASSERT_TRUE(teacherAt && studentAt) << "the pictures do not hold still after " << after;
        std::cout << "after " << after << ": teacher at " << *teacherAt << " ms, student at "
                  << *studentAt << " ms" << std::endl;
        EXPECT_LE(std::abs(*teacherAt - *studentAt), 200)
            << "the student's position is not the teacher's after " << after;
    };
    ASSERT_TRUE(pressButton(teacher(), QStringLiteral("暂停"))) << "no 暂停 on the teacher's panel";
    ASSERT_TRUE(tree(teacher()).waitFor(AccessibleRoles::Button, QStringLiteral("继续")))
        << "the teacher's panel does not turn to 继续 after 暂停";
    ASSERT_NO_FATAL_FAILURE(sameMoment("the pause"));

    // Moved back along the time line to a tenth of the clip while paused, and played on from
    // there: the time line is one named control, the place within it is where the time lies.
    const std::optional<AccessibleControl> line = [&]() -> std::optional<AccessibleControl> {
        std::optional<AccessibleControl> found;
        TestWait::until([&] {
            const QList<AccessibleControl> lines
                = tree(teacher()).all([](const AccessibleControl &c) {
                      return c.name == QStringLiteral("播放进度") && !c.extents.isEmpty();
                  });
            if (!lines.isEmpty())
                found = lines.first();
            return found.has_value();
        });
        return found;
    }();
    ASSERT_TRUE(line) << "no 播放进度 time line on the teacher's panel";

    // A press on the time line while paused moves the paused clip there: both panels' time texts
    // tell the second pressed, the student's as the teacher's. Aimed far from where the clip was
    // paused, so that a text that stays is not taken for one that moved.
    const std::optional<int> pausedAt = stillPosition(teacher());
    ASSERT_TRUE(pausedAt);
    const int aimedMs = *pausedAt < 5000 ? 8000 : 2000;
    teacher().screen().click(
        QPoint(line->extents.left() + line->extents.width() * aimedMs / 10000, line->centre().y()));
    const std::optional<ClipOnScreen> teacherClip = clipOn(teacher());
    const std::optional<ClipOnScreen> studentClip = clipOn(student(1));
    ASSERT_TRUE(teacherClip && studentClip);
    // The press lands within a second of the aim (the line's ends hold its knob's half width).
    const auto nearAim = [&](const QString &text) {
        return std::abs(text.mid(6, 2).toInt() * 1000 + 500 - aimedMs) <= 1500;
    };
    QString teacherText;
    QString studentText;
    TestWait::until([&] {
        teacherText = timeTextOn(teacher(), teacherClip->picture);
        studentText = timeTextOn(student(1), studentClip->picture);
        return nearAim(teacherText) && studentText == teacherText;
    });
    std::cout << "time texts after the move to " << aimedMs << " ms: teacher "
              << teacherText.toStdString() << ", student " << studentText.toStdString()
              << std::endl;
    EXPECT_TRUE(nearAim(teacherText)) << "the teacher's panel does not tell the moved-to second";
    EXPECT_EQ(studentText, teacherText) << "the student's position text is not the teacher's";
    EXPECT_TRUE(studentText.endsWith(QStringLiteral("/00:00:10")))
        << "the student's panel does not tell the clip's length of 10 s";
    teacher().screen().click(
        QPoint(line->extents.left() + line->extents.width() / 10, line->centre().y()));
    ASSERT_TRUE(pressButton(teacher(), QStringLiteral("继续")));
    first.reset();
    ASSERT_TRUE(TestWait::until([&] {
        const std::optional<ClipOnScreen> clip = clipOn(student(1));
        if (clip && clip->positionMs >= 500 && clip->positionMs < 4000 && clip->matching > 0.9)
            first = clip;
        return first && first->positionMs < 4000;
    })) << "the student's picture does not move to the place chosen on the time line";
    // The picture moves on with the clip's clock, and the student hears the clip's tone, both
    // read in one wait.
    bool moved = false;
    bool heard = false;
    TestWait::until([&] {
        const std::optional<ClipOnScreen> later = clipOn(student(1));
        moved = moved
                || (later && later->matching > 0.9 && later->positionMs > first->positionMs + 500);
        const DeskSounds::DeskSound::Heard tone = studentHeard();
        heard = heard || (tone.rms > 300 && tone.toneShare > 0.5);
        return moved && heard;
    });
    EXPECT_TRUE(moved) << "the student's picture of the clip does not move on";
    ASSERT_TRUE(heard) << "the student's loudspeaker does not play the clip's tone (share "
                       << studentHeard().toneShare << ", loudness " << studentHeard().rms << ")";

    ASSERT_TRUE(pressButton(teacher(), QStringLiteral("暂停")));
    ASSERT_NO_FATAL_FAILURE(sameMoment("the move"));
    EXPECT_TRUE(TestWait::until([&] { return studentHeard().rms < 300; }))
        << "the student's loudspeaker goes on playing the paused clip";

    // Stop: the clip leaves both rooms and the student's loudspeaker.
    ASSERT_TRUE(pressButton(teacher(), QStringLiteral("停止"))) << "no 停止 on the teacher's panel";
    EXPECT_TRUE(TestWait::until([&] { return !clipOn(teacher()) && !clipOn(student(1)); }))
        << "the clip stays on a screen after 停止";
    EXPECT_TRUE(TestWait::until([&] { return studentHeard().rms < 300; }))
        << "the student's loudspeaker goes on playing the stopped clip";
}

// The teacher plays the sound file: the student's panel shows its name and the audio picture
// where a video's pictures would be, and its length of a minute; the student's loudspeaker plays
// the file's tone (most of what it plays, not only something loud), and is quiet again after
// 停止, when the panel has gone.
TEST_F(MediaFlowsTest, TheTeacherPlaysASoundFileTheStudentSeesItsPictureAndHearsIt)
{
    ASSERT_NO_FATAL_FAILURE(startClassWithFiles());
    const std::optional<QRect> playSong = playButtonOf(SongName);
    ASSERT_TRUE(playSong) << "the document list shows no row " << SongName.toStdString();
    teacher().screen().click(playSong->center());
    ASSERT_TRUE(pressButton(teacher(), QStringLiteral("文档")));

    std::optional<QRect> panel;
    std::optional<QRect> picture;
    const bool shown = TestWait::until([&] {
        panel = panelOf(student(1), SongName);
        picture = panel ? audioPictureIn(student(1), *panel) : std::nullopt;
        return picture.has_value();
    });
    if (!shown)
        std::cout << "the student's screen: "
                  << student(1).screen().saveShot("MediaSoundFilePanel").toStdString() << std::endl;
    ASSERT_TRUE(shown) << "the student's panel shows no audio picture for "
                       << SongName.toStdString();
    std::cout << "student's panel " << panel->width() << " x " << panel->height()
              << ", its audio picture " << picture->width() << " x " << picture->height()
              << std::endl;
    EXPECT_FALSE(clipOn(student(1))) << "the student's room shows a video for a sound file";

    const QString time = timeTextOn(student(1), *panel);
    EXPECT_TRUE(time.endsWith(QStringLiteral("/00:01:00")))
        << "the student's panel does not tell the sound file's length of a minute: "
        << time.toStdString();

    DeskSounds::DeskSound::Heard heard;
    EXPECT_TRUE(TestWait::until([&] {
        heard = m_studentSound.lastSecond({SongTone});
        return heard.rms > 300 && heard.toneShare > 0.5;
    })) << "the student's loudspeaker does not play the file's tone (share "
        << heard.toneShare << ", loudness " << heard.rms << ")";
    std::cout << "the student hears the file's tone: share " << heard.toneShare << ", loudness "
              << heard.rms << std::endl;

    ASSERT_TRUE(pressButton(teacher(), QStringLiteral("停止"))) << "no 停止 on the teacher's panel";
    EXPECT_TRUE(TestWait::until([&] { return !panelOf(student(1), SongName); }))
        << "the sound file's panel stays on the student's screen after 停止";
    EXPECT_TRUE(TestWait::until([&] { return m_studentSound.lastSecond({SongTone}).rms < 300; }))
        << "the student's loudspeaker goes on playing the stopped sound file";
}
