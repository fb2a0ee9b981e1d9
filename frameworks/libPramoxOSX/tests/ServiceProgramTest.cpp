/*
 * Runs the class service as a child process and checks its files, its exit and its use of the
 * machine from outside, mostly with real clients that join it over loopback sockets.
 * ServiceProgram starts the program and reads its address and launch codes, and programClient()
 * turns a code into a client in this process. The outcome of a join and later changes reach such a
 * client as events, so the tests wait with beatClientUntil(), which beats the client before each
 * look at what was recorded. Other tests look at exit codes, file modes, standard error and /proc.
 * Destroying a ServiceProgram ends the program, which some tests use to take the service away from
 * a client.
 */
#include "frameworks/libPramoxOSX/src/DocMessages.h"
#include "frameworks/libPramoxOSX/src/LaunchCode.h"
#include "frameworks/libPramoxOSX/src/SocketLink.h"
#include "frameworks/libPramoxOSX/src/SwfPage.h"
#include "frameworks/libPramoxOSX/tests/ClassroomFixture.h"
#include "frameworks/libPramoxOSX/tests/DocRecorder.h"
#include "frameworks/libPramoxOSX/tests/HeldTime.h"
#include "frameworks/libPramoxOSX/tests/RawSocket.h"
#include "frameworks/libPramoxOSX/tests/ServiceProgram.h"
#include "frameworks/libPramoxOSX/tests/TestDataFile.h"
#include "testsupport/TestWait.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUrl>

#include <chrono>
#include <csignal>
#include <functional>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

// The class service program's options and its dealings with the machine: where the launch codes
// go, the key that keeps them good across runs, the site stand-in it runs, and a service that has
// no file descriptor left.

namespace {

// A participant of the program's class in this process: a client whose line is a socket.
std::unique_ptr<Participant> programClient(const QString &code)
{
    // The recorder is attached before Init and Join so that the events these cause are recorded
    // too. Join's result is not checked here: the caller waits for the OnRoomJoin line, which says
    // how it ended.
    auto p = std::make_unique<Participant>();
    p->client = std::make_unique<pramox::RoutineClient>(pramox::ClassService::embedded());
    p->events.attach(*p->client);
    EXPECT_TRUE(p->client->Init(code.toStdString()));
    p->client->Join();
    return p;
}

// Beats the client until the condition holds; false when the deadline of a wait passed first.
bool beatClientUntil(Participant &p, const std::function<bool()> &condition)
{
    return TestWait::until([&] {
        p.client->HeartBeat();
        return condition();
    });
}

// The permission bits of path, without the file type. lstat looks at a link itself rather than at
// its target, and a path that cannot be looked up gives 0, which matches none of the modes the
// tests expect.
mode_t modeOf(const QString &path)
{
    struct stat info
    {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

// A GET of path on the site at base ("http://127.0.0.1:PORT"): the status line, or empty.
std::string statusLine(const QString &base, const std::string &path)
{
    const auto address = pramox::loopbackAddress(QUrl(base).authority().toStdString());
    if (!address)
        return {};
    pramox::Fd socket = pramox::connectTo(*address);
    if (!socket.valid()
        || !pramox::sendAll(socket.get(), "GET " + path + " HTTP/1.0\r\nHost: x\r\n\r\n"))
        return {};
    std::string answer;
    char buffer[1024];
    // An answer can arrive in pieces, so reading goes on until the first line is complete. A wait
    // that passes the deadline gives an empty result, while a connection closed early gives
    // whatever had come by then, since substr() up to npos takes the whole text.
    while (answer.find("\r\n") == std::string::npos) {
        pollfd p{socket.get(), POLLIN, 0};
        if (::poll(&p, 1, TestWait::deadlineMs()) <= 0)
            return {};
        const ssize_t got = ::recv(socket.get(), buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    return answer.substr(0, answer.find("\r\n"));
}

} // namespace

// Uses run() and not start(), because start() names a codes file itself and the place the program
// picks by default is what is checked here. Pointing XDG_RUNTIME_DIR into the test's folder keeps
// that default away from the user's real runtime folder.
TEST(ServiceProgramTest, LaunchCodesGoToAPrivateFileInAPrivateFolderAndNeverToTheOutput)
{
    ServiceProgram service;
    const QString runtime = service.folder.filePath("run");
    ASSERT_TRUE(QDir().mkdir(runtime));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime);
    service.process.setEnvironment(environment);
    ASSERT_TRUE(service.run({"--port", "0", "--no-site", "--students", "2"}));

    // The two marks are parts of a launch code, its opening word and its mac field, so finding
    // either in the output would mean that a code was printed.
    EXPECT_FALSE(service.output.contains("vantixorva"));
    EXPECT_FALSE(service.output.contains("mac="));
    const QString port = service.address.section(':', 1);
    EXPECT_EQ(service.codesPath, runtime + "/orvandale-classd/codes-" + port);
    EXPECT_EQ(modeOf(runtime + "/orvandale-classd"), 0700u);
    EXPECT_EQ(modeOf(service.codesPath), 0600u);
    // One line per user: role, user id, code.
    ASSERT_EQ(service.codeLines.size(), 3);
    EXPECT_TRUE(service.codeLines[0].startsWith("teacher 1 vantixorva?"));
    EXPECT_TRUE(service.codeLines[1].startsWith("student 101 vantixorva?"));
    EXPECT_TRUE(service.codeLines[2].startsWith("student 102 vantixorva?"));
    EXPECT_TRUE(service.teacherCode.contains("&user=1&")
                && service.teacherCode.contains("role=teacher"));
    EXPECT_TRUE(service.studentCodes[1].contains("&user=102&"));
    EXPECT_TRUE(service.studentCodes[1].contains("service=" + service.address));

    // The help says how the file reads.
    ChildProgram help;
    ASSERT_TRUE(help.start(ORV_CLASSD_PATH, {"--help"}));
    ASSERT_TRUE(help.waitForFinished(TestWait::deadlineMs()));
    EXPECT_TRUE(help.readAllStandardOutput().contains("ROLE USER-ID CODE"));
}

// Each case has one thing wrong, and the program must end by itself with a failure and name that
// reason, before it says that it listens. The rest of each case is in order, so that a refusal
// cannot come from something else.
TEST(ServiceProgramTest, SecretsInFilesOthersCouldReadOrReplaceAreRefused)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Writes a file, gives it exactly the stated permissions and returns its path. Setting them
    // explicitly keeps the umask of whoever runs the tests from deciding the outcome.
    const auto file = [&](const QString &name, const QByteArray &content, QFile::Permissions mode) {
        QFile out(folder.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        out.setPermissions(mode);
        return out.fileName();
    };
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    const QByteArray key = QByteArray(64, 'a') + "\n";
    const QString readableKey = file("readable-key", key, ownerOnly | QFile::ReadOther);
    const QString goodKey = file("good-key", key, ownerOnly);
    const QString linkedKey = folder.filePath("linked-key");
    // The link leads to a key file that is fine in itself, with good content and owner-only
    // access, so the link is the only ground for refusing it.
    ASSERT_TRUE(QFile::link(goodKey, linkedKey));
    const QString notAKey = file("not-a-key", "hello\n", ownerOnly);
    const QString openFolder = folder.filePath("open");
    ASSERT_TRUE(QDir().mkdir(openFolder));
    ASSERT_TRUE(QFile::setPermissions(openFolder,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                          | QFile::ReadOther | QFile::ExeOther));
    const QString runtime = folder.filePath("run");
    ASSERT_TRUE(QDir().mkpath(runtime + "/orvandale-classd"));
    ASSERT_TRUE(QFile::setPermissions(runtime + "/orvandale-classd",
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                          | QFile::ReadGroup | QFile::ExeGroup));
    const QString codes = folder.filePath("codes");
    const struct
    {
        const char *what;
        QStringList arguments;
        const char *said;
    } cases[] = {
        {"a key file others may read", {"--key-file", readableKey}, "open to others"},
        {"a key file that is a link", {"--key-file", linkedKey}, "symbolic link"},
        {"a key file without a key", {"--key-file", notAKey}, "holds no key"},
        {"a codes file in a folder others may enter",
         {"--codes-file", openFolder + "/codes"},
         "open to others"},
        {"the codes' own folder open to the group", {}, "open to others"},
    };
    for (const auto &c : cases) {
        ChildProgram program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtime);
        program.setEnvironment(environment);
        // The key cases get a usable codes path, so that the key is their only fault. The fourth
        // case names its own codes file. The last has no arguments and must get none, because it
        // is about the default folder under XDG_RUNTIME_DIR, which was opened to the group above.
        const QStringList codesFile = c.arguments.contains("--codes-file") || c.arguments.isEmpty()
                                          ? QStringList()
                                          : QStringList{"--codes-file", codes};
        ASSERT_TRUE(
            program.start(ORV_CLASSD_PATH, QStringList{"--no-site"} + codesFile + c.arguments))
            << c.what;
        ASSERT_TRUE(program.waitForFinished(TestWait::deadlineMs())) << c.what;
        EXPECT_NE(program.exitCode(), 0) << c.what;
        EXPECT_FALSE(program.readAllStandardOutput().contains("listening")) << c.what;
        EXPECT_TRUE(program.readAllStandardError().contains(c.said)) << c.what;
    }
    // Nothing was written, and nothing was made readable.
    EXPECT_FALSE(QFileInfo::exists(codes));
    EXPECT_FALSE(QFileInfo::exists(openFolder + "/codes"));
    // The good key was also reached through the link, and its mode must not have been changed on
    // the way.
    EXPECT_EQ(modeOf(goodKey), 0600u);
}

TEST(ServiceProgramTest, KeyFileKeepsTheCodesGoodAcrossARestartAndClientsJoinAFreshClass)
{
    // The key lives in a folder of its own because the first program's folder is removed together
    // with its ServiceProgram, and the second program needs the same key.
    QTemporaryDir secrets;
    const QString keyFile = secrets.filePath("key");
    auto first = std::make_unique<ServiceProgram>();
    // The key file does not exist yet: the program makes it, readable by its owner alone.
    ASSERT_TRUE(first->start(1, {"--key-file", keyFile}));
    EXPECT_EQ(modeOf(keyFile), 0600u);
    const QStringList codes = first->codeLines;
    const QString port = first->address.section(':', 1);

    auto teacher = programClient(first->teacherCode);
    ASSERT_TRUE(beatClientUntil(*teacher, [&] { return teacher->events.has("OnRoomJoin 0 1 0"); }));
    ASSERT_TRUE((*teacher)->RoomSetDataKey("lesson.topic", "fractions"));
    first.reset(); // the program ends
    // The loss of the line has to be seen before the events are cleared. Otherwise the "OnRoomJoin
    // 0 1 0" of the first class could still be in the recording and satisfy the wait for the
    // second one.
    ASSERT_TRUE(
        beatClientUntil(*teacher, [&] { return teacher->events.has("OnRoomReconnecting"); }));
    teacher->events.clear();

    // The same key and port: the same codes, and the teacher's client is back by itself.
    ServiceProgram second;
    // start() already passes "--port 0", so the port given after it has to win. It must be the old
    // one for two reasons: each code contains the service's address, so another port would give
    // other codes, and the teacher's client goes on trying the address it was started with.
    ASSERT_TRUE(second.start(1, {"--key-file", keyFile, "--port", port}));
    EXPECT_EQ(second.codeLines, codes);
    ASSERT_TRUE(beatClientUntil(*teacher, [&] { return teacher->events.has("OnRoomJoin 0 1 0"); }));
    // A fresh class: what the first one held is gone.
    auto student = programClient(second.studentCodes[0]);
    ASSERT_TRUE(
        beatClientUntil(*student, [&] { return student->events.has("OnRoomJoin 0 101 0"); }));
    // Seeing the teacher in the class shows that both clients are in the same new one, before the
    // old lesson topic is looked for.
    ASSERT_TRUE(beatClientUntil(
        *student, [&] { return student->events.has("OnRoomUserJoin 1 Teacher role=1 status=3"); }));
    EXPECT_TRUE(student->events.matching("OnRoomDataKey lesson.topic").empty());
}

TEST(ServiceProgramTest, ServiceWithoutAFreeDescriptorPausesAcceptingInsteadOfSpinning)
{
    ServiceProgram service;
    // Room for the program's own descriptors and a few dozen connections.
    service.process.setOpenFileLimit(40);
    ASSERT_TRUE(service.start(1));
    const auto address = pramox::loopbackAddress(service.address.toStdString());
    ASSERT_TRUE(address);
    std::vector<pramox::Fd> idle;
    QByteArray errors;
    // Reading standard error takes what has come since the last read, so the pieces are gathered
    // in errors and the count is taken over all of it.
    const auto said = [&](const char *what) {
        errors += service.process.readAllStandardError();
        return errors.count(what);
    };
    // Sixty connections against a limit of forty descriptors. They can all succeed on this side
    // even so, because the kernel completes a TCP connection for a listening socket before the
    // program accepts it.
    for (int i = 0; i < 60; ++i) {
        idle.push_back(pramox::connectTo(*address));
        ASSERT_TRUE(idle.back().valid()) << i;
    }
    ASSERT_TRUE(TestWait::until([&] { return said("cannot accept connections") > 0; }));

    // Waiting for a descriptor costs next to no processor time (a loop that asks again at once
    // takes a whole core).
    const long before = processorTicks(service.process.processId());
    TestWait::quietFor(1000);
    const long used = processorTicks(service.process.processId()) - before;
    // processorTicks() counts user and system time in clock ticks, and _SC_CLK_TCK is the number
    // of those in a second. At 100 a second the program may use fewer than 25 during the quiet
    // second, where a busy loop would use about 100.
    EXPECT_LT(used, sysconf(_SC_CLK_TCK) / 4);
    // The shortage is reported once when it begins and not at each new try, so the count must
    // still be 1 after the quiet second.
    EXPECT_EQ(said("cannot accept connections"), 1);

    // Once descriptors are free again, clients come in.
    idle.clear();
    // Dropping the idle connections lets the service close its ends and get descriptors back. The
    // join needs the service to accept again by itself, with no restart.
    auto teacher = programClient(service.teacherCode);
    EXPECT_TRUE(beatClientUntil(*teacher, [&] { return teacher->events.has("OnRoomJoin 0 1 0"); }));
    EXPECT_TRUE(TestWait::until([&] { return said("accepting connections again") > 0; }));
}

TEST(ServiceProgramTest, ClientsGetTheAddressesOfTheSiteStandInThatRunsAsLongAsTheService)
{
    auto service = std::make_unique<ServiceProgram>();
    ASSERT_TRUE(service->run(
        {"--port", "0", "--codes-file", service->folder.filePath("codes"), "--students", "1"}));
    const QRegularExpression siteLine(R"(site stand-in at (http://127\.0\.0\.1:\d+))");
    const auto match = siteLine.match(service->output);
    ASSERT_TRUE(match.hasMatch()) << service->output.toStdString();
    const QString site = match.captured(1);

    auto student = programClient(service->studentCodes[0]);
    ASSERT_TRUE(
        beatClientUntil(*student, [&] { return student->events.has("OnRoomJoin 0 101 0"); }));
    const std::string base = site.toStdString();
    for (const std::string &setting : {"pic.server.address=" + base,
                                       "diagnose.upload.url=" + base + "/traupload",
                                       "web.api.url=" + base + "/api/clientDiagnosis"})
        EXPECT_TRUE(student->events.has("OnSettingSet " + setting)) << setting;
    // The first 12 characters are the protocol and the status code; the reason phrase after them
    // is left open.
    EXPECT_EQ(statusLine(site, "/download/orvandale/config/mac/mac.ver").substr(0, 12),
              "HTTP/1.1 200");

    service.reset(); // the service ends, and its site stand-in with it
    const auto siteAddress = pramox::loopbackAddress(QUrl(site).authority().toStdString());
    ASSERT_TRUE(siteAddress);
    EXPECT_TRUE(TestWait::until([&] { return !pramox::connectTo(*siteAddress).valid(); }));
}

TEST(ServiceProgramTest, PageThumbnailsAreCheckedWithoutQtPictureReadersAndTheServiceEndsCleanly)
{
    // Qt's picture readers are plugins whose objects belong to the thread that first used them;
    // made on the service's socket thread, which ends before the program, their destruction at
    // the program's exit reads freed memory.
    ServiceProgram service;
    ASSERT_TRUE(service.start(1));
    const auto code = pramox::parseLaunchCode(service.teacherCode.toStdString());
    ASSERT_TRUE(code);
    // A bare link in place of a client, so that the test itself sends each message of an upload,
    // with a thumbnail of its own making. It has no client to join for it, so the Join is sent by
    // hand with the fields of the parsed launch code, its mac included.
    auto link = pramox::SocketLink::open(*pramox::loopbackAddress(service.address.toStdString()),
                                         std::make_shared<pramox::EventQueue>());
    ASSERT_TRUE(link);
    link->setCallTimeout(std::chrono::milliseconds(TestWait::deadlineMs()));
    ASSERT_TRUE(pramox::replyOk(link->call(pramox::msg::Join{.classId = code->classId,
                                                             .userId = code->userId,
                                                             .role = code->role,
                                                             .clientType = code->clientType,
                                                             .name = code->name,
                                                             .className = code->className,
                                                             .mac = code->mac})));

    // This JPEG is encoded by Qt in the test's own process, which does not touch what the service
    // has loaded.
    QImage picture(160, 90, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray thumbnail;
    QBuffer buffer(&thumbnail);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "JPEG"));
    const pramox::Message begin
        = link->call(pramox::msg::DocUploadBegin{.name = "lesson.pdf", .type = 7, .pages = 1});
    ASSERT_TRUE(pramox::replyOk(begin));
    // The answer to the begin message carries the new document's id, which the page and end
    // messages and the line awaited on standard error all refer to.
    const auto doc = static_cast<uint32_t>(begin.as<pramox::msg::Reply>().result);
    ASSERT_TRUE(pramox::replyOk(
        link->call(pramox::msg::DocUploadPage{.docId = doc,
                                              .width = 160,
                                              .height = 90,
                                              .xml = pramox::pageXml(0, 160, 90, 1, false),
                                              .swf = pramox::blankSwfPage(160, 90),
                                              .thumbnail = thumbnail.toStdString()})));
    ASSERT_TRUE(link->call(pramox::msg::DocUploadEnd{.docId = doc, .ok = true})
                    .as<pramox::msg::DocOpenAnswer>()
                    .ok);
    // The thumbnail was taken: the service has it to publish (and no picture server for it).
    QByteArray errors;
    EXPECT_TRUE(TestWait::until([&] {
        errors += service.process.readAllStandardError();
        return errors.contains("the thumbnails of document " + QByteArray::number(doc)
                               + " are not published");
    })) << errors.toStdString();

    // The maps file lists the files mapped into the running process, loaded plugins among them,
    // and Qt keeps its picture readers in a folder named imageformats. It has to be read after the
    // thumbnail was handled, when a reader would have been loaded, and before the service is
    // ended, when the file goes away.
    QFile maps(QString("/proc/%1/maps").arg(service.process.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_FALSE(mapped.contains("/imageformats/")) << "a Qt picture reader is loaded";

    link.reset();
    service.process.terminate();
    ASSERT_TRUE(service.process.waitForFinished(TestWait::deadlineMs()));
    // An exit code of 0: the service ended by itself, not by a signal such as the C library's
    // abort on a damaged heap.
    EXPECT_EQ(service.process.exitCode(), 0);
}

// Stopping the process makes the service silent without closing its connections: the kernel keeps
// the sockets open and buffers what is sent. The teacher's calls must still return quickly and
// report that they went out, and once the service runs again both clients must see the picture at
// the turned page.
TEST(ServiceProgramTest, AServiceStoppedForAMomentTakesTheUploadAndTurnsThePageForEveryone)
{
    ServiceProgram service;
    ASSERT_TRUE(service.start(1));
    auto teacher = programClient(service.teacherCode);
    auto student = programClient(service.studentCodes[0]);
    DocRecorder teacherDocs;
    DocRecorder studentDocs;
    teacher->client->SetDocEvent(&teacherDocs);
    student->client->SetDocEvent(&studentDocs);
    // The longest the teacher's thread was held by the library: its heart beats and its calls.
    double longestMs = 0;
    // Runs a call and keeps the longest time seen so far. The teacher's beats, the opening of the
    // picture and the page turn go through it, but not the student's beats, so the final limit
    // speaks of the teacher's thread alone.
    const auto held = [&](auto &&call) { longestMs = std::max(longestMs, heldMs(call)); };
    const auto beatBoth = [&](const std::function<bool()> &condition) {
        return TestWait::until([&] {
            held([&] { teacher->client->HeartBeat(); });
            student->client->HeartBeat();
            return condition();
        });
    };
    ASSERT_TRUE(beatBoth([&] {
        return teacher->events.has("OnRoomJoin 0 1 0") && student->events.has("OnRoomJoin 0 101 0");
    }));
    ASSERT_TRUE((*teacher)->RoomSetPresentor(1));
    ASSERT_TRUE(beatBoth([&] { return student->events.has("OnRoomPresentorChanged 1"); }));
    // Clears what the student recorded while joining, so that the page turn looked for below
    // cannot be one from before the stop.
    studentDocs.lines.clear();

    // The service stops while the picture's page goes out and the page is turned.
    const auto pid = static_cast<pid_t>(service.process.processId());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    bool asked = false;
    held([&] { asked = (*teacher)->DocRemoteOpen(data("picture.png"), "picture.png", 0); });
    ASSERT_TRUE(asked);
    // The service is still stopped here, so this progress can only come from the teacher's own
    // side: the picture has been prepared and no answer from the class was needed for it.
    ASSERT_TRUE(beatBoth([&] {
        return std::find(teacherDocs.uploads.begin(),
                         teacherDocs.uploads.end(),
                         std::make_pair(pramox::UploadStatus::Transcoding, 100))
               != teacherDocs.uploads.end();
    }));
    bool turned = false;
    // Sent while the upload is still unanswered. The turn is done by the service after it wakes,
    // which is why both recorders are checked for it only after SIGCONT.
    held([&] { turned = (*teacher)->DocGotoPage(1, 0, true); });
    EXPECT_TRUE(turned) << "the turn went out; the class does it when it is heard from again";
    ASSERT_EQ(::kill(pid, SIGCONT), 0);

    // The class's board was opened at the join: the wait is for the picture's own document, which
    // the service opens once it has checked the pages it took while stopped.
    ASSERT_TRUE(beatBoth([&] {
        return teacherDocs.opened && teacherDocs.opened->m_name == "picture.png"
               && studentDocs.has("goto 1 0 0") && teacherDocs.has("goto 1 0 0");
    })) << "teacher: "
        << teacherDocs.lines.size() << " document events";
    EXPECT_EQ(teacherDocs.uploads.back(), std::make_pair(pramox::UploadStatus::Done, 100));
    EXPECT_EQ(teacherDocs.opened->m_name, "picture.png");
    // Had a beat or a call waited for the stopped service to answer, it would have held the thread
    // for as long as that wait, and the longest time would show it.
    EXPECT_LT(longestMs, 500.0);
}
