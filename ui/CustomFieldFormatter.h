#pragma once

#include "ui/LengthLimitFormatter.h"

// Limits a field's length; text cut to fit is upper-cased as a whole (text that fits is left as
// typed).
class CustomFieldFormatter : public LengthLimitFormatter
{
    Q_OBJECT
public:
    explicit CustomFieldFormatter(QObject *parent = nullptr);

protected:
    QString finishReplacement(const QString &text) const override;
};
