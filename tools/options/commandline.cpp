#include "commandline.h"

#include <algorithm>
#include <set>

#include "numbertext.h"
#include "parameter.h"
#include "parametertext.h"
#include "sweepparameters.h"

std::string OptionProblem::Text() const {
    if (option.empty()) return message;
    return option + (aboutValue ? ": " : " ") + message;
}

bool CommandLine::Has(OptionId id) const {
    return std::any_of(options.begin(), options.end(),
                       [id](const GivenOption& given) { return given.option->id == id; });
}

namespace {

OptionProblem About(const OptionDefinition& option, std::string message) {
    return {std::string(option.name), std::move(message), false};
}

}  // namespace

std::optional<OptionProblem> ReadCommandLine(Tool tool, const std::vector<std::string>& args,
                                             CommandLine& line, const OptionApply& apply) {
    std::set<OptionId> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!arg.starts_with("--")) {
            if (!Definition(tool).operands)
                return OptionProblem{{}, "unexpected argument " + Quoted(arg)};
            line.operands.push_back(arg);
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const OptionDefinition* option = FindOption(tool, name);
        if (!option) return OptionProblem{{}, "unknown option " + Quoted(name)};
        // Which of two values the user meant is a guess we do not make.
        if (!given.insert(option->id).second && option->kind != OptionKind::Repeatable)
            return About(*option, "is given twice");
        if (option->kind == OptionKind::Switch) {
            if (equals != std::string::npos) return About(*option, "takes no value");
            line.options.push_back({option, {}});
            continue;
        }
        if (equals != std::string::npos) {
            line.options.push_back({option, arg.substr(equals + 1)});
            continue;
        }
        // A separate value may begin with "-", so that "--species -3" reads
        // as written.
        if (i + 1 == args.size() || args[i + 1].starts_with("--"))
            return About(*option, "needs a value");
        line.options.push_back({option, args[++i]});
    }
    for (const GivenOption& option : line.options)
        if (std::string problem = apply(option); !problem.empty())
            return OptionProblem{std::string(option.option->name), std::move(problem)};
    if (line.Has(OptionId::Help) || line.Has(OptionId::Version) || line.Has(OptionId::Completion))
        return std::nullopt;
    for (const GivenOption& option : line.options)
        for (const std::optional<OptionId>& needed : option.option->needs)
            if (needed && !line.Has(*needed))
                return About(*option.option, "needs " + std::string(OptionOf(tool, *needed).name));
    return std::nullopt;
}

std::string OutputPathProblem(Tool tool, const OptionDefinition& option, const std::string& path) {
    if (option.completes == Completes::Folder)
        return path.empty() || path == "-" ? "needs a folder name" : "";
    const bool toStdout = option.completes == Completes::FileOrStdout;
    if (path.empty()) return toStdout ? "needs a file name, or '-'" : "needs a file name";
    if (path != "-" || toStdout) return {};
    // Only text a terminal can take goes to standard output.
    std::string others;
    for (const OptionDefinition& other : OptionTable())
        if (other.tools.Has(tool) && other.completes == Completes::FileOrStdout)
            others.append(others.empty() ? "" : " and ").append(other.name);
    return "needs a file name; only " + others + " writes to '-'";
}

std::string AlbedosExclusion(Tool tool, const CommandLine& line) {
    if (line.Has(OptionId::Albedos))
        for (const OptionId spread : {OptionId::Species, OptionId::White, OptionId::Black})
            if (line.Has(spread))
                return std::string(OptionOf(tool, spread).name) +
                       " and --albedos exclude each other";
    return {};
}

std::string ReadLuminosityRange(std::string_view text, SweepParameters& parameters) {
    const std::size_t dots = text.find("..");
    if (dots == std::string_view::npos) return Quoted(text) + " is not A..B";
    if (std::string problem =
            ReadParameter(Parameter::LuminosityFrom, text.substr(0, dots), parameters);
        !problem.empty())
        return problem;
    return ReadParameter(Parameter::LuminosityTo, text.substr(dots + 2), parameters);
}

std::string ReadScale(const std::string& text, double min, double max, double& scale) {
    double value = 0;
    if (platform::ReadDecimal(text, value) != platform::NumberRead::Read ||
        !(value >= min && value <= max))
        return Quoted(text) + " is not a number from " + ShortestText(min) + " to " +
               ShortestText(max);
    scale = value;
    return {};
}

std::string ReadOutputPath(Tool tool, const GivenOption& given, std::string& path) {
    if (std::string problem = OutputPathProblem(tool, *given.option, given.value); !problem.empty())
        return problem;
    path = given.value;
    return {};
}

std::string ReadShell(const std::string& text, std::string& shell) {
    if (text != "bash") return Quoted(text) + " is not bash, the one shell with a script";
    shell = text;
    return {};
}

std::string ChartProblem(const CommandLine& line, const ChartChoice& chart, std::size_t albedos) {
    if (chart.layout != ChartChoice::Layout::Window) return {};
    if (line.Has(OptionId::Size))
        return OptionProblem{"--size",
                             "sizes the report chart; the window's chart has the "
                             "window's size"}
            .Text();
    if (albedos > std::size_t(TDaisyWld::MaxSpecies) &&
        (line.Has(OptionId::Png) || line.Has(OptionId::Svg)))
        return OptionProblem{"--chart", "the window's chart draws at most 10 species, not " +
                                            std::to_string(albedos) +
                                            "; --chart report draws them all"}
            .Text();
    return {};
}
