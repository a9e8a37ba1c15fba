#include <optional>

#include "offscreengui.h"
#include "statesoptions.h"
#include "statesrun.h"
#include "toolmain.h"

int main(int argc, char** argv) {
    return ToolMain<StatesOptions>(Tool::States, argc, argv, ParseStatesOptions, StatesUsage,
                                   [&](const StatesOptions& options) {
                                       // Only a chart needs Qt.
                                       std::optional<OffscreenGui> gui;
                                       if (!options.pngPath.empty() || !options.svgPath.empty())
                                           gui.emplace(argv[0], options.quiet);
                                       return RunStates(options, std::cerr);
                                   });
}
