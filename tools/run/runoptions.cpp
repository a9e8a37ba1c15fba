#include "runoptions.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "commandline.h"
#include "latticeframe.h"
#include "numbertext.h"
#include "optionhelp.h"
#include "parameter.h"
#include "parametertext.h"
#include "processorcount.h"

namespace {

std::string ReadCellSize(const std::string& text, std::int32_t& size) {
    std::int32_t read = 0;
    if (platform::ReadWhole(text, read) != platform::NumberRead::Read || read < 1 ||
        read > LatticeFrameSize::MaxCell)
        return Quoted(text) + " is not a whole number from 1 to " +
               std::to_string(LatticeFrameSize::MaxCell);
    size = read;
    return {};
}

std::string Apply(const GivenOption& given, RunOptions& options) {
    const OptionDefinition& option = *given.option;
    const std::string& value = given.value;
    TimeRun& run = options.run;
    Lattice::Shape& shape = options.shape;
    if (option.parameter) return ReadParameter(*option.parameter, value, run.parameters);
    if (std::string problem; ApplyCommon(Tool::Run, given, options, problem)) return problem;
    switch (option.id) {
        case OptionId::Albedos: {
            std::vector<double> albedos;
            std::string problem = ReadAlbedos(value, SweepAlbedos, albedos);
            if (problem.empty()) SetAlbedos(run.parameters, std::move(albedos));
            return problem;
        }
        case OptionId::Luminosity:
            return LuminositySchedule::Parse(value, run.luminosity);
        case OptionId::Steps:
            return TimeRun::ParseSteps(value, run.steps);
        case OptionId::Every:
            return TimeRun::ParseEvery(value, run.every);
        case OptionId::Start:
            return TimeRun::ParseStart(value, run.start);
        case OptionId::Cull: {
            TimeRun::Cull cull;
            std::string problem = TimeRun::ParseCull(value, cull);
            if (problem.empty()) run.culls.push_back(cull);
            return problem;
        }
        case OptionId::Overwrite:
            options.overwrite = true;
            return {};
        case OptionId::Lattice:
            options.lattice = true;
            return LatticeRun::ParseSize(value, shape);
        case OptionId::Neighbourhood:
            return LatticeRun::ParseNeighbourhood(value, shape);
        case OptionId::Barren:
            return LatticeRun::ParseBarren(value, shape);
        case OptionId::RandomSeed:
            return LatticeRun::ParseSeed(value, shape);
        case OptionId::Threads:
            return LatticeRun::ParseThreads(value, shape);
        case OptionId::SeedRain:
            return LatticeRun::ParseSeedRain(value, shape);
        case OptionId::Diffusion:
            return LatticeRun::ParseDiffusion(value, shape);
        case OptionId::Mutation:
            return LatticeRun::ParseMutation(value, shape);
        case OptionId::InitialCover:
            return LatticeRun::ParseInitialCover(value, options.initialCover);
        case OptionId::FramesOf:
            if (value == "cells" || value == "temperature") {
                options.temperatureFrames = value == "temperature";
                return {};
            }
            return Quoted(value) + " is not cells or temperature";
        case OptionId::CellSize:
            return ReadCellSize(value, options.cellSize);
        case OptionId::Frames:
            return ReadOutputPath(Tool::Run, given, options.framesPath);
        default:
            break;
    }
    return {};
}

}  // namespace

std::string ParseRunOptions(const std::vector<std::string>& args, RunOptions& options) {
    CommandLine line;
    if (const std::optional<OptionProblem> problem = ReadCommandLine(
            Tool::Run, args, line, [&](const GivenOption& given) { return Apply(given, options); }))
        return problem->Text();
    if (options.help || options.version || !options.completion.empty()) return {};
    if (std::string problem =
            ChartProblem(line, options.chart, options.run.parameters.albedos.size());
        !problem.empty())
        return problem;
    if (std::string problem = AlbedosExclusion(Tool::Run, line); !problem.empty()) return problem;
    if (!options.lattice) return options.run.Check();
    if (!line.Has(OptionId::Threads))
        options.shape.threads =
            std::int32_t(std::min<unsigned>(ProcessorCount(), LatticeRun::MaxThreads));
    const std::int64_t side = std::max(options.shape.width, options.shape.height);
    if (!options.framesPath.empty() && side * options.cellSize > LatticeFrameSize::MaxSide)
        return OptionProblem{"--cell-size", Quoted(std::to_string(options.cellSize)) +
                                                " makes frames of more than " +
                                                std::to_string(LatticeFrameSize::MaxSide) +
                                                " pixels a side"}
            .Text();
    if (options.temperatureFrames && options.shape.diffusion == 0)
        return OptionProblem{"--frames-of",
                             "'temperature' needs --diffusion above 0: without it the cells "
                             "have no field"}
            .Text();
    return options.LatticeOf().Check();
}

std::string RunUsage() {
    return ToolHelp(
        Tool::Run,
        "Usage: daisyworld-run [OPTION]...\n"
        "Runs one DaisyWorld planet through time under a star whose luminosity may change,\n"
        "one pass of the growth rule per step, and writes the curves' numbers and the chart.\n"
        "\n",
        "\n"
        "Factor 1 is the model's reference luminosity; the window's sweep runs from 0.6\n"
        "to 1.491. Row 0 is the start; row K the state after K steps, the chart's X.\n"
        "On a lattice the covers are shares of all cells, the temperature the planet's\n"
        "from their mean albedo, and the CSV adds \"Mean local temperature\", the mean\n"
        "of each cell's own local temperature; --cull removes that share of each\n"
        "species' daisies.\n"
        "\n"
        "Exit status: 0 done, 64 a usage error, 65 a run that leaves the model's domain,\n"
        "73 a file that cannot be written, 74 this help or the version that cannot be\n"
        "written.\n");
}
