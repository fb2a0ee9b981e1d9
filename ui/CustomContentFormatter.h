#pragma once

#include "ui/LengthLimitFormatter.h"

// Limits a field's length; the text keeps its case.
class CustomContentFormatter : public LengthLimitFormatter
{
    Q_OBJECT
public:
    explicit CustomContentFormatter(QObject *parent = nullptr);
};
