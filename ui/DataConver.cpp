#include "ui/DataConver.h"

namespace {

// Reads one two-character pair the way a hexadecimal scanner does: leading hexadecimal digits
// count, the first other character ends the number, no digit at all gives 0.
int component(const QString &pair)
{
    int value = 0;
    for (const QChar c : pair) {
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c.unicode() - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c.unicode() - u'A' + 10;
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

QColor DataConver::getColor(const QString &hex)
{
    // A short text is a caller error; its missing pairs read as 0 rather than past the end.
    const float red = float(component(hex.mid(0, 2))) / 255.0f;
    const float green = float(component(hex.mid(2, 2))) / 255.0f;
    const float blue = float(component(hex.mid(4, 2))) / 255.0f;
    return QColor::fromRgbF(red, green, blue, 1.0f);
}
