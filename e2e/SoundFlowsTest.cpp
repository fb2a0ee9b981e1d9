// The class's sound as its users hear it: each client's desktop has a sound server of its own (a
// loudspeaker the test listens to, a microphone the test speaks into), which the client finds and
// uses as it would on a user's desktop. A seated student's voice reaches the teacher and another
// student, until the teacher closes the student's microphone from the participant list.
#include "e2e/ClassFlow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace SoundFlows {

using namespace ClassFlows;

constexpr int Rate = 48000;
// The voice: bursts of two tones, 150 ms each with 100 ms between them.
constexpr double ToneA = 520;
constexpr double ToneB = 780;

// The participant list's rows and the seat and microphone columns' centres.
inline constexpr int ListRowHeight = 30;
inline constexpr int ListRowsTop = 30 + 36;
inline constexpr int SeatColumnCentre = 162 + 15;
inline constexpr int MicrophoneColumnCentre = 222 + 15;

// A user's sound server, in the runtime folder of the user's profile: a loudspeaker ("speaker",
// a null sink the test records through its monitor) and a microphone ("microphone": fed by the
// test when the user speaks, silent otherwise).
class DeskSound
{
public:
    bool start(const QString &runtime, bool speaks)
    {
        m_runtime = runtime;
        QDir().mkpath(runtime + "/pulse");
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString socket = runtime + "/pulse/native";
        m_fifo = speaks ? (runtime + "/voice.fifo").toStdString() : std::string();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", runtime);
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.remove("PULSE_SERVER");
        m_server.setProcessEnvironment(env);
        QStringList arguments{"-n",
                              "--daemonize=no",
                              "--exit-idle-time=-1",
                              "--use-pid-file=no",
                              "--disable-shm=yes",
                              "-F",
                              "/dev/null",
                              "--load=module-native-protocol-unix auth-anonymous=1 socket="
                                  + socket,
                              "--load=module-null-sink sink_name=speaker"};
        arguments << (speaks ? "--load=module-pipe-source source_name=microphone format=s16le "
                               "rate=48000 channels=1 file="
                                   + QString::fromStdString(m_fifo)
                             : QStringLiteral("--load=module-null-source source_name=microphone"));
        m_server.start(QStandardPaths::findExecutable("pulseaudio"), arguments);
        if (!m_server.waitForStarted(TestWait::deadlineMs())
            || !TestWait::until([&] { return QFileInfo::exists(socket); }))
            return false;
        m_recording = runtime + "/speaker.raw";
        env.insert("PULSE_SERVER", "unix:" + socket);
        m_recorder.setProcessEnvironment(env);
        m_recorder.start(QStandardPaths::findExecutable("parec"),
                         {"--device=speaker.monitor",
                          "--raw",
                          "--format=s16le",
                          "--rate=48000",
                          "--channels=1",
                          "--latency-msec=20",
                          m_recording});
        if (!m_recorder.waitForStarted(TestWait::deadlineMs()))
            return false;
        if (speaks)
            speak();
        return true;
    }

    ~DeskSound()
    {
        if (m_voice.joinable()) {
            m_voice.request_stop();
            m_voice.join();
        }
        for (QProcess *p : {&m_recorder, &m_server}) {
            p->kill();
            p->waitForFinished(TestWait::deadlineMs());
        }
    }

    // How much of what the loudspeaker played in the last second is the voice's tones (0..1),
    // and how loud that is (root mean square).
    struct Heard
    {
        double voiceShare = 0;
        double rms = 0;
    };
    Heard lastSecond() const
    {
        QFile file(m_recording);
        if (!file.open(QIODevice::ReadOnly) || file.size() < 2 * Rate)
            return {};
        file.seek((file.size() / 2 - Rate) * 2);
        const QByteArray bytes = file.read(2 * Rate);
        const auto *s = reinterpret_cast<const int16_t *>(bytes.constData());
        const int n = int(bytes.size() / 2);
        double total = 0;
        for (int i = 0; i < n; ++i)
            total += double(s[i]) * s[i];
        Heard heard;
        heard.rms = n ? std::sqrt(total / n) : 0;
        if (total <= 0)
            return heard;
        // The energy at the tones (Goertzel over 10 ms blocks, in each of which a burst keeps its
        // phase), as a share of the whole.
        constexpr int Block = Rate / 100;
        double tones = 0;
        for (int from = 0; from + Block <= n; from += Block) {
            for (double f : {ToneA, ToneB}) {
                const double c = 2 * std::cos(2 * std::numbers::pi * f / Rate);
                double s1 = 0, s2 = 0;
                for (int i = from; i < from + Block; ++i) {
                    const double s0 = s[i] + c * s1 - s2;
                    s2 = s1;
                    s1 = s0;
                }
                tones += (s1 * s1 + s2 * s2 - c * s1 * s2) * 2 / Block;
            }
        }
        heard.voiceShare = tones / total;
        return heard;
    }
    bool hearsVoice() const
    {
        const Heard h = lastSecond();
        return h.rms > 300 && h.voiceShare > 0.5;
    }

private:
    void speak()
    {
        m_voice = std::jthread([fifo = m_fifo](std::stop_token stop) {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0)
                return;
            std::vector<int16_t> frame(Rate / 50);
            auto due = std::chrono::steady_clock::now();
            for (int64_t at = 0; !stop.stop_requested();) {
                for (int16_t &sample : frame) {
                    const int64_t inCycle = at % (Rate / 2); // two bursts and two gaps
                    const bool first = inCycle < Rate * 150 / 1000;
                    const bool second
                        = inCycle >= Rate / 4 && inCycle < Rate / 4 + Rate * 150 / 1000;
                    const double f = first ? ToneA : ToneB;
                    sample = first || second ? int16_t(
                                 8000 * std::sin(2 * std::numbers::pi * f * double(at) / Rate))
                                             : 0;
                    ++at;
                }
                if (::write(fd, frame.data(), frame.size() * 2) < 0)
                    break;
                due += std::chrono::milliseconds(20);
                std::this_thread::sleep_until(due);
            }
            ::close(fd);
        });
    }

    QString m_runtime;
    QString m_recording;
    std::string m_fifo;
    QProcess m_server;
    QProcess m_recorder;
    std::jthread m_voice;
};

class SoundFlow : public ClassFlow
{
protected:
    // The class with every desk's sound server running before its client starts; student 1
    // speaks.
    void startClassWithSound(int students)
    {
        if (QStandardPaths::findExecutable("pulseaudio").isEmpty()
            || QStandardPaths::findExecutable("parec").isEmpty())
            GTEST_SKIP() << "no pulseaudio on this machine";
        for (int i = 0; i <= students; ++i) {
            const QString name
                = i == 0 ? QStringLiteral("teacher") : QStringLiteral("student%1").arg(i);
            m_desks.push_back(std::make_unique<DeskSound>());
            ASSERT_TRUE(m_desks.back()->start(m_folder.path() + "/" + name + "/runtime", i == 1))
                << name.toStdString() << ": no sound server";
        }
        startClass(students);
    }
    DeskSound &desk(int n) { return *m_desks.at(std::size_t(n)); }

    // The teacher's participant list: a window of its own, 640 wide.
    QRect participantList()
    {
        for (const XScreen::Window &window : teacher().smallWindows()) {
            if (window.frame.width() == 640 && window.frame.height() >= 400)
                return window.frame;
        }
        return {};
    }
    // The row of the list that names this user, as the screen reader finds it; empty when none.
    QRect rowNaming(const QRect &list, const QString &name)
    {
        const QList<AccessibleControl> cells = tree(teacher()).all([&](const AccessibleControl &c) {
            return c.name == name && list.contains(c.centre());
        });
        if (cells.isEmpty())
            return {};
        const int row = (cells.first().centre().y() - list.top() - ListRowsTop - 1) / ListRowHeight;
        return QRect(list.left() + 1,
                     list.top() + ListRowsTop + 1 + row * ListRowHeight,
                     list.width() - 2,
                     ListRowHeight);
    }
    // The list's microphone cell shows the open microphone's green picture.
    bool showsOpenMicrophone(const QRect &cell)
    {
        const QImage picture = teacher().screen().grab(cell);
        int green = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                green += c.green() > 140 && c.green() > c.red() + 60 && c.green() > c.blue() + 20;
            }
        }
        return green >= 12;
    }
    void press(const QPoint &point)
    {
        teacher().screen().glide(point);
        teacher().screen().click(point);
    }

    std::vector<std::unique_ptr<DeskSound>> m_desks;
};

// The teacher seats student 1 from the participant list, which opens the student's microphone;
// the student's voice comes out of the teacher's and student 2's loudspeakers. The teacher closes
// the microphone from the list: the list's microphone changes and the voice stops on both.
TEST_F(SoundFlow, aSeatedStudentIsHeardUntilTheTeacherClosesItsMicrophone)
{
    startClassWithSound(2);
    if (IsSkipped())
        return;
    joinAll();
    startLesson();
    const std::optional<AccessibleControl> listButton
        = tree(teacher()).waitFor(AccessibleRoles::Button, QStringLiteral("用户列表"));
    ASSERT_TRUE(listButton && !listButton->extents.isEmpty()) << "no 用户列表 on the side bar";
    press(listButton->centre());
    QRect list;
    ASSERT_TRUE(TestWait::until([&] {
        list = participantList();
        return !list.isEmpty();
    })) << "the side bar opens no participant list";
    QRect row;
    ASSERT_TRUE(TestWait::until([&] {
        row = rowNaming(participantList(), studentName(1));
        return !row.isEmpty();
    })) << "the list shows no row that names "
        << studentName(1).toStdString();
    list = participantList();
    press(QPoint(list.left() + 1 + SeatColumnCentre, row.center().y()));
    ASSERT_TRUE(TestWait::until([&] {
        return tileShowsVideo(student(1), stageTiles(student(1), 1)[0]);
    })) << "seated from the list, the student's stage does not show the student";

    // Seated, the student's microphone opens by itself: the list shows it open and the class
    // hears the student.
    const QRect microphone(
        list.left() + 1 + MicrophoneColumnCentre - 15, row.top(), 30, row.height());
    EXPECT_TRUE(TestWait::until([&] { return showsOpenMicrophone(microphone); }))
        << "the list does not show the seated student's microphone open";
    EXPECT_TRUE(TestWait::until([&] { return desk(0).hearsVoice(); }))
        << "the teacher's loudspeaker does not play the student's voice";
    EXPECT_TRUE(TestWait::until([&] { return desk(2).hearsVoice(); }))
        << "student 2's loudspeaker does not play student 1's voice";

    // The teacher closes it from the list: the list shows it closed and nobody hears the student.
    press(microphone.center());
    EXPECT_TRUE(TestWait::until([&] {
        return !showsOpenMicrophone(microphone) && !desk(0).hearsVoice() && !desk(2).hearsVoice();
    })) << "closed from the list, the student's microphone still shows open or is still heard";
}

} // namespace SoundFlows
