#include "app/CrashReporter.h"

#include "app/CrashReportFormatter.h"
#include "platform/AppVersion.h"
#include "platform/StandardFolders.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <execinfo.h>
#include <fcntl.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

constexpr int caughtSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int signalCount = sizeof(caughtSignals) / sizeof(caughtSignals[0]);
constexpr int maximumFrames = 64;
// The handler's own frames come on top of the crashed code's.
constexpr int handlerFrames = 8;
constexpr qint64 maximumReportSize = 4 * 1024 * 1024;
constexpr size_t alternateStackSize = 128 * 1024;

// Everything the handler needs is prepared here beforehand: inside the handler nothing may
// allocate, take a lock or call a function that is not async-signal-safe.
char g_reportPath[PATH_MAX];
char g_temporaryPath[PATH_MAX];
char g_version[64];
// Two buffers, so that a new log path never overwrites the one a handler may be reading.
char g_logPaths[2][PATH_MAX];
std::atomic<int> g_logPathIndex{-1};
std::atomic_flag g_handling = ATOMIC_FLAG_INIT;
struct sigaction g_previous[signalCount];
bool g_installed = false;

// Buffered output onto a descriptor with nothing but write().
class SafeWriter
{
public:
    explicit SafeWriter(int descriptor)
        : m_descriptor(descriptor)
    {}

    void text(const char *text)
    {
        while (*text)
            put(*text++);
    }

    void text(const char *text, size_t length)
    {
        for (size_t i = 0; i < length; ++i)
            put(text[i]);
    }

    void hex(uint64_t value)
    {
        char digits[16];
        int count = 0;
        do {
            digits[count++] = "0123456789abcdef"[value & 0xf];
            value >>= 4;
        } while (value != 0);
        while (count > 0)
            put(digits[--count]);
    }

    void decimal(int64_t value)
    {
        uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : value;
        if (value < 0)
            put('-');
        char digits[20];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        while (count > 0)
            put(digits[--count]);
    }

    bool flush()
    {
        size_t done = 0;
        while (done < m_used) {
            const ssize_t written = ::write(m_descriptor, m_buffer + done, m_used - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                m_failed = true;
                break;
            }
            done += static_cast<size_t>(written);
        }
        m_used = 0;
        return !m_failed;
    }

private:
    void put(char c)
    {
        if (m_used == sizeof(m_buffer))
            flush();
        m_buffer[m_used++] = c;
    }

    int m_descriptor;
    char m_buffer[1024];
    size_t m_used = 0;
    bool m_failed = false;
};

bool readHex(const char *&p, const char *end, char terminator, uint64_t &value)
{
    const char *first = p;
    value = 0;
    for (; p < end && *p != terminator; ++p) {
        int digit;
        if (*p >= '0' && *p <= '9')
            digit = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            digit = *p - 'a' + 10;
        else
            return false;
        value = value << 4 | static_cast<uint64_t>(digit);
    }
    if (p == first || p == end)
        return false;
    ++p;
    return true;
}

// Copies one line of the memory map into the report when a frame lies in it.
void considerMapping(
    SafeWriter &out, const char *line, size_t length, const uint64_t *frames, int frameCount)
{
    const char *p = line;
    const char *end = line + length;
    uint64_t start = 0;
    uint64_t stop = 0;
    if (!readHex(p, end, '-', start) || !readHex(p, end, ' ', stop))
        return;
    for (int i = 0; i < frameCount; ++i) {
        if (frames[i] >= start && frames[i] < stop) {
            out.text("map ");
            out.text(line, length);
            out.text("\n");
            return;
        }
    }
}

// The files the frames lie in, and where they were mapped, so that the addresses can be
// turned into names in another process.
void writeMappings(SafeWriter &out, const uint64_t *frames, int frameCount)
{
    const int descriptor = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    char chunk[1024];
    char line[PATH_MAX + 128];
    size_t length = 0;
    bool overlong = false;
    for (;;) {
        const ssize_t got = ::read(descriptor, chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got; ++i) {
            if (chunk[i] == '\n') {
                if (!overlong)
                    considerMapping(out, line, length, frames, frameCount);
                length = 0;
                overlong = false;
            } else if (length < sizeof(line)) {
                line[length++] = chunk[i];
            } else {
                overlong = true;
            }
        }
    }
    ::close(descriptor);
}

uint64_t programCounter(void *context)
{
    if (context == nullptr)
        return 0;
    const auto *machine = &static_cast<ucontext_t *>(context)->uc_mcontext;
#if defined(__x86_64__)
    return static_cast<uint64_t>(machine->gregs[REG_RIP]);
#elif defined(__i386__)
    return static_cast<uint64_t>(machine->gregs[REG_EIP]);
#elif defined(__aarch64__)
    return machine->pc;
#else
    (void) machine;
    return 0;
#endif
}

// The crashed code's frames: the faulting instruction first, then the return addresses. The
// frames of the handler itself are left out.
int collectFrames(void *context, uint64_t *frames)
{
    void *raw[maximumFrames + handlerFrames];
    const int count = ::backtrace(raw, maximumFrames + handlerFrames);
    const uint64_t pc = programCounter(context);
    int first = -1;
    for (int i = 0; i < count && first < 0; ++i) {
        if (reinterpret_cast<uint64_t>(raw[i]) == pc)
            first = i;
    }
    int used = 0;
    if (first < 0 && pc != 0)
        frames[used++] = pc;
    for (int i = first < 0 ? 0 : first; i < count && used < maximumFrames; ++i)
        frames[used++] = reinterpret_cast<uint64_t>(raw[i]);
    return used;
}

bool hasFaultAddress(int signal, const siginfo_t *info)
{
    // Only faults raised by the processor carry an address; a signal sent by a process carries
    // its sender there instead.
    return info != nullptr && info->si_code > 0 && signal != SIGABRT;
}

void writeReport(int signal, siginfo_t *info, void *context)
{
    const int descriptor
        = ::open(g_temporaryPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return;
    SafeWriter out(descriptor);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);

    out.text(CrashReport::header);
    out.text("\nversion ");
    out.text(g_version);
    out.text("\npid ");
    out.decimal(::getpid());
    out.text("\ntime ");
    out.decimal(now.tv_sec);
    out.text("\nsignal ");
    out.decimal(signal);
    out.text("\ncode ");
    out.decimal(info != nullptr ? info->si_code : 0);
    out.text("\naddress ");
    out.hex(hasFaultAddress(signal, info) ? reinterpret_cast<uint64_t>(info->si_addr) : 0);
    out.text("\n");
    char program[PATH_MAX];
    const ssize_t programLength = ::readlink("/proc/self/exe", program, sizeof(program));
    if (programLength > 0) {
        out.text("program ");
        out.text(program, static_cast<size_t>(programLength));
        out.text("\n");
    }
    const int logIndex = g_logPathIndex.load();
    if (logIndex >= 0) {
        out.text("log ");
        out.text(g_logPaths[logIndex]);
        out.text("\n");
    }
    uint64_t frames[maximumFrames];
    const int frameCount = collectFrames(context, frames);
    for (int i = 0; i < frameCount; ++i) {
        out.text("frame ");
        out.hex(frames[i]);
        out.text("\n");
    }
    writeMappings(out, frames, frameCount);
    out.text("end\n");
    const bool written = out.flush();
    ::close(descriptor);
    // Renamed only when complete, so the next start never reads half a report.
    if (written)
        ::rename(g_temporaryPath, g_reportPath);
    else
        ::unlink(g_temporaryPath);
}

void handleSignal(int signal, siginfo_t *info, void *context)
{
    const int savedErrno = errno;
    // Only the first crashing thread writes; the others go straight on to die.
    if (!g_handling.test_and_set())
        writeReport(signal, info, context);
    // Die of the signal as if nobody had caught it. The signal is blocked while this handler
    // runs, so it is delivered with the default action as soon as the handler returns.
    struct sigaction standard
    {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    errno = savedErrno;
    ::raise(signal);
}

bool copyInto(char *target, size_t capacity, const QByteArray &text)
{
    if (static_cast<size_t>(text.size()) >= capacity || text.contains('\0'))
        return false;
    std::memcpy(target, text.constData(), static_cast<size_t>(text.size()));
    target[text.size()] = '\0';
    return true;
}

} // namespace

CrashReporter &CrashReporter::sharedReporter()
{
    static CrashReporter reporter(StandardFolders::cachesFolder("Tollenby"));
    return reporter;
}

CrashReporter::CrashReporter(const QString &folder)
    : m_folder(folder)
{}

QString CrashReporter::pendingReportPath() const
{
    return m_folder + "/pending.crashreport";
}

bool CrashReporter::hasPendingCrashReport() const
{
    return QFile::exists(pendingReportPath());
}

std::optional<QByteArray> CrashReporter::loadPendingCrashReport(QString *error) const
{
    QFile file(pendingReportPath());
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    if (file.size() > maximumReportSize) {
        if (error)
            *error = QString("the pending crash report is larger than %1 bytes")
                         .arg(maximumReportSize);
        return std::nullopt;
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    return data;
}

std::optional<CrashReport> CrashReporter::parseCrashReport(const QByteArray &data)
{
    return CrashReport::parse(data);
}

QString CrashReporter::formatReport(const CrashReport &report)
{
    return CrashReportFormatter::format(report);
}

bool CrashReporter::purgePendingCrashReport(QString *error) const
{
    QFile file(pendingReportPath());
    if (!file.exists() || file.remove())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

bool CrashReporter::enableCrashReporter(QString *error)
{
    if (!StandardFolders::makePrivateFolder(m_folder)) {
        if (error)
            *error = QString("cannot make the private folder %1").arg(m_folder);
        return false;
    }
    const QByteArray reportPath = QFile::encodeName(pendingReportPath());
    if (!copyInto(g_reportPath, sizeof(g_reportPath), reportPath)
        || !copyInto(g_temporaryPath, sizeof(g_temporaryPath), reportPath + ".tmp")
        || !copyInto(g_version, sizeof(g_version), AppVersion::bundleVersion().toUtf8())) {
        if (error)
            *error = QString("the path %1 is too long").arg(pendingReportPath());
        return false;
    }
    // The first backtrace() loads the unwinder, which must not happen inside the handler.
    void *warmUp[4];
    ::backtrace(warmUp, 4);

    struct sigaction action
    {};
    action.sa_sigaction = handleSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // A second fault while the report is written kills the process instead of nesting.
    for (const int signal : caughtSignals)
        sigaddset(&action.sa_mask, signal);
    for (int i = 0; i < signalCount; ++i) {
        struct sigaction previous
        {};
        if (::sigaction(caughtSignals[i], &action, &previous) != 0) {
            if (error)
                *error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        if (!g_installed)
            g_previous[i] = previous;
    }
    g_installed = true;
    return true;
}

void CrashReporter::disableCrashReporter()
{
    if (!g_installed)
        return;
    for (int i = 0; i < signalCount; ++i)
        ::sigaction(caughtSignals[i], &g_previous[i], nullptr);
    g_installed = false;
}

void CrashReporter::setLogPath(const QString &path)
{
    QByteArray native = QFile::encodeName(path);
    // One report line holds the path.
    native.replace('\n', '?');
    const int next = g_logPathIndex.load() == 0 ? 1 : 0;
    if (copyInto(g_logPaths[next], sizeof(g_logPaths[next]), native))
        g_logPathIndex.store(next);
}

void CrashReporter::installAlternateSignalStack()
{
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0)
        return; // the thread has one already
    stack_t stack{};
    // Kept for the life of the thread: the kernel switches to it on every caught crash.
    stack.ss_sp = std::malloc(alternateStackSize);
    stack.ss_size = alternateStackSize;
    if (stack.ss_sp != nullptr && ::sigaltstack(&stack, nullptr) != 0)
        std::free(stack.ss_sp);
}
