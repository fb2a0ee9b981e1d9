#pragma once

#include "app/CrashReport.h"

#include <QString>

// Turns a crash report into readable text in the layout of a crash log: the crash, then one line
// per frame with its function and source line where the debug information gives them, then the
// mapped files. A frame is named by finding its file mapped in this process too; a file that is
// not mapped here, or was replaced since the crash, keeps its raw offset.
namespace CrashReportFormatter {

QString format(const CrashReport &report);

} // namespace CrashReportFormatter
