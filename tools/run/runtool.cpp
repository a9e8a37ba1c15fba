#include "runtool.h"

#include <QByteArray>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "outputwriter.h"
#include "printable.h"
#include "runchart.h"
#include "runcsv.h"
#include "runoptions.h"
#include "timerun.h"

namespace {

int Refuse(std::ostream& err, const OutputWriter::Error& error) {
    err << "daisyworld-run: " << error.what() << '\n';
    if (error.Status() == RunUsageError) err << '\n' << RunUsage();
    return error.Status();
}

}  // namespace

int RunTool(const RunOptions& options, std::ostream& err) {
    // The paths are checked before the work: a file named twice is refused.
    std::vector<std::string> paths;
    if (!options.csvPath.empty()) paths.push_back(options.csvPath);
    if (!options.pngPath.empty()) paths.push_back(options.pngPath);
    if (!options.svgPath.empty()) paths.push_back(options.svgPath);
    std::optional<OutputWriter> outputs;
    try {
        outputs.emplace(paths);
    } catch (const OutputWriter::Error& error) {
        return Refuse(err, error);
    }

    const RunTable table = options.run.Run();
    if (table.invalidStep) {
        err << "daisyworld-run: " << InvalidStepNote(*table.invalidStep) << '\n';
        return RunLeftDomain;
    }
    const std::string caption = options.run.Caption();
    if (!options.quiet) err << "caption: " << Printable(caption) << '\n';

    const std::string csv = options.csvPath.empty() ? std::string() : RunCsv(table);
    std::optional<QByteArray> png;
    if (!options.pngPath.empty()) {
        png = RunPng(table, caption, options.scale);
        if (!png) {
            err << "daisyworld-run: cannot write '" << Printable(options.pngPath)
                << "': the chart cannot be encoded as PNG\n";
            return RunCannotWrite;
        }
    }
    const std::string svg = options.svgPath.empty() ? std::string() : RunSvg(table, caption);

    std::vector<std::string_view> contents;
    if (!options.csvPath.empty()) contents.push_back(csv);
    if (png) contents.emplace_back(png->constData(), std::size_t(png->size()));
    if (!options.svgPath.empty()) contents.push_back(svg);
    try {
        outputs->WriteWhole(contents);
    } catch (const OutputWriter::Error& error) {
        return Refuse(err, error);
    }
    return RunDone;
}
