#pragma once

#include "ui/Formatter.h"

// What the two length formatters share: an edit that makes the text longer than the maximum
// keeps only the inserted characters that still fit.
class LengthLimitFormatter : public Formatter
{
    Q_OBJECT
public:
    explicit LengthLimitFormatter(QObject *parent = nullptr);

    int maximumLength() const { return m_maximumLength; }
    void setMaximumLength(int length) { m_maximumLength = length; }

    bool isPartialStringValid(QString *partialString,
                              TextRange *proposedSelRange,
                              const QString &origString,
                              const TextRange &origSelRange,
                              QString *error) override;
    using Formatter::isPartialStringValid;

protected:
    // What becomes of the text that was cut to fit.
    virtual QString finishReplacement(const QString &text) const { return text; }

private:
    int m_maximumLength = 0;
};
