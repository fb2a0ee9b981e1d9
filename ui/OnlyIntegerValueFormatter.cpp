/*
 * Judges the whole proposed text as an integer: scanInt() parses it, and isPartialStringValid()
 * turns away what fails to parse, zero, and text that is too long. Only a failed parse beeps.
 */
#include "ui/OnlyIntegerValueFormatter.h"

#include <QApplication>

#include <limits>

OnlyIntegerValueFormatter::OnlyIntegerValueFormatter(QObject *parent)
    : Formatter(parent)
    , m_beep([] { QApplication::beep(); })
{}

std::optional<qint32> OnlyIntegerValueFormatter::scanInt(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const qsizetype digitsStart = i;
    qint64 value = 0;
    // One above the largest value, so that -2147483648 can still be reached after negation.
    const qint64 limit = qint64(std::numeric_limits<qint32>::max()) + 1;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        // Capping at each digit keeps long input from overflowing 64 bits: "9999999999" stops at
        // 2147483648 and is clamped to 2147483647 below.
        value = qMin(limit, value * 10 + (text[i].unicode() - u'0'));
        ++i;
    }
    if (i == digitsStart)
        return std::nullopt;
    while (i < n && text[i].isSpace())
        ++i;
    if (i != n)
        return std::nullopt;
    if (negative)
        value = -value;
    return qint32(qBound(qint64(std::numeric_limits<qint32>::min()),
                         value,
                         qint64(std::numeric_limits<qint32>::max())));
}

bool OnlyIntegerValueFormatter::isPartialStringValid(const QString &partialString,
                                                     QString *,
                                                     QString *)
{
    if (partialString.isEmpty())
        return true;
    const std::optional<qint32> value = scanInt(partialString);
    if (!value) {
        if (m_beep)
            m_beep();
        return false;
    }
    // Also catches "-0" and "000".
    if (*value == 0)
        return false;
    // Counts signs and white space too: " +7" has length 3.
    return partialString.size() <= m_maximumLength;
}
