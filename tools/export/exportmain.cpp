#include <iostream>
#include <string>

#include "exportoptions.h"
#include "exportrun.h"
#include "offscreengui.h"
#include "printable.h"
#include "runguard.h"
#include "showtext.h"
#include "standardstreams.h"

namespace {

int Export(int argc, char** argv) {
    ExportOptions options;
    if (const std::string problem = ParseExportOptions({argv + 1, argv + argc}, options);
        !problem.empty()) {
        std::cerr << "daisyworld-export: " << Printable(problem) << "\n\n" << ExportUsage();
        return ExportUsageError;
    }
    if (options.help) return ShowText("daisyworld-export", ExportUsage());
    if (options.version)
        return ShowText("daisyworld-export", "daisyworld-export " DAISY_VERSION "\n");

    const OffscreenGui gui(argv[0], options.quiet);
    return RunExport(options, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    OpenClosedStandardStreams();
    return RunGuarded("daisyworld-export", std::cerr, [&] { return Export(argc, argv); });
}
