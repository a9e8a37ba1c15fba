#include "scanoptions.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>

#include "commandline.h"
#include "numbertext.h"
#include "optionhelp.h"
#include "parametertext.h"
#include "slurmarray.h"

namespace {

std::string ReadSwitch(Parameter parameter, const std::string& text, ScanGrid& grid) {
    if (text == "no")
        grid.SetAxis(parameter, ScanAxis(0));
    else if (text == "yes")
        grid.SetAxis(parameter, ScanAxis(1));
    else if (text == "both")
        grid.SetAxis(parameter, ScanAxis(std::vector<double>{0, 1}));
    else
        return Quoted(text) + " is not no, yes or both";
    return {};
}

std::string ReadSettle(const std::string& text, ScanGrid& grid) {
    if (text == "both") {
        grid.SetAxis(Parameter::Settle, ScanAxis(std::vector<double>{0, 1}));
        return {};
    }
    SweepParameters rule;
    if (!ReadParameter(Parameter::Settle, text, rule).empty())
        return Quoted(text) + " is not window, equilibrium or both";
    grid.SetAxis(Parameter::Settle, ScanAxis(Value(rule, Parameter::Settle)));
    return {};
}

// The luminosity range's factors or its points, which every sweep of the
// scan shares.
std::string ReadRange(OptionId id, std::string_view text, ScanGrid& grid) {
    SweepParameters range{.luminosity = grid.GetLuminosity()};
    std::string problem = id == OptionId::Luminosity
                              ? ReadLuminosityRange(text, range)
                              : ReadParameter(Parameter::Points, text, range);
    if (problem.empty()) grid.SetLuminosity(range.luminosity);
    return problem;
}

std::string ReadJobs(const std::string& text, unsigned& jobs) {
    std::uint64_t n = 0;
    if (platform::ReadWhole(text, n) != platform::NumberRead::Read || n < 1 ||
        n > ScanOptions::MaxJobs)
        return Quoted(text) + " is not a whole number from 1 to " +
               std::to_string(ScanOptions::MaxJobs);
    jobs = unsigned(n);
    return {};
}

std::string ReadShard(const std::string& text, ScanOptions& options) {
    if (text == "slurm") return SlurmArrayShard(options.shardIndex, options.shardCount);
    const std::size_t slash = text.find('/');
    std::uint64_t k = 0;
    std::uint64_t n = 0;
    const std::string_view view(text);
    if (slash == std::string::npos ||
        platform::ReadWhole(view.substr(0, slash), k) != platform::NumberRead::Read ||
        platform::ReadWhole(view.substr(slash + 1), n) != platform::NumberRead::Read || k < 1 ||
        k > n)
        return Quoted(text) + " is not K/N with K from 1 to N";
    options.shardIndex = k;
    options.shardCount = n;
    return {};
}

std::string Apply(const GivenOption& given, ScanOptions& options) {
    const OptionDefinition& option = *given.option;
    const std::string& value = given.value;
    if (std::string problem; ApplyCommon(Tool::Scan, given, options, problem)) return problem;
    switch (option.id) {
        case OptionId::HeatThenCool:
        case OptionId::Memory:
            return ReadSwitch(*option.parameter, value, options.grid);
        case OptionId::Settle:
            return ReadSettle(value, options.grid);
        case OptionId::Luminosity:
        case OptionId::Points:
            return ReadRange(option.id, value, options.grid);
        case OptionId::Jobs:
            return ReadJobs(value, options.jobs);
        case OptionId::Shard:
            return ReadShard(value, options);
        case OptionId::Summary:
            return ReadOutputPath(Tool::Scan, given, options.summaryPath);
        case OptionId::Curves:
            return ReadOutputPath(Tool::Scan, given, options.curvesPath);
        case OptionId::Join:
            return ReadOutputPath(Tool::Scan, given, options.joinPath);
        case OptionId::Albedos: {
            std::vector<double> albedos;
            std::string problem = ReadAlbedos(value, SweepAlbedos, albedos);
            if (problem.empty()) options.grid.SetAlbedos(std::move(albedos));
            return problem;
        }
        default:
            break;
    }
    // The rest are the axes: a value, a list or a range.
    ScanAxis read;
    std::string problem = ScanAxis::Parse(value, *option.parameter, read);
    if (problem.empty()) options.grid.SetAxis(*option.parameter, std::move(read));
    return problem;
}

// An axis's lowest or highest value. A range's values rise from its first
// to its last, however many there are; a list is short enough to read whole.
double Extreme(const ScanAxis& axis, bool range, bool highest) {
    if (range) return axis.At(highest ? axis.Count() - 1 : 0);
    double extreme = axis.At(0);
    for (std::uint64_t i = 1; i < axis.Count(); ++i)
        extreme = highest ? std::max(extreme, axis.At(i)) : std::min(extreme, axis.At(i));
    return extreme;
}

// A scan that would leave out every combination is a mistake in its values,
// not a scan of nothing.
std::string CheckSomethingKept(const ScanGrid& grid, const std::set<std::string>& ranges) {
    const double lowestBlack =
        Extreme(grid.Axis(Parameter::Black), ranges.contains("--black"), false);
    const double highestWhite =
        Extreme(grid.Axis(Parameter::White), ranges.contains("--white"), true);
    SweepParameters widest;
    widest.white = highestWhite;
    widest.black = lowestBlack;
    if (widest.Kept()) return {};
    return "every combination has black above white, and those are left out: --black is " +
           (grid.Axis(Parameter::Black).Count() == 1 ? std::string() : "at least ") +
           ShortestText(lowestBlack) + ", --white " +
           (grid.Axis(Parameter::White).Count() == 1 ? std::string() : "at most ") +
           ShortestText(highestWhite);
}

// The shard's block: the first (count mod N) blocks hold one combination more.
std::string PlaceShard(ScanOptions& options) {
    std::uint64_t count = 0;
    if (!options.grid.Count(count))
        return "the scan has more combinations than can be counted; split it into fewer values";
    const std::uint64_t n = options.shardCount;
    const std::uint64_t k = options.shardIndex - 1;
    const std::uint64_t size = count / n;
    const std::uint64_t extra = count % n;
    options.first = k * size + std::min(k, extra);
    options.end = options.first + size + (k < extra ? 1 : 0);
    const std::uint64_t sweeps = options.end - options.first;
    if (sweeps > ScanOptions::MaxSweeps) {
        std::string problem = "the scan has " + std::to_string(count) + " combinations";
        if (n > 1)
            problem += ", " + std::to_string(sweeps) + " in shard " +
                       std::to_string(options.shardIndex) + "/" + std::to_string(n);
        return problem + "; split it with --shard K/N into blocks of at most " +
               std::to_string(ScanOptions::MaxSweeps);
    }
    return {};
}

// A join reads the parts of a whole scan, which may be larger than one run
// may take, and writes one file.
std::string CheckJoin(const CommandLine& line, const ScanOptions& options) {
    for (const OptionId id : {OptionId::Summary, OptionId::Curves, OptionId::Shard})
        if (line.Has(id))
            return std::string(OptionOf(Tool::Scan, id).name) +
                   " runs a scan; --join only joins the parts of one";
    if (options.joinParts.empty()) return "--join needs the parts to join after the file to write";
    std::uint64_t count = 0;
    if (!options.grid.Count(count))
        return "the scan has more combinations than can be counted; split it into fewer values";
    return {};
}

}  // namespace

std::string ParseScanOptions(const std::vector<std::string>& args, ScanOptions& options) {
    CommandLine line;
    if (const std::optional<OptionProblem> problem =
            ReadCommandLine(Tool::Scan, args, line,
                            [&](const GivenOption& given) { return Apply(given, options); }))
        return problem->Text();
    options.joinParts = line.operands;
    std::set<std::string> ranges;  // the options given a range A..B
    for (const GivenOption& given : line.options)
        if (given.value.find("..") != std::string::npos) ranges.emplace(given.option->name);
    // The range is the scan's, so one that does not rise leaves out every
    // sweep.
    SweepParameters range;
    range.luminosity = options.grid.GetLuminosity();
    if (const std::optional<ParameterProblem> problem = CheckSweep(range))
        return OptionProblem{std::string(OptionName(problem->parameter)), problem->message}.Text();
    if (!line.Has(OptionId::Join) && !options.joinParts.empty())
        return "unexpected argument " + Quoted(options.joinParts.front());
    if (options.help || options.version || !options.completion.empty()) return {};
    if (std::string problem = AlbedosExclusion(Tool::Scan, line); !problem.empty()) return problem;
    if (!line.Has(OptionId::Jobs)) {
        if (std::string problem = SlurmCpusPerTask(ScanOptions::MaxJobs, options.jobs);
            !problem.empty())
            return problem + "; give the jobs with --jobs N";
    }
    if (line.Has(OptionId::Join)) return CheckJoin(line, options);
    if (options.summaryPath == options.curvesPath)
        return "--curves: " + Quoted(options.curvesPath) +
               (line.Has(OptionId::Summary)
                    ? " is where --summary writes too"
                    : " is where the summary goes unless --summary names another file");
    if (std::string problem = CheckSomethingKept(options.grid, ranges); !problem.empty())
        return problem;
    return PlaceShard(options);
}

std::string ScanUsage() {
    return ToolHelp(
        Tool::Scan,
        "Usage: daisyworld-scan [OPTION]...\n"
        "  or:  daisyworld-scan [OPTION]... --join OUT PART...\n"
        "Runs a DaisyWorld sweep for every combination of the values given and writes\n"
        "rows of measures per sweep; or joins the files of a scan's shards into one.\n"
        "\n"
        "Each R is a value (0.8), a list (0.6,0.8,1) or a range A..B:STEP (0..0.4:0.05;\n"
        "the species count may leave out :STEP, which is then 1).\n",
        "\n"
        "Combinations are taken species slowest, then white, black, heat-then-cool,\n"
        "death rate, insulation, memory, optimum temperature, growth coefficient, seed\n"
        "cover, bare albedo, floor, and the settle rule fastest; those with black above\n"
        "white are left out, and those whose seeds or floors cover more than the planet.\n"
        "Output is the same for every N of --jobs. A run takes at most 10000000\n"
        "combinations; split larger scans with --shard.\n"
        "\n"
        "Every row of both files begins with the sweep's parameters: species, white,\n"
        "black, heat_then_cool (0 or 1), death_rate, insulation, memory (0 or 1),\n"
        "optimum_temperature, growth_coefficient, seed_cover, bare_albedo, floor (the\n"
        "seed cover without --floor), settle (window or equilibrium), luminosity_from,\n"
        "luminosity_to and points (these three empty for the window's points), with\n"
        "--albedos then albedos (the list, apart by blanks), then branch: rise, or fall\n"
        "for the points after the brightest of a sweep that heats then cools.\n"
        "\n"
        "The summary has a row per sweep and branch. A point is alive when a species\n"
        "covers more than 1.5 times the seed cover, or the floor when that is greater\n"
        "(settled to equilibrium, the floor unless it is 0); a luminosity repeated by\n"
        "the next point counts once. Over the branch's longest run of consecutive alive points:\n"
        "  alive_from, alive_to     its least and greatest luminosity factor\n"
        "  alive_points             its points\n"
        "  alive_runs               how many separate runs the branch has\n"
        "  cut_low, cut_high        1 when the run reaches the branch's dimmest or\n"
        "                           brightest point: life may hold beyond the sweep\n"
        "  temp_min, temp_max       the least and greatest planet temperature, in C\n"
        "  lifeless_min, lifeless_max  the same without life\n"
        "  mean_abs_dev             the mean of |temperature - optimum temperature|\n"
        "and over the whole branch:\n"
        "  max_cover                the greatest cover above the seeds (or the floor, as\n"
        "                           for alive), in per cent\n"
        "  max_richness             the most species alive at one point\n"
        "  passes                   the settling passes of all its points\n"
        "  note                     'invalid floating point operation at point P' when\n"
        "                           the sweep left the model's domain at or before the\n"
        "                           branch's end; its measures are then empty\n"
        "The run's measures are empty when no point is alive.\n"
        "\n"
        "The curves have a row per point: after the parameters and branch, point (its\n"
        "number), X (as on the chart), luminosity (its factor), If no life and\n"
        "Temperature (in C), All daisy and Daisy 1 to Daisy 10 (cover in per cent, empty\n"
        "for species not in use); a sweep that left the model's domain stops before it.\n"
        "\n"
        "A join knows each part by its first row, checks that its rows are exactly its\n"
        "shard's in scan order and that every shard is there once, and writes nothing\n"
        "if one is not.\n"
        "\n"
        "Exit status: 0 done, 64 a usage error (a scan that would leave out every\n"
        "combination among them), 65 a part that is missing, repeated, truncated or from\n"
        "another scan, 66 a part that cannot be read, 70 an internal error, 71 the system\n"
        "refused memory or a thread, 73 a file that cannot be written, 74 standard output\n"
        "that cannot be written to.\n");
}
