/*
 * Decides from an already parsed version file whether the installed version is offered something
 * newer. evaluate drives the rest: compare turns both texts into three numbers through read, and
 * forces applies the same compare to both ends of its range. Malformed text raises no error; it
 * reads as zeros or counts as absent.
 */
#include "app/HttpRequestVersion.h"

#include <QStringList>

#include <limits>

namespace VersionFile {

namespace {

uint32_t leadingNumber(QStringView piece)
{
    constexpr uint64_t largest = std::numeric_limits<uint32_t>::max();
    uint64_t value = 0;
    for (const QChar c : piece) {
        if (c < u'0' || c > u'9')
            break;
        // Clamping at each digit keeps value small enough that the next multiplication cannot wrap
        // 64 bits: "4294967296" gives 4294967295.
        value = std::min(largest, value * 10 + (c.unicode() - u'0'));
    }
    return static_cast<uint32_t>(value);
}

QString textOf(const QVariantMap &file, const QString &key)
{
    const QVariant value = file.value(key);
    // toString would also convert a number, so the type is checked first: a JSON 1.2 without
    // quotes gives an empty text.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

Version read(const QString &text)
{
    Version version{0, 0, 0};
    const QList<QStringView> pieces = QStringView(text).split(u'.');
    for (qsizetype i = 0; i < pieces.size() && i < 3; ++i)
        version[i] = leadingNumber(pieces.at(i));
    return version;
}

int compare(const QString &a, const QString &b)
{
    const Version left = read(a);
    const Version right = read(b);
    for (size_t i = 0; i < 3; ++i) {
        if (left[i] != right[i])
            return left[i] < right[i] ? -1 : 1;
    }
    return 0;
}

bool forces(const QString &forceUpgrade, const QString &installed)
{
    const QStringList range = forceUpgrade.split('-');
    // An empty side still counts as a piece: "-1.2" covers 0.0.0 to 1.2.0.
    if (range.size() != 2)
        return false;
    return compare(installed, range.constFirst()) >= 0
           && compare(installed, range.constLast()) <= 0;
}

QVariantMap evaluate(const QVariantMap &file, const QString &installed)
{
    if (file.isEmpty())
        return {};
    const QString offered = textOf(file, "version");
    // A missing version reads as 0.0.0, which is never above the installed one, so it ends here
    // too.
    if (compare(offered, installed) <= 0)
        return {};
    QVariantMap result{{"isForce", forces(textOf(file, "forceUpgrade"), installed)},
                       {"version", offered}};
    for (const char *key : {"appUrl", "sha256", "signature"}) {
        const QString text = textOf(file, key);
        if (!text.isEmpty())
            result.insert(key, text);
    }
    return result;
}

} // namespace VersionFile
