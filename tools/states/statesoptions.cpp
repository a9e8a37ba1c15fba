#include "statesoptions.h"

#include <cmath>
#include <string_view>

#include "commandline.h"
#include "optionhelp.h"
#include "parameter.h"
#include "parametertext.h"
#include "tdaisywld.h"

namespace {

// "A..B", rising from above 0.
std::string ReadRange(const std::string& text, StatesOptions& options) {
    const std::size_t dots = text.find("..");
    double from = 0, to = 0;
    if (dots == std::string::npos || !ReadNumber(text.substr(0, dots), from) ||
        !ReadNumber(text.substr(dots + 2), to))
        return Quoted(text) + " is not A..B";
    if (!(from > 0 && to > from)) return Quoted(text) + " does not rise from above 0";
    options.from = from;
    options.to = to;
    return {};
}

std::string Apply(const GivenOption& given, StatesOptions& options) {
    const OptionDefinition& option = *given.option;
    const std::string& value = given.value;
    if (option.parameter == Parameter::Floor) {
        SweepParameters floor;
        if (std::string problem = ReadParameter(Parameter::Floor, value, floor); !problem.empty())
            return problem;
        options.floor = floor.floor;
        return {};
    }
    if (option.parameter) return ReadParameter(*option.parameter, value, options.parameters);
    if (std::string problem; ApplyCommon(Tool::States, given, options, problem)) return problem;
    switch (option.id) {
        case OptionId::Albedos:
            return ReadAlbedos(value, StatesOptions::MaxAlbedos, options.albedos);
        case OptionId::Luminosity:
            return ReadRange(value, options);
        case OptionId::Resolution: {
            double resolution = 0;
            if (!ReadNumber(value, resolution) || !(resolution > 0))
                return Quoted(value) + " is not a number above 0";
            options.resolution = resolution;
            return {};
        }
        case OptionId::PointsCsv:
            return ReadOutputPath(Tool::States, given, options.pointsPath);
        default:
            return {};
    }
}

}  // namespace

TStatePlanet StatesOptions::Planet() const {
    TStatePlanet planet;
    if (!albedos.empty()) {
        planet.Albedos = albedos;
    } else {
        // The window's spread, by the world that makes it.
        TDaisyWld world(nullptr);
        SetUp(parameters, world);
        for (std::int32_t i = 1; i <= world.GetNumSpecies(); ++i)
            planet.Albedos.push_back(world.GetCover(i).Albedo);
    }
    planet.Constants = parameters.Constants();
    planet.Floor = floor.value_or(parameters.seedCover);
    return planet;
}

std::string ParseStatesOptions(const std::vector<std::string>& args, StatesOptions& options) {
    CommandLine line;
    if (const std::optional<OptionProblem> problem =
            ReadCommandLine(Tool::States, args, line,
                            [&](const GivenOption& given) { return Apply(given, options); }))
        return problem->Text();
    if (options.help || options.version || !options.completion.empty()) return {};
    if (std::string problem = AlbedosExclusion(Tool::States, line); !problem.empty())
        return problem;
    if (const std::optional<ParameterProblem> problem = CheckSweep(options.parameters))
        return OptionProblem{std::string(OptionName(problem->parameter)), problem->message}.Text();
    if ((options.to - options.from) / options.resolution > StatesOptions::MaxRowsPerBranch)
        return "--resolution: " + Quoted(ShortestText(options.resolution)) +
               " makes more than a million rows a branch";
    if (options.csvPath == "-" && options.pointsPath == "-")
        return "--csv and --points-csv both write to '-'";
    if (options.csvPath.empty() && options.pointsPath.empty() && options.pngPath.empty() &&
        options.svgPath.empty())
        options.pointsPath.assign(1, '-');
    return {};
}

std::string StatesUsage() {
    return ToolHelp(Tool::States,
                    "Usage: daisyworld-states [OPTION]...\n"
                    "Every steady state of the DaisyWorld model along the luminosity, whether it\n"
                    "is stable, and the folds and invasions where its branches end or meet.\n"
                    "\n",
                    "\n"
                    "Factor 1 is the model's reference luminosity. A species is present at a\n"
                    "steady state, above the floor, or absent, held at it.\n"
                    "\n"
                    "Exit status: 0 done, 64 a usage error, 73 a file that cannot be written,\n"
                    "74 an output, this help or the version that cannot be written.\n");
}
