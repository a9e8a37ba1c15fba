#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Exit statuses, as in sysexits.h where one fits.
enum ExportStatus {
    ExportDone = 0,
    ExportRejected = 2,      // the request raised an error on the texts
    ExportUsageError = 64,   // EX_USAGE
    ExportCannotWrite = 73,  // EX_CANTCREAT
};

// The whole of daisyworld-export after the program's name: one "Calculate"
// request on a chart built as the window builds it, then the files asked
// for. Needs a running QGuiApplication for the chart's fonts.
int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
