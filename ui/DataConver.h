#pragma once

#include <QColor>
#include <QString>

// The interface's palette is written as six hexadecimal digits ("2F9AFF"); this turns them into
// colours.
class DataConver
{
public:
    DataConver() = delete;

    // Characters 0-1, 2-3 and 4-5 are red, green and blue (either case); anything after the
    // sixth is ignored, a pair that is not hexadecimal counts as 0. Always opaque.
    static QColor getColor(const QString &hex);
};
