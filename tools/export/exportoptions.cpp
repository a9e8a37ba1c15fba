#include "exportoptions.h"

#include <charconv>
#include <optional>
#include <set>
#include <string_view>

namespace {

std::string* ValueOf(std::string_view name, ExportOptions& options) {
    if (name == "--species") return &options.species;
    if (name == "--white") return &options.whitest;
    if (name == "--black") return &options.blackest;
    if (name == "--csv") return &options.csvPath;
    if (name == "--png") return &options.pngPath;
    if (name == "--svg") return &options.svgPath;
    return nullptr;
}

bool* SwitchOf(std::string_view name, ExportOptions& options) {
    if (name == "--heat-then-cool") return &options.heatThenCool;
    if (name == "--quiet") return &options.quiet;
    if (name == "--help") return &options.help;
    if (name == "--version") return &options.version;
    return nullptr;
}

// A plain decimal number, whole text, in the C locale's notation.
bool ReadScale(const std::string& text, double& scale) {
    const char* end = text.data() + text.size();
    double value = 0;
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || last != end ||
        !(value >= ExportOptions::MinScale && value <= ExportOptions::MaxScale))
        return false;
    scale = value;
    return true;
}

}  // namespace

std::string ParseExportOptions(const std::vector<std::string>& args, ExportOptions& options) {
    std::set<std::string> given;
    std::string scale = "1";
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!arg.starts_with("--")) return "unexpected argument '" + arg + "'";

        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        std::optional<std::string> value;
        if (equals != std::string::npos) value = arg.substr(equals + 1);
        std::string* target = name == "--scale" ? &scale : ValueOf(name, options);
        // Which of two values the user meant is a guess we do not make.
        if ((SwitchOf(name, options) || target) && !given.insert(name).second)
            return name + " is given twice";

        if (bool* flag = SwitchOf(name, options)) {
            if (value) return name + " takes no value";
            *flag = true;
            continue;
        }
        if (!target) return "unknown option '" + name + "'";
        // A separate value may begin with "-", so that "--species -3" reads
        // as the window would; one that looks like an option is taken for a
        // forgotten value and has to be written with "=".
        if (!value) {
            if (i + 1 == args.size() || args[i + 1].starts_with("--"))
                return name + " needs a value";
            value = args[++i];
        }
        if (target == &options.csvPath || target == &options.pngPath ||
            target == &options.svgPath) {
            if (value->empty()) return name + " needs a file name";
        }
        *target = *value;
    }
    if (options.pngPath == "-") return "--png needs a file name; only --csv writes to '-'";
    if (options.svgPath == "-") return "--svg needs a file name; only --csv writes to '-'";
    if (!ReadScale(scale, options.scale))
        return "--scale: '" + scale + "' is not a number from 1 to 4";
    return {};
}

std::string ExportUsage() {
    return "Usage: daisyworld-export [OPTION]...\n"
           "Runs the DaisyWorld window's \"Calculate\" request without a window and writes\n"
           "the curves' numbers and the chart.\n"
           "\n"
           "  --species TEXT     number of daisy species, 0 to 10 (default \"2\")\n"
           "  --white TEXT       whitest albedo, 0 to 1 (default \"0.8\")\n"
           "  --black TEXT       blackest albedo, 0 to 1 (default \"0.2\")\n"
           "  --heat-then-cool   let the luminosity rise, then fall\n"
           "  --csv FILE         write the curves' points as CSV; '-' for standard output\n"
           "  --png FILE         write the chart, 601 x 305 pixels, as PNG\n"
           "  --svg FILE         write the chart, 601 x 305 units, as SVG\n"
           "  --scale F          draw the chart as the window does on a screen scaled by F,\n"
           "                     1 to 4 (default 1): 1202 x 610 pixels at 2\n"
           "  --quiet            do not report the texts and the caption on standard error\n"
           "  --help             show this help and exit\n"
           "  --version          show the version and exit\n"
           "\n"
           "Texts out of range are corrected as the window corrects them. Exit status: 0 done,\n"
           "2 a text the request rejects, 64 a usage error, 65 a sweep that leaves the\n"
           "model's domain (no file is written), 70 an internal error, 71 the system refused\n"
           "memory or a thread, 73 a file that cannot be written, 74 this help or the\n"
           "version that cannot be written.\n";
}
