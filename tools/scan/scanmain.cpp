#include <unistd.h>

#include <iostream>

#include "runguard.h"
#include "scanrun.h"
#include "standardstreams.h"

int main(int argc, char** argv) {
    OpenClosedStandardStreams();
    std::ios::sync_with_stdio(false);
    return RunGuarded("daisyworld-scan", std::cerr, [&] {
        return RunScan({argv + 1, argv + argc}, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
    });
}
