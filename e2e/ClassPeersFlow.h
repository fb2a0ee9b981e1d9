// The flows with a class of peers (orvandale-class-peers) playing the students: the peers' output
// as it comes, and the teacher seating many raised hands at once.
#pragma once

#include "TestPaths.h"
#include "e2e/ClassFlow.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace ClassFlows {

// The peers' output, passed on as it comes and kept for the checks.
class PeersOutput
{
public:
    explicit PeersOutput(QProcess &process)
        : m_process(process)
    {}

    void read()
    {
        m_process.waitForReadyRead(50);
        const QByteArray more = m_process.readAllStandardOutput();
        if (more.isEmpty())
            return;
        std::fwrite(more.constData(), 1, std::size_t(more.size()), stdout);
        std::fflush(stdout);
        m_text += QString::fromUtf8(more);
    }
    bool has(const QString &text)
    {
        read();
        return m_text.contains(text);
    }
    QString text() const { return m_text; }

private:
    QProcess &m_process;
    QString m_text;
};

class ClassPeersFlow : public ClassFlow
{
protected:
    // Starts the peers for `students` students with these arguments and the service's and the
    // teacher's process ids, gives them the students' codes on their standard input, as the
    // clients get theirs, and waits until every student joined.
    void startPeers(QProcess &peers, PeersOutput &output, int students, QStringList arguments)
    {
        arguments << "--students" << QString::number(students) << "--service-pid"
                  << QString::number(m_service->pid()) << "--teacher-pid"
                  << QString::number(teacher().pid());
        peers.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        peers.start(QStringLiteral(ORV_CLASS_PEERS), arguments);
        ASSERT_TRUE(peers.waitForStarted()) << "the peers do not start";
        for (int line = 2; line <= students + 1; ++line)
            peers.write(m_service->codeLine(line));
        peers.closeWriteChannel();
        const QString joined = QStringLiteral("peers: %1 students joined").arg(students);
        ASSERT_TRUE(TestWait::until([&] { return output.has(joined); }, 5 * TestWait::deadlineMs()))
            << "the peers did not join: " << output.text().toStdString();
    }

    // The camera students (the first `cameras`) raise their hands; the teacher seats them all at
    // once. A busy teacher's client may redraw the list under the press: the teacher presses
    // again, as a user would, while the stage shows nobody's picture. Then every camera opens.
    void seatCameraStudents(PeersOutput &output, int cameras)
    {
        QStringList seated;
        for (int n = 1; n <= cameras; ++n)
            seated << studentName(n);
        const auto stageShowsPictures = [&] {
            return showsTestPattern(teacher().screen().grab(stageRowOf(roomView(teacher()))), 30);
        };
        for (int attempt = 0; attempt < 3 && !stageShowsPictures(); ++attempt) {
            if (seatAllRaisedHands(seated))
                TestWait::until(stageShowsPictures, TestWait::deadlineMs() / 3);
        }
        EXPECT_TRUE(stageShowsPictures()) << "the teacher's stage shows no student's picture";
        ASSERT_TRUE(TestWait::until([&] { return output.has("cameras open"); },
                                    5 * TestWait::deadlineMs()));
        EXPECT_TRUE(output.text().contains(
            QStringLiteral("%1 of %1 cameras open, %1 students seated by the teacher")
                .arg(cameras)))
            << "the teacher did not seat every camera student";
    }

    // The teacher rests the pointer on the hand button, which opens the raised hands' list, and
    // presses its 一键上台 once the list shows a row of one of `names`: the button seats every
    // raised hand, those the list's height keeps out of view too. False when the list did not
    // open.
    bool seatAllRaisedHands(const QStringList &names)
    {
        const QPoint button = handButton(teacher());
        // From outside the button, so that resting on it opens the list again.
        teacher().screen().moveTo(button - QPoint(0, 80));
        teacher().screen().moveTo(button);
        std::optional<AccessibleControl> seatAll;
        std::optional<AccessibleControl> row;
        const bool open = TestWait::until([&] {
            seatAll.reset();
            row.reset();
            for (const AccessibleControl &control : tree(teacher()).controls()) {
                if (control.role == AccessibleRoles::Button
                    && control.name == QStringLiteral("一键上台") && !control.extents.isEmpty())
                    seatAll = control;
                if (control.role == AccessibleRoles::ListItem && names.contains(control.name))
                    row = control;
            }
            return seatAll && row;
        });
        if (!open)
            return false;
        // Into the list along its right side, by the row, then down to its last button.
        teacher().screen().moveTo(QPoint(seatAll->extents.right() - 6, row->centre().y()));
        teacher().screen().click(seatAll->centre());
        return true;
    }
};

} // namespace ClassFlows
