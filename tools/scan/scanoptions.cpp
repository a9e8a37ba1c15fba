#include "scanoptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <set>
#include <string_view>

#include "floatchars.h"
#include "slurmarray.h"

namespace {

// The parameters that take a value, a list or a range.
constexpr Parameter AxisParameters[] = {
    Parameter::Species,           Parameter::White,      Parameter::Black,
    Parameter::DeathRate,         Parameter::Insulation, Parameter::OptimumTemp,
    Parameter::GrowthCoefficient, Parameter::SeedCover,  Parameter::BareAlbedo};

// The switches a scan may take one way, the other, or both.
constexpr Parameter SwitchParameters[] = {Parameter::HeatThenCool, Parameter::Memory};

constexpr std::string_view ValueOptions[] = {"--summary", "--curves",     "--jobs",  "--shard",
                                             "--join",    "--luminosity", "--points"};

bool* SwitchOf(std::string_view name, ScanOptions& options) {
    if (name == "--quiet") return &options.quiet;
    if (name == "--help") return &options.help;
    if (name == "--version") return &options.version;
    return nullptr;
}

bool ReadWhole(std::string_view text, std::uint64_t& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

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

// One number of the luminosity range, which every sweep of the scan shares.
std::string ReadRangePart(Parameter parameter, std::string_view text, ScanGrid& grid) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = platform::FromChars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return Quoted(text) + " is not a number";
    if (std::string problem = CheckValue(parameter, value, text); !problem.empty()) return problem;
    SweepParameters range;
    range.luminosity = grid.GetLuminosity();
    SetValue(range, parameter, value);
    grid.SetLuminosity(range.luminosity);
    return {};
}

// "A..B": the factors every sweep's luminosity rises from and to.
std::string ReadLuminosity(std::string_view text, ScanGrid& grid) {
    const std::size_t dots = text.find("..");
    if (dots == std::string_view::npos) return Quoted(text) + " is not A..B";
    if (std::string problem = ReadRangePart(Parameter::LuminosityFrom, text.substr(0, dots), grid);
        !problem.empty())
        return problem;
    return ReadRangePart(Parameter::LuminosityTo, text.substr(dots + 2), grid);
}

std::string ReadJobs(const std::string& text, unsigned& jobs) {
    std::uint64_t n = 0;
    if (!ReadWhole(text, n) || n < 1 || n > ScanOptions::MaxJobs)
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
    if (slash == std::string::npos || !ReadWhole(std::string_view(text).substr(0, slash), k) ||
        !ReadWhole(std::string_view(text).substr(slash + 1), n) || k < 1 || k > n)
        return Quoted(text) + " is not K/N with K from 1 to N";
    options.shardIndex = k;
    options.shardCount = n;
    return {};
}

std::string ReadValue(const std::string& name, const std::string& value, ScanOptions& options) {
    for (const Parameter parameter : AxisParameters) {
        if (name != OptionName(parameter)) continue;
        ScanAxis read;
        std::string problem = ScanAxis::Parse(value, parameter, read);
        if (problem.empty()) options.grid.SetAxis(parameter, std::move(read));
        return problem;
    }
    for (const Parameter parameter : SwitchParameters)
        if (name == OptionName(parameter)) return ReadSwitch(parameter, value, options.grid);
    if (name == "--luminosity") return ReadLuminosity(value, options.grid);
    if (name == "--points") return ReadRangePart(Parameter::Points, value, options.grid);
    if (name == "--jobs") return ReadJobs(value, options.jobs);
    if (name == "--shard") return ReadShard(value, options);
    if (value.empty()) return "needs a file name, or '-'";
    (name == "--summary" ? options.summaryPath
     : name == "--join"  ? options.joinPath
                         : options.curvesPath) = value;
    return {};
}

bool TakesValue(std::string_view name) {
    for (const Parameter parameter : AxisParameters)
        if (name == OptionName(parameter)) return true;
    for (const Parameter parameter : SwitchParameters)
        if (name == OptionName(parameter)) return true;
    for (std::string_view option : ValueOptions)
        if (name == option) return true;
    return false;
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
    if (SweepParameters{.white = highestWhite, .black = lowestBlack}.Kept()) return {};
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
std::string CheckJoin(const std::set<std::string>& given, const ScanOptions& options) {
    for (const char* name : {"--summary", "--curves", "--shard"})
        if (given.contains(name))
            return std::string(name) + " runs a scan; --join only joins the parts of one";
    if (options.joinParts.empty()) return "--join needs the parts to join after the file to write";
    std::uint64_t count = 0;
    if (!options.grid.Count(count))
        return "the scan has more combinations than can be counted; split it into fewer values";
    return {};
}

}  // namespace

std::string ParseScanOptions(const std::vector<std::string>& args, ScanOptions& options) {
    std::set<std::string> given;
    std::set<std::string> ranges;  // the options given a range A..B
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!arg.starts_with("--")) {
            options.joinParts.push_back(arg);
            continue;
        }

        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        std::optional<std::string> value;
        if (equals != std::string::npos) value = arg.substr(equals + 1);

        // Which of two values the user meant is a guess we do not make.
        if ((SwitchOf(name, options) || TakesValue(name)) && !given.insert(name).second)
            return name + " is given twice";

        if (bool* flag = SwitchOf(name, options)) {
            if (value) return name + " takes no value";
            *flag = true;
            continue;
        }
        if (!TakesValue(name)) return "unknown option " + Quoted(name);
        // A value that looks like an option is taken for a forgotten one and
        // has to be written with "=".
        if (!value) {
            if (i + 1 == args.size() || args[i + 1].starts_with("--"))
                return name + " needs a value";
            value = args[++i];
        }
        if (std::string problem = ReadValue(name, *value, options); !problem.empty())
            return name + ": " + std::move(problem);
        if (value->find("..") != std::string::npos) ranges.insert(name);
    }
    // The range is the scan's, so one that does not rise leaves out every
    // sweep.
    if (const std::optional<ParameterProblem> problem =
            CheckSweep(SweepParameters{.luminosity = options.grid.GetLuminosity()}))
        return std::string(OptionName(problem->parameter)) + ": " + problem->message;
    if (!given.contains("--join") && !options.joinParts.empty())
        return "unexpected argument " + Quoted(options.joinParts.front());
    if (options.help || options.version) return {};
    if (!given.contains("--jobs")) options.jobs = SlurmCpusPerTask(ScanOptions::MaxJobs);
    if (given.contains("--join")) return CheckJoin(given, options);
    if (options.summaryPath == options.curvesPath)
        return "--curves: " + Quoted(options.curvesPath) +
               (given.contains("--summary")
                    ? " is where --summary writes too"
                    : " is where the summary goes unless --summary names another file");
    if (std::string problem = CheckSomethingKept(options.grid, ranges); !problem.empty())
        return problem;
    return PlaceShard(options);
}

std::string ScanUsage() {
    return "Usage: daisyworld-scan [OPTION]...\n"
           "  or:  daisyworld-scan [OPTION]... --join OUT PART...\n"
           "Runs a DaisyWorld sweep for every combination of the values given and writes\n"
           "rows of measures per sweep; or joins the files of a scan's shards into one.\n"
           "\n"
           "Each R is a value (0.8), a list (0.6,0.8,1) or a range A..B:STEP (0..0.4:0.05;\n"
           "the species count may leave out :STEP, which is then 1).\n"
           "  --species R              number of daisy species, 0 to 10 (default 2)\n"
           "  --white R                whitest albedo, 0 to 1 (default 0.8)\n"
           "  --black R                blackest albedo, 0 to 1 (default 0.2)\n"
           "  --heat-then-cool WHICH   no, yes or both (default no)\n"
           "  --death-rate R           death rate, above 0 (default 0.3)\n"
           "  --insulation R           insulation, 0 or more (default 2.06425e9)\n"
           "  --memory WHICH           no, yes or both (default no): with memory each point\n"
           "                           starts from the areas the point before ended with\n"
           "  --optimum-temperature R  the temperature daisies grow best at, in degrees\n"
           "                           Celsius (default 22.5)\n"
           "  --growth-coefficient R   K in the growth rate 1 - K (optimum - T)^2, above 0\n"
           "                           (default 0.003265)\n"
           "  --seed-cover R           the area every species starts from and keeps at\n"
           "                           least, above 0 and below 1 (default 0.01)\n"
           "  --bare-albedo R          the bare ground's albedo, 0 to 1 (default 0.5)\n"
           "  --luminosity A..B        every sweep's luminosity factor rises from A to B,\n"
           "                           both above 0 (without it, the window's 101 points)\n"
           "  --points N               points from A to B, 2 to 100000 (default 100); back\n"
           "                           down over N - 1 more with heat-then-cool\n"
           "  --summary FILE           write the measures of each sweep as CSV;\n"
           "                           '-' for standard output (the default)\n"
           "  --curves FILE            write every point of every sweep as CSV; '-' for\n"
           "                           standard output\n"
           "  --jobs N                 run N sweeps at once (default: SLURM_CPUS_PER_TASK\n"
           "                           where set, else one per processor)\n"
           "  --shard K/N              run only the K-th of N equal blocks of the scan\n"
           "  --shard slurm            take K and N from the task's place in its Slurm job\n"
           "                           array (any first index and step)\n"
           "  --join OUT PART...       join the shards' summaries into OUT ('-': standard\n"
           "                           output); the options must be the shards' own, the\n"
           "                           parts may come in any order\n"
           "  --quiet                  show no progress and no report on standard error\n"
           "  --help                   show this help and exit\n"
           "  --version                show the version and exit\n"
           "\n"
           "Combinations are taken species slowest, then white, black, heat-then-cool,\n"
           "death rate, insulation, memory, optimum temperature, growth coefficient, seed\n"
           "cover, and the bare albedo fastest; those with black above white are left out.\n"
           "Output is the same for every N of --jobs. A run takes at most 10000000\n"
           "combinations; split larger scans with --shard.\n"
           "\n"
           "Every row of both files begins with the sweep's parameters: species, white,\n"
           "black, heat_then_cool (0 or 1), death_rate, insulation, memory (0 or 1),\n"
           "optimum_temperature, growth_coefficient, seed_cover, bare_albedo,\n"
           "luminosity_from, luminosity_to and points (these three empty for the window's\n"
           "points), then branch: rise, or fall for the points after the brightest of a\n"
           "sweep that heats then cools.\n"
           "\n"
           "The summary has a row per sweep and branch. A point is alive when a species\n"
           "covers more than 1.5 times the seed cover; a luminosity repeated by the next\n"
           "point counts once. Over the branch's longest run of consecutive alive points:\n"
           "  alive_from, alive_to     its least and greatest luminosity factor\n"
           "  alive_points             its points\n"
           "  alive_runs               how many separate runs the branch has\n"
           "  cut_low, cut_high        1 when the run reaches the branch's dimmest or\n"
           "                           brightest point: life may hold beyond the sweep\n"
           "  temp_min, temp_max       the least and greatest planet temperature, in C\n"
           "  lifeless_min, lifeless_max  the same without life\n"
           "  mean_abs_dev             the mean of |temperature - optimum temperature|\n"
           "and over the whole branch:\n"
           "  max_cover                the greatest cover above the seeds, in per cent\n"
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
           "that cannot be written to.\n";
}
