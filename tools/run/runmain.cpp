#include <iostream>
#include <optional>
#include <string>

#include "offscreengui.h"
#include "printable.h"
#include "runguard.h"
#include "runoptions.h"
#include "runtool.h"
#include "showtext.h"
#include "standardstreams.h"

namespace {

int Run(int argc, char** argv) {
    RunOptions options;
    if (const std::string problem = ParseRunOptions({argv + 1, argv + argc}, options);
        !problem.empty()) {
        std::cerr << "daisyworld-run: " << Printable(problem) << "\n\n" << RunUsage();
        return RunUsageError;
    }
    if (options.help) return ShowText("daisyworld-run", RunUsage());
    if (options.version) return ShowText("daisyworld-run", "daisyworld-run " DAISY_VERSION "\n");

    // Only a chart needs Qt.
    std::optional<OffscreenGui> gui;
    if (!options.pngPath.empty() || !options.svgPath.empty() || !options.framesPath.empty())
        gui.emplace(argv[0], options.quiet);
    return RunTool(options, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    OpenClosedStandardStreams();
    return RunGuarded("daisyworld-run", std::cerr, [&] { return Run(argc, argv); });
}
