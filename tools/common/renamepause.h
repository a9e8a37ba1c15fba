#pragma once

#include <cstddef>

// Called by OutputWriter when every temporary is complete, before each
// rename, with the number of renames already made. The programs link a
// version that does nothing; the suite links one that stops the process
// where DAISY_WRITER_STOP_BEFORE_RENAME asks, to look at the files between
// two renames. The pause is defined alone in its file so that an object
// given to the linker first replaces it.
void PauseBeforeRename(std::size_t renamesMade);
