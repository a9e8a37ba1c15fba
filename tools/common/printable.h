#pragma once

#include <string>
#include <string_view>

// A text as it may go to a terminal: control characters (C0, DEL, and C1 in
// UTF-8) and bytes that are not UTF-8 become "\x1b"-style escapes; all else,
// the backslash included, is left as it is.
std::string Printable(std::string_view text);
