#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

// Where a start takes its launch code from when it is not given on the command line, which every
// local user can read: a file only the user can read (--code-file PATH) or standard input
// (--code-stdin). Either holds the code alone, or on its first line as the last of the
// blank-separated fields (the class service writes "ROLE USER-ID CODE" lines). What is read is a
// secret: no message quotes it.
namespace LaunchCodeSource {

inline constexpr char CodeFileOption[] = "--code-file";
inline constexpr char CodeStdinOption[] = "--code-stdin";
// More than this is no launch code file.
inline constexpr qint64 MaximumBytes = 64 * 1024;

struct Result
{
    // The arguments asked for one of the two sources.
    bool asked = false;
    // The launch code; empty when none could be had.
    QString code;
    // Why none could be had.
    QString error;
};

// The source the arguments ask for, read; in is standard input.
Result fromArguments(const QStringList &arguments, QIODevice &in);
// A regular file of this user that nobody else may read or write (mode 0600 or 0400); a link is
// refused too, as it may lead anywhere.
Result readCodeFile(const QString &path);
Result readStream(QIODevice &in);
// The launch code in a text (see above); empty when it holds none.
QString codeFromText(const QByteArray &text);

} // namespace LaunchCodeSource
