#include "statesrun.h"

#include <QByteArray>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "outputwriter.h"
#include "parametertext.h"
#include "printable.h"
#include "reportof.h"
#include "reportpicture.h"
#include "statescsv.h"
#include "steadystates.h"
#include "toolmain.h"

namespace {

constexpr const char* Name = "daisyworld-states";

// The chart's title: the number of species (the legend gives their
// albedos), and the constants and the floor where they are not the
// defaults. The seed cover plays no part in a steady state.
std::string Caption(const StatesOptions& options, const TStatePlanet& planet) {
    SweepParameters shown = options.parameters;
    shown.seedCover = SweepParameters{}.seedCover;
    shown.floor = planet.Floor;
    return "Steady states, " + std::to_string(planet.Albedos.size()) + " species" +
           CaptionSuffix(shown);
}

}  // namespace

int RunStates(const StatesOptions& options, std::ostream& err) {
    const TStatePlanet planet = options.Planet();
    if (const std::string problem = StatesProblem(planet); !problem.empty()) {
        return UsageError(Tool::States, problem, err);
    }
    std::vector<std::string> paths;
    if (!options.csvPath.empty()) paths.push_back(options.csvPath);
    if (!options.pointsPath.empty()) paths.push_back(options.pointsPath);
    if (!options.pngPath.empty()) paths.push_back(options.pngPath);
    if (!options.svgPath.empty()) paths.push_back(options.svgPath);
    try {
        OutputWriter writer(paths);
        writer.Open();
        const TStateDiagram diagram =
            TraceStates(planet, options.from, options.to, options.resolution);
        if (!options.quiet)
            for (const auto& [i, j] : diagram.Continua)
                err << Name << ": species " << i + 1 << " and " << j + 1
                    << " coexist on a continuum of steady states (equal albedos or no "
                       "insulation), which no branch lists\n";
        std::size_t output = 0;
        if (!options.csvPath.empty()) {
            writer.Write(output, StatesHeader(planet.Albedos.size()));
            std::string rows;
            for (std::size_t b = 0; b < diagram.Branches.size(); ++b) {
                rows.clear();
                AppendBranchRows(rows, b, diagram.Branches[b]);
                writer.Write(output, rows);
            }
            ++output;
        }
        if (!options.pointsPath.empty()) writer.Write(output++, PointsCsv(diagram));
        if (!options.pngPath.empty() || !options.svgPath.empty()) {
            const ReportData chart = StatesReport(diagram, planet, Caption(options, planet));
            const ReportSize size{double(options.chart.width), double(options.chart.height),
                                  options.scale};
            if (!options.pngPath.empty()) {
                const std::optional<QByteArray> png = ReportPng(chart, size);
                if (!png) {
                    err << Name << ": cannot write '" << Printable(options.pngPath)
                        << "': the chart cannot be encoded as PNG\n";
                    return StatesCannotWrite;
                }
                writer.Write(output++,
                             std::string_view(png->constData(), std::size_t(png->size())));
            }
            if (!options.svgPath.empty()) writer.Write(output++, ReportSvg(chart, size));
        }
        writer.Commit();
    } catch (const OutputWriter::Error& error) {
        if (error.Status() == StatesUsageError) return UsageError(Tool::States, error.what(), err);
        err << Name << ": " << error.what() << '\n';
        return error.Status();
    }
    return 0;
}
