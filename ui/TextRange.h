#pragma once

#include <QtGlobal>

// A range of characters (UTF-16 code units) in a text.
struct TextRange
{
    qsizetype location = 0;
    qsizetype length = 0;
    bool operator==(const TextRange &) const = default;
};
