#pragma once

#include <iosfwd>

struct RunOptions;

// Exit statuses, as in sysexits.h.
enum RunStatus {
    RunDone = 0,
    RunUsageError = 64,   // EX_USAGE
    RunLeftDomain = 65,   // EX_DATAERR: a value of the run is not a finite number
    RunCannotWrite = 73,  // EX_CANTCREAT
    RunCannotShow = 74,   // EX_IOERR: the help or the version could not be written
};

// daisyworld-run once its command line is read and accepted: the run, then
// the files asked for, all or none. A chart needs a running QGuiApplication
// for its fonts.
int RunTool(const RunOptions& options, std::ostream& err);
