// orvandale-site: the site stand-in as a program of its own, for the class service program
// (orvandale-classd), whose clients live in other processes. It listens on 127.0.0.1 at a free
// port, prints the site settings a class service pushes to its clients (one "key=value" line
// each, the site's addresses), then "ready", and serves until SIGINT or SIGTERM; with
// --until-input-ends also until its standard input ends, which is how it goes with the program
// that started it.
#include "frameworks/site/src/SiteServer.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstring>

#include <sys/signalfd.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    const bool untilInputEnds = argc == 2 && std::strcmp(argv[1], "--until-input-ends") == 0;
    if (argc > 2 || (argc == 2 && !untilInputEnds)) {
        std::fprintf(stderr, "usage: orvandale-site [--until-input-ends]\n");
        return 2;
    }
    // The stop signals arrive through a descriptor the event loop watches.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    const int stopFd = ::signalfd(-1, &stopSignals, SFD_CLOEXEC | SFD_NONBLOCK);
    if (stopFd < 0)
        return 1;

    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Orvandale");
    QCoreApplication::setApplicationName("Orvandale");
    QSocketNotifier stop(stopFd, QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    input.setEnabled(untilInputEnds);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            QCoreApplication::quit();
    });

    SiteServer site;
    if (!site.listen()) {
        std::fprintf(stderr, "orvandale-site: cannot listen on 127.0.0.1\n");
        return 1;
    }
    for (const auto &[key, value] : site.siteSettings())
        std::printf("%s=%s\n", qPrintable(key), qPrintable(value));
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
