#include <csignal>
#include <cstdlib>

#include "renamepause.h"

// DAISY_WRITER_STOP_BEFORE_RENAME=N stops the process (SIGSTOP) before the
// N-th rename: at 1, when every temporary is complete and nothing has been
// renamed yet.
void PauseBeforeRename(std::size_t renamesMade) {
    const char* stop = std::getenv("DAISY_WRITER_STOP_BEFORE_RENAME");
    if (stop && std::strtoul(stop, nullptr, 10) == renamesMade + 1) std::raise(SIGSTOP);
}
