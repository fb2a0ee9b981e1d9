#include "ui/OnlyDoubleValueFormatter.h"

#include <QtDebug>

OnlyDoubleValueFormatter::OnlyDoubleValueFormatter(QObject *parent)
    : Formatter(parent)
{}

bool OnlyDoubleValueFormatter::isPartialStringValid(QString *partialString,
                                                    TextRange *proposedSelRange,
                                                    const QString &origString,
                                                    const TextRange &origSelRange,
                                                    QString *)
{
    // The point is judged from the text itself: text that arrived with a point (set by the
    // program, or pasted after a digit) must not take a second one.
    m_hasPoint = origString.contains(u'.');

    const qsizetype start = origSelRange.location;
    const qsizetype end = proposedSelRange ? proposedSelRange->location : partialString->size();
    if (end <= start || start >= partialString->size())
        return true; // a deletion
    const QChar c = partialString->at(start);
    const bool digit = c >= u'0' && c <= u'9';
    if (c != u'.' && !digit)
        return false;

    if (origString.isEmpty()) {
        if (c == u'.') {
            qInfo().noquote() << QStringLiteral("第一个数字不能为小数点");
            return false;
        }
        return true;
    }

    if (digit) {
        if (!m_hasPoint)
            return true;
        const qsizetype point = origString.indexOf(u'.');
        // Directly before the point or directly after it (as an unsigned difference, so every
        // place further left is refused too).
        return quint64(start - point) < 2;
    }

    if (m_hasPoint)
        return false;
    m_hasPoint = true;
    return true;
}
