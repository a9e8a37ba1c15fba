#pragma once

#include <functional>
#include <iosfwd>

// Exit statuses for a run that an exception stopped, as in sysexits.h.
enum GuardStatus {
    GuardInternalError = 70,  // EX_SOFTWARE
    GuardSystemRefused = 71,  // EX_OSERR: no memory, or no thread
};

// Runs a program's body and returns its status. An exception that escapes
// it is reported on err as "PROGRAM: ..." and ends the run with 71 when the
// system refused memory or a thread, 70 otherwise. The body's stack has
// unwound before the message, so what it held (an output's temporaries) is
// gone by then.
int RunGuarded(const char* program, std::ostream& err, const std::function<int()>& body);
