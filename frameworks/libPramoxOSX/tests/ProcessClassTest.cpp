/*
 * Runs the class service and its clients as separate processes and judges the clients from
 * outside, by exit code and printed line. The service has to be up before a client starts, because
 * the launch code a client takes as its first argument comes from it. Each client is then waited
 * for before its exit code and output are read, and its standard error goes into the failure
 * message where success was expected.
 */
#include "TestPaths.h"
#include "frameworks/libPramoxOSX/testing/MediaFiles.h"
#include "frameworks/libPramoxOSX/tests/ServiceProgram.h"
#include "testsupport/TestWait.h"

#include <gtest/gtest.h>

// The class service program and two client processes on this machine: what one client writes
// reaches the other, documents and annotations included.

namespace {

// Each step of a client process has the tests' deadline, after which the client names the step
// and exits; the test waits longer for the whole process, so that it hears which step that was.
bool finished(ChildProgram &client)
{
    // The factor 2 leaves room for one step to run out its deadline after the earlier steps took
    // up to one deadline together.
    return client.waitForFinished(2 * TestWait::deadlineMs());
}

} // namespace

TEST(ProcessClassTest, RoomDataWrittenByOneClientProcessReachesTheOther)
{
    ServiceProgram service;
    // The count must cover the highest index read from studentCodes: the role check below reads
    // index 1, though only code 0 starts a client.
    ASSERT_TRUE(service.start(2));
    EXPECT_TRUE(service.teacherCode.contains("service=" + service.address));
    EXPECT_TRUE(service.teacherCode.contains("role=teacher"));
    EXPECT_TRUE(service.studentCodes[1].contains("role=student"));

    ChildProgram student;
    // Nothing waits here for the student to be in the class, so the teacher's write may come
    // before or after its entry; the test must pass either way.
    ASSERT_TRUE(student.start(ORV_CLASS_TEST_CLIENT_PATH,
                              {service.studentCodes[0], "wait", "lesson.topic", "fractions"}));
    ChildProgram teacher;
    ASSERT_TRUE(teacher.start(ORV_CLASS_TEST_CLIENT_PATH,
                              {service.teacherCode, "write", "lesson.topic", "fractions"}));

    ASSERT_TRUE(finished(teacher));
    EXPECT_EQ(teacher.exitCode(), 0) << teacher.readAllStandardError().toStdString();
    ASSERT_TRUE(finished(student));
    EXPECT_EQ(student.exitCode(), 0) << student.readAllStandardError().toStdString();
    EXPECT_EQ(student.readAllStandardOutput().trimmed().toStdString(),
              "saw lesson.topic=fractions");
}

TEST(ProcessClassTest, ClientWithAnAlteredCodeCannotEnter)
{
    ServiceProgram service;
    ASSERT_TRUE(service.start(1));
    QString claimed = service.studentCodes[0];
    // Only the role text changes, the rest stays as issued. replace() does nothing when the text
    // is absent, so the test needs the role readable in the code.
    claimed.replace("role=student", "role=teacher");
    ChildProgram client;
    ASSERT_TRUE(client.start(ORV_CLASS_TEST_CLIENT_PATH, {claimed, "write", "k", "v"}));
    ASSERT_TRUE(finished(client));
    // The exact code is compared, so that a client failing for another reason does not pass as
    // refused.
    EXPECT_EQ(client.exitCode(), 3);
}

TEST(ProcessClassTest, BothSidesSeeTheWhiteboardAndAPdfPageWithEachOthersAnnotations)
{
    ServiceProgram service;
    ASSERT_TRUE(service.start(1));
    ChildProgram student;
    ASSERT_TRUE(student.start(ORV_CLASS_DOC_CLIENT_PATH, {service.studentCodes[0], "student"}));
    ChildProgram teacher;
    // Only the teacher gets the file's path; the student's "PDF of 2 pages" must come through the
    // class.
    ASSERT_TRUE(
        teacher.start(ORV_CLASS_DOC_CLIENT_PATH,
                      {service.teacherCode, "teacher", ORV_TEST_DATA_DIR "/two-pages.pdf"}));

    ASSERT_TRUE(finished(teacher));
    EXPECT_EQ(teacher.exitCode(), 0) << teacher.readAllStandardError().toStdString();
    ASSERT_TRUE(finished(student));
    EXPECT_EQ(student.exitCode(), 0) << student.readAllStandardError().toStdString();
    EXPECT_EQ(teacher.readAllStandardOutput().trimmed().toStdString(),
              "teacher: whiteboard page, PDF of 2 pages, student annotations on both");
    EXPECT_EQ(student.readAllStandardOutput().trimmed().toStdString(),
              "student: whiteboard page, PDF of 2 pages, teacher annotations on both, refused "
              "before the right");
}

TEST(ProcessClassTest, TeacherAndStudentProcessesSeeEachOthersVideoLevelsMediaFileAndShare)
{
    ASSERT_FALSE(mediaFiles::classFolder().empty()) << "ffmpeg made no media files";
    ServiceProgram service;
    ASSERT_TRUE(
        service.start(1, {"--media-dir", QString::fromStdString(mediaFiles::classFolder())}));
    ChildProgram student;
    // The last argument is the user whose video and level the client waits for: the student gets
    // 1, the teacher 101, and each prints that number back.
    ASSERT_TRUE(
        student.start(ORV_CLASS_MEDIA_CLIENT_PATH, {service.studentCodes[0], "student", "1"}));
    ChildProgram teacher;
    ASSERT_TRUE(
        teacher.start(ORV_CLASS_MEDIA_CLIENT_PATH, {service.teacherCode, "teacher", "101"}));

    ASSERT_TRUE(finished(student));
    EXPECT_EQ(student.exitCode(), 0) << student.readAllStandardError().toStdString();
    EXPECT_EQ(student.readAllStandardOutput().trimmed().toStdString(),
              "saw video and level of 1, a media file, a share of 320x240");
    ASSERT_TRUE(finished(teacher));
    EXPECT_EQ(teacher.exitCode(), 0) << teacher.readAllStandardError().toStdString();
    EXPECT_EQ(teacher.readAllStandardOutput().trimmed().toStdString(),
              "saw video and level of 101");
}
