#include "renamepause.h"

void PauseBeforeRename(std::size_t) {}
