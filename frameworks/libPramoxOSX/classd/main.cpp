// orvandale-classd: the class service as a program of its own, so that several clients on this
// machine share a class. It listens on 127.0.0.1, prints the address and ready launch codes (a
// teacher's and one for each student), and serves until SIGINT or SIGTERM. The codes carry the
// address and a MAC under a key this process draws at start and keeps in memory only, so they
// are good for this run of the service.
#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "frameworks/libPramoxOSX/src/ClassService.h"
#include "frameworks/libPramoxOSX/src/SocketService.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <arpa/inet.h>

namespace {

struct Options
{
    uint16_t port = 0;
    int64_t classId = 1001;
    std::string className = "演示课堂";
    int students = 1;
};

constexpr int MaxStudents = 500;

void usage(FILE *to)
{
    std::fprintf(to,
                 "usage: orvandale-classd [--port N] [--class ID] [--class-name NAME] "
                 "[--students N]\n"
                 "Serves classes to clients on this machine and prints launch codes for the "
                 "class: a teacher's and one for each of N students (1 unless given, at most "
                 "%d).\n",
                 MaxStudents);
}

template<typename T>
bool number(std::string_view text, T &out, T low, T high)
{
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

bool parse(int argc, char **argv, Options &options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        const std::string_view value = hasValue ? argv[i + 1] : "";
        bool ok = hasValue;
        if (arg == "--port")
            ok = ok && number<uint16_t>(value, options.port, 0, 65535);
        else if (arg == "--class")
            ok = ok && number<int64_t>(value, options.classId, 1, INT64_MAX);
        else if (arg == "--students")
            ok = ok && number<int>(value, options.students, 0, MaxStudents);
        else if (arg == "--class-name")
            options.className = value;
        else
            ok = false;
        if (!ok)
            return false;
        ++i;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage(stdout);
        return 0;
    }
    if (!parse(argc, argv, options)) {
        usage(stderr);
        return 2;
    }

    // Every thread inherits the blocked signals; the main thread alone waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    pramox::ClassService service(std::make_unique<pramox::CodeSigner>());
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(options.port);
    const auto server = pramox::SocketService::start(service, address);
    if (!server)
        return 1;

    std::printf("orvandale-classd listening on %s\n", server->address().c_str());
    pramox::LaunchCode identity;
    identity.classId = options.classId;
    identity.className = options.className;
    identity.userId = 1;
    identity.name = "Teacher";
    identity.role = UserRole::Teacher;
    std::printf("teacher: %s\n", service.issueLaunchCode(identity, server->address()).c_str());
    identity.role = 0;
    for (int i = 1; i <= options.students; ++i) {
        identity.userId = 100 + i;
        identity.name = "Student " + std::to_string(i);
        std::printf(
            "student %d: %s\n", i, service.issueLaunchCode(identity, server->address()).c_str());
    }
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    return 0;
}
