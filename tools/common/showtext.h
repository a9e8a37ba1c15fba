#pragma once

#include <string>

// Writes a program's help or version to standard output through the output
// writer, so that a failure to write it is seen: 0 when written, 74
// (EX_IOERR) with a message "PROGRAM: ..." on standard error when not.
int ShowText(const char* program, const std::string& text);
