#pragma once

#include "ui/Formatter.h"

#include <functional>

// Takes whole numbers other than 0, of at most the maximum length; empty text is allowed. Text
// that is not a number is refused with a beep.
class OnlyIntegerValueFormatter : public Formatter
{
    Q_OBJECT
public:
    explicit OnlyIntegerValueFormatter(QObject *parent = nullptr);

    int maximumLength() const { return m_maximumLength; }
    void setMaximumLength(int length) { m_maximumLength = length; }

    bool
    isPartialStringValid(const QString &partialString, QString *newString, QString *error) override;
    using Formatter::isPartialStringValid;

    // What sounds the beep (the system beep unless replaced).
    void setBeep(std::function<void()> beep) { m_beep = std::move(beep); }

    // Reads the text as a signed 32-bit integer the way the platform's scanner does: white space
    // around it, an optional sign, digits; a value beyond the range is clamped. Nothing when the
    // text is not exactly one integer.
    static std::optional<qint32> scanInt(const QString &text);

private:
    int m_maximumLength = 0;
    std::function<void()> m_beep;
};
