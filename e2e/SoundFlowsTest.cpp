// The class's sound as its users hear it: each client's desktop has a sound server of its own (a
// loudspeaker the test listens to, a microphone the test speaks into), which the client finds and
// uses as it would on a user's desktop. A seated student's voice reaches the teacher and another
// student, until the teacher closes the student's microphone from the participant list.
#include "e2e/ClassFlow.h"
#include "e2e/DeskSound.h"

#include <memory>
#include <vector>

namespace SoundFlows {

using namespace ClassFlows;
using DeskSounds::DeskSound;

// The participant list: rows 30 high under the window's title strip (30) and its control strip
// (36), inside the table's 1-point frame; the seat and microphone columns' centres.
inline constexpr int ListRowHeight = 30;
inline constexpr int ListRowsTop = 30 + 36;
inline constexpr int SeatColumnCentre = 162 + 15;
inline constexpr int MicrophoneColumnCentre = 222 + 15;

class SoundFlow : public ClassFlow
{
protected:
    // The class with every desk's sound server running before its client starts; student 1
    // speaks.
    void startClassWithSound(int students)
    {
        if (!DeskSound::available())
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

    // The clients end before their desks' sound servers, as a user's program ends before the
    // desktop's sound does.
    void TearDown() override
    {
        ClassFlow::TearDown();
        m_clients.clear();
        m_desks.clear();
    }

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
