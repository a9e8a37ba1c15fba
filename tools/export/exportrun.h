#pragma once

#include <iosfwd>

struct ExportOptions;

// Exit statuses, as in sysexits.h where one fits.
enum ExportStatus {
    ExportDone = 0,
    ExportRejected = 2,      // the request raised an error on the texts
    ExportUsageError = 64,   // EX_USAGE
    ExportOutOfDomain = 65,  // EX_DATAERR: the sweep left the model's domain
    ExportCannotWrite = 73,  // EX_CANTCREAT
    ExportCannotShow = 74,   // EX_IOERR: the help or the version could not be written
};

// daisyworld-export once its command line is read: one "Calculate" request
// on a chart built as the window builds it, then the files asked for, all
// or none. A sweep that leaves the model's domain stops there, and no file
// is written. Needs a running QGuiApplication for the chart's fonts.
int RunExport(const ExportOptions& options, std::ostream& err);
