/*
 * Answers the document view's questions from the arguments alone, keeping nothing between calls
 * but compiled patterns. barFor turns a role into a bar with its settings and takes the full bar's
 * width from syncPaused and fullBarWidth, while pageControlsX gives the matching control positions
 * for the scaleAtRight it chose. For texts from other clients, base64Dencode yields what
 * extInfoFlag reads, and thumbnailKey builds a key only from a flag that passes isSafeFlag.
 */
#include "documents/DocViewRules.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace DocViewRules {

BarChoice barFor(const Role &role)
{
    BarChoice c;
    if (role.teacherSide) {
        c.thumbnailButton = true;
        c.pageButtons = role.document;
        if (role.presenter) {
            c.bar = Bar::Full;
            c.syncButton = true;
            // With sync on, the bar is 460 wide and its zoom controls start at 240. Paused, it is
            // 230 wide and they start at 0, so the last control, at 214, still falls inside.
            c.width = fullBarWidth(syncPaused(role.sync, true));
            c.scaleAtRight = role.sync;
        } else if (role.rostrum) {
            c.bar = Bar::Full;
            c.width = 420;
            c.scaleAtRight = true;
        } else {
            c.bar = Bar::Viewer;
            c.width = 190;
        }
        return c;
    }
    // A student: the page buttons show only for a document and only where a row says so.
    if (role.presenter) {
        c.bar = Bar::Student;
        c.thumbnailButton = true;
        c.pageButtons = role.document;
    } else if (!role.annotationRight && !role.previewAllowed) {
        c.bar = Bar::Viewer;
        c.width = 180;
        c.atTop = true;
        c.resetTool = true;
        c.lists = false;
    } else if (!role.annotationRight) {
        c.bar = Bar::Viewer;
        c.width = 190;
        c.resetTool = true;
        c.thumbnailButton = true;
        c.pageButtons = role.document;
    } else if (!role.previewAllowed) {
        c.bar = Bar::Student;
    } else {
        c.bar = Bar::Student;
        c.thumbnailButton = true;
        c.pageButtons = role.document;
    }
    return c;
}

bool syncPaused(bool sync, bool presenter)
{
    return !sync && presenter;
}

int fullBarWidth(bool paused)
{
    return paused ? 230 : 460;
}

PageControlsX pageControlsX(bool scaleAtRight)
{
    if (scaleAtRight)
        return {240, 290, 304, 322, 374, 392, 426, 444};
    return {0, 60, 74, 92, 144, 162, 196, 214};
}

float imageScale(
    int selectScaleIndex, double areaWidth, double areaHeight, double pageWidth, double pageHeight)
{
    // Written as !(x > 0) so that a NaN side is refused together with zero and negative ones,
    // before the divisions below.
    if (!(pageWidth > 0) || !(pageHeight > 0) || selectScaleIndex < FirstScaleIndex
        || selectScaleIndex > LastScaleIndex)
        return 1.0f;
    static constexpr double Fixed[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 4.0};
    const int item = selectScaleIndex - FirstScaleIndex;
    if (item < 8)
        return float(Fixed[item]);
    // An 800 × 600 area and a 1600 × 900 page give 0.5 by width and about 0.67 by height: item 108
    // takes 0.5, 109 takes 0.5 and 110 takes 0.67.
    const double byWidth = areaWidth / pageWidth;
    const double byHeight = areaHeight / pageHeight;
    switch (item) {
    case 8:
        return float(std::min(byWidth, byHeight));
    case 9:
        return float(byWidth);
    default:
        return float(byHeight);
    }
}

QString base64Dencode(const QString &text)
{
    if (text.isNull())
        return {};
    // Qt's decoder skips what lies outside the alphabet in its default (lenient) mode.
    const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return {};
    // An empty text that decoded well must not come back null, because null stands for failure.
    return decoded.isNull() ? QStringLiteral("") : decoded;
}

QString extInfoFlag(const QString &decoded)
{
    // split gives at least one part, so last() has something to return even without a colon.
    // "a:xabc12" leaves "xabc12", from which mid(1, 3) takes "abc".
    const QString last = decoded.split(QLatin1Char(':')).last();
    if (last.size() < 3)
        return QStringLiteral("");
    return last.mid(1, last.size() - 3);
}

bool isSafePictureKey(const QString &key)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_-]{1,128}$"));
    return allowed.match(key).hasMatch();
}

bool isSafeFlag(const QString &flag)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9._-]{1,64}$"));
    return allowed.match(flag).hasMatch() && !flag.contains(QStringLiteral(".."));
}

QString thumbnailKey(uint32_t docId, int pagePosition, const QString &flag)
{
    if (!isSafeFlag(flag))
        return {};
    return QStringLiteral("%1_%2_%3").arg(docId).arg(pagePosition).arg(flag);
}

} // namespace DocViewRules
