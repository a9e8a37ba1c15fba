#include "processorcount.h"

#include <algorithm>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

unsigned ProcessorCount() {
#ifdef __linux__
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return unsigned(CPU_COUNT(&set));
#endif
    return std::max(1U, std::thread::hardware_concurrency());
}
