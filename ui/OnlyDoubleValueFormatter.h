#pragma once

#include "ui/Formatter.h"

// Takes decimal numbers typed character by character: digits and one point, the point never
// first; once there is a point, digits go only directly before or directly after it. Only the
// first inserted character of an edit is judged.
class OnlyDoubleValueFormatter : public Formatter
{
    Q_OBJECT
public:
    explicit OnlyDoubleValueFormatter(QObject *parent = nullptr);

    // Kept for the field's settings; the length is not limited.
    int maximumLength() const { return m_maximumLength; }
    void setMaximumLength(int length) { m_maximumLength = length; }
    // Whether the field's text holds a decimal point, as the last isPartialStringValid() found it
    // (a point that call let in included).
    bool hasPoint() const { return m_hasPoint; }

    bool isPartialStringValid(QString *partialString,
                              TextRange *proposedSelRange,
                              const QString &origString,
                              const TextRange &origSelRange,
                              QString *error) override;
    using Formatter::isPartialStringValid;

private:
    int m_maximumLength = 0;
    bool m_hasPoint = false;
};
