#pragma once

// Puts /dev/null on each of descriptors 0 to 2 that is closed, opened the
// wrong way round (standard input for writing, standard output and standard
// error for reading), as the C library does for set-user-ID programs. A file
// the program opens later then never takes a standard stream's number, where
// bytes meant for that stream would land in it, and the stream still fails
// as a closed one does (EBADF). Call it first in main, before anything opens
// a file.
void OpenClosedStandardStreams();
