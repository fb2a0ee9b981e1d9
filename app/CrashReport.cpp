/*
 * Reads the line-based text that the signal handler wrote back into a CrashReport, and puts names
 * to signal and code numbers. CrashReport::parse checks the header line, then splits each further
 * line into a key and a remainder, which goes to the number helpers, to Mapping::parse or straight
 * into a string. takeField does the splitting at both levels and moves the caller's view forward,
 * so its calls must follow the order of the fields. A malformed number or mapping rejects the
 * whole report, while an unknown key is skipped.
 */
#include "app/CrashReport.h"

#include <csignal>

namespace {

// A report holds at most this many frames and mappings; anything beyond is not ours.
constexpr qsizetype maximumEntries = 1024;

std::optional<quint64> hexNumber(QByteArrayView text)
{
    // Sixteen hex digits are the most a quint64 can need.
    if (text.isEmpty() || text.size() > 16)
        return std::nullopt;
    bool ok = false;
    const quint64 value = text.toULongLong(&ok, 16);
    return ok ? std::optional<quint64>(value) : std::nullopt;
}

std::optional<qint64> decimalNumber(QByteArrayView text)
{
    // Twenty characters fit the longest qint64, -9223372036854775808, sign included. A longer
    // value is refused here, and a 20-digit one that overflows is refused through ok.
    if (text.isEmpty() || text.size() > 20)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Splits off the first space-separated field of text.
QByteArrayView takeField(QByteArrayView &text)
{
    // Leading blanks are dropped first, so a run of spaces separates fields just as one space
    // does.
    while (!text.isEmpty() && text.front() == ' ')
        text = text.sliced(1);
    // From "fd:01 123456" this returns "fd:01" and leaves "123456". Without a space the whole text
    // is the field and the rest becomes empty, so a missing field later reads as empty and fails
    // its number check.
    const qsizetype space = text.indexOf(' ');
    const QByteArrayView field = space < 0 ? text : text.first(space);
    text = space < 0 ? QByteArrayView() : text.sliced(space + 1);
    return field;
}

QString codeName(int signal, int code)
{
    // These codes mean the same for every signal, so they are matched before the signal is looked
    // at.
    switch (code) {
    case SI_USER:
        return "SI_USER";
    case SI_QUEUE:
        return "SI_QUEUE";
    case SI_TKILL:
        return "SI_TKILL";
    case SI_KERNEL:
        return "SI_KERNEL";
    default:
        break;
    }
    struct Name
    {
        int signal;
        int code;
        const char *name;
    };
    // The other codes are only unique together with their signal: 1 is SEGV_MAPERR for SIGSEGV but
    // FPE_INTDIV for SIGFPE.
    static const Name names[] = {
        {SIGSEGV, SEGV_MAPERR, "SEGV_MAPERR"}, {SIGSEGV, SEGV_ACCERR, "SEGV_ACCERR"},
        {SIGBUS, BUS_ADRALN, "BUS_ADRALN"},    {SIGBUS, BUS_ADRERR, "BUS_ADRERR"},
        {SIGBUS, BUS_OBJERR, "BUS_OBJERR"},    {SIGILL, ILL_ILLOPC, "ILL_ILLOPC"},
        {SIGILL, ILL_ILLOPN, "ILL_ILLOPN"},    {SIGILL, ILL_ILLADR, "ILL_ILLADR"},
        {SIGILL, ILL_ILLTRP, "ILL_ILLTRP"},    {SIGILL, ILL_PRVOPC, "ILL_PRVOPC"},
        {SIGILL, ILL_PRVREG, "ILL_PRVREG"},    {SIGILL, ILL_COPROC, "ILL_COPROC"},
        {SIGILL, ILL_BADSTK, "ILL_BADSTK"},    {SIGFPE, FPE_INTDIV, "FPE_INTDIV"},
        {SIGFPE, FPE_INTOVF, "FPE_INTOVF"},    {SIGFPE, FPE_FLTDIV, "FPE_FLTDIV"},
        {SIGFPE, FPE_FLTOVF, "FPE_FLTOVF"},    {SIGFPE, FPE_FLTUND, "FPE_FLTUND"},
        {SIGFPE, FPE_FLTRES, "FPE_FLTRES"},    {SIGFPE, FPE_FLTINV, "FPE_FLTINV"},
        {SIGFPE, FPE_FLTSUB, "FPE_FLTSUB"},
    };
    for (const Name &name : names) {
        if (name.signal == signal && name.code == code)
            return name.name;
    }
    return QString::number(code);
}

} // namespace

std::optional<CrashReport::Mapping> CrashReport::Mapping::parse(QByteArrayView line)
{
    // 55d4c0a00000-55d4c0b00000 r-xp 00001000 fd:01 123456    /usr/bin/orvandale
    Mapping mapping;
    const QByteArrayView range = takeField(line);
    const qsizetype dash = range.indexOf('-');
    if (dash < 0)
        return std::nullopt;
    const auto start = hexNumber(range.first(dash));
    const auto end = hexNumber(range.sliced(dash + 1));
    // The permissions are not kept, but the field must be taken so that the next call reads the
    // offset.
    takeField(line); // permissions
    const auto offset = hexNumber(takeField(line));
    const QByteArrayView device = takeField(line);
    const auto inode = decimalNumber(takeField(line));
    // All the fields are checked together here, before any is dereferenced. An empty range (start
    // equal to end) is accepted and contains no address; an empty path is accepted too, as
    // anonymous memory has none.
    if (!start || !end || !offset || !inode || *end < *start || device.isEmpty())
        return std::nullopt;
    // What remains is the path. It is not read with takeField because a path may itself contain
    // spaces.
    while (!line.isEmpty() && line.front() == ' ')
        line = line.sliced(1);
    mapping.start = *start;
    mapping.end = *end;
    mapping.offset = *offset;
    mapping.device = QString::fromLatin1(device);
    mapping.inode = static_cast<quint64>(*inode);
    mapping.path = QString::fromUtf8(line);
    return mapping;
}

// The pointer leads into this report's own list, so it is valid only while the report lives and
// its mappings stay unchanged.
const CrashReport::Mapping *CrashReport::mappingFor(quint64 address) const
{
    for (const Mapping &mapping : mappings) {
        if (mapping.contains(address))
            return &mapping;
    }
    return nullptr;
}

QString CrashReport::signalName() const
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return QString("signal %1").arg(signal);
    }
}

QString CrashReport::codeName() const
{
    // The leading :: selects the helper above; a plain codeName would find this member, which
    // takes no arguments.
    return ::codeName(signal, code);
}

std::optional<CrashReport> CrashReport::parse(const QByteArray &data)
{
    const QList<QByteArray> lines = data.split('\n');
    if (lines.isEmpty() || lines.front() != header)
        return std::nullopt;
    CrashReport report;
    bool hasSignal = false;
    bool hasTime = false;
    bool complete = false;
    // Reading stops at "end", so anything after it is ignored. For a repeated single-value key the
    // last line wins, while frames and mappings add up.
    for (qsizetype i = 1; i < lines.size() && !complete; ++i) {
        QByteArrayView rest(lines.at(i));
        const QByteArrayView key = takeField(rest);
        if (key == "end") {
            complete = true;
        } else if (key == "version") {
            report.version = QString::fromUtf8(rest);
        } else if (key == "program") {
            report.program = QString::fromUtf8(rest);
        } else if (key == "log") {
            report.logPath = QString::fromUtf8(rest);
        } else if (key == "pid") {
            const auto pid = decimalNumber(rest);
            if (!pid)
                return std::nullopt;
            report.pid = *pid;
        } else if (key == "time") {
            const auto seconds = decimalNumber(rest);
            if (!seconds)
                return std::nullopt;
            // For example, 1771585200 becomes 2026-02-20 11:00:00 UTC.
            report.time = QDateTime::fromSecsSinceEpoch(*seconds, Qt::UTC);
            hasTime = true;
        } else if (key == "signal" || key == "code") {
            const auto number = decimalNumber(rest);
            // The range is checked before narrowing to int. Negative values must pass, since codes
            // such as SI_TKILL are below zero.
            if (!number || *number < INT32_MIN || *number > INT32_MAX)
                return std::nullopt;
            (key == "signal" ? report.signal : report.code) = static_cast<int>(*number);
            hasSignal = hasSignal || key == "signal";
        } else if (key == "address") {
            const auto address = hexNumber(rest);
            if (!address)
                return std::nullopt;
            report.address = *address;
        } else if (key == "frame") {
            const auto address = hexNumber(rest);
            // The limit is tested before appending: 1024 frames are accepted, and one more rejects
            // the report instead of shortening it.
            if (!address || report.frames.size() >= maximumEntries)
                return std::nullopt;
            report.frames.append(*address);
        } else if (key == "map") {
            const auto mapping = Mapping::parse(rest);
            if (!mapping || report.mappings.size() >= maximumEntries)
                return std::nullopt;
            report.mappings.append(*mapping);
        }
        // Other keys are left for later versions of the handler.
    }
    // Without "end" the text was cut off. Signal and time are required as well; other keys may be
    // missing and leave their defaults, so a report without a code line shows code 0, SI_USER.
    if (!complete || !hasSignal || !hasTime)
        return std::nullopt;
    return report;
}
