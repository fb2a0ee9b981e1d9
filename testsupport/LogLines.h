#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// What Qt logged while `collect` was its message handler: a test installs it, clears the lines
// before it acts and reads them after.
namespace LogLines {

inline QStringList g_lines;

inline void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_lines.append(message);
}

} // namespace LogLines
