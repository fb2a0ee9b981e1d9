/*
 * Overrides one LengthLimitFormatter hook to return the text it receives in upper case.
 */
#include "ui/CustomFieldFormatter.h"

CustomFieldFormatter::CustomFieldFormatter(QObject *parent)
    : LengthLimitFormatter(parent)
{}

QString CustomFieldFormatter::finishReplacement(const QString &text) const
{
    return text.toUpper();
}
