/*
 * Cuts an edit that would pass the maximum down to the inserted characters that fit, building the
 * text anew from the original around its selection, so the text after the selection survives.
 */
#include "ui/LengthLimitFormatter.h"

LengthLimitFormatter::LengthLimitFormatter(QObject *parent)
    : Formatter(parent)
{}

bool LengthLimitFormatter::isPartialStringValid(QString *partialString,
                                                TextRange *proposedSelRange,
                                                const QString &origString,
                                                const TextRange &origSelRange,
                                                QString *)
{
    const qsizetype maximum = m_maximumLength;
    if (partialString->size() <= maximum)
        return true;

    // How many inserted characters still fit beside the text outside the selection.
    qsizetype fits = maximum - (origString.size() - origSelRange.length);
    // Negative when the text outside the selection is already over the maximum; the proposed
    // string is then left untouched.
    if (fits < 0)
        return false;
    const qsizetype location = qBound<qsizetype>(0, origSelRange.location, origString.size());
    QStringView inserted = QStringView(*partialString).mid(location);
    fits = qMin(fits, inserted.size());
    // Never keep half of a character written as a surrogate pair.
    if (fits > 0 && inserted[fits - 1].isHighSurrogate())
        --fits;

    QString replacement = origString.left(location);
    replacement += inserted.left(fits);
    // With maximum 5, typing "xyz" over the "c" of "abcd" leaves room for 2: "ab", "xy" and "d"
    // give "abxyd", caret at 4.
    replacement += QStringView(origString).mid(location + origSelRange.length);
    *partialString = finishReplacement(replacement);
    if (proposedSelRange)
        *proposedSelRange = TextRange{location + fits, 0};
    return false;
}
