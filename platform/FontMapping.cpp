#include "platform/FontMapping.h"

namespace FontMapping {
namespace {

struct Mapping
{
    const char *given;
    const char *family;
    QFont::StyleHint hint;
};

// The program asks for two CJK faces a Linux desktop does not have; Debian's Noto CJK families
// (fonts-noto-cjk) cover the same characters in the same styles.
const Mapping mappings[] = {
    {"PingFang SC", "Noto Sans CJK SC", QFont::SansSerif},
    {"SimSun", "Noto Serif CJK SC", QFont::Serif},
};

const Mapping *mappingFor(const QString &givenFamily)
{
    const QString name = givenFamily.trimmed();
    for (const Mapping &m : mappings) {
        if (name.compare(QLatin1String(m.given), Qt::CaseInsensitive) == 0)
            return &m;
    }
    return nullptr;
}

} // namespace

QString family(const QString &givenFamily)
{
    const Mapping *m = mappingFor(givenFamily);
    return m ? QString::fromLatin1(m->family) : givenFamily;
}

QFont font(const QString &givenFamily, qreal pointSize, int weight)
{
    QFont result(family(givenFamily));
    if (const Mapping *m = mappingFor(givenFamily))
        result.setStyleHint(m->hint);
    if (pointSize > 0)
        result.setPointSizeF(pointSize);
    result.setWeight(static_cast<QFont::Weight>(qBound(1, weight, 1000)));
    return result;
}

} // namespace FontMapping
