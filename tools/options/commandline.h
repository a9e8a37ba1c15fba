#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chartchoice.h"
#include "optiontable.h"
#include "sweepparameters.h"

// What is wrong with a command line, and which option it is about.
struct OptionProblem {
    std::string option;  // as the command line names it; empty: the line as a whole
    std::string message;
    // Whether the message speaks of the option's value ("'1.5' is not
    // between 0 and 1") or of the option itself ("is given twice").
    bool aboutValue = true;

    // "--white: '1.5' is not between 0 and 1", "--quiet is given twice".
    std::string Text() const;
};

// One option as the command line gives it.
struct GivenOption {
    const OptionDefinition* option;
    std::string value;  // empty for a switch
};

struct CommandLine {
    std::vector<GivenOption> options;   // in the order given
    std::vector<std::string> operands;  // for a tool that takes them

    bool Has(OptionId id) const;
};

// Sets what one option gives; returns what is wrong with its value, or an
// empty text.
using OptionApply = std::function<std::string(const GivenOption&)>;

// The one reading of a tool's command line: options as "--name VALUE" or
// "--name=VALUE", each known to the tool and given once (but for those the
// table lets repeat), a switch without a value; a separate value that looks
// like an option ("--...") is taken for a forgotten value, so such a value
// has to be written with "=". Then apply sets each option in the order
// given. Then, unless --help, --version or --completion is given, every
// option that needs another has it.
std::optional<OptionProblem> ReadCommandLine(Tool tool, const std::vector<std::string>& args,
                                             CommandLine& line, const OptionApply& apply);

// The value an output option's path may not be, as a problem with it: empty,
// or '-' for an option that cannot write to standard output.
std::string OutputPathProblem(Tool tool, const OptionDefinition& option, const std::string& path);

// "--species and --albedos exclude each other" where the line gives the
// albedos one by one and a spread of them too, or an empty text.
std::string AlbedosExclusion(Tool tool, const CommandLine& line);

// "A..B": the factors a sweep's luminosity rises from and to, each read and
// checked as its parameter.
std::string ReadLuminosityRange(std::string_view text, SweepParameters& parameters);

// A chart's scale: a number from min to max.
std::string ReadScale(const std::string& text, double min, double max, double& scale);

// An output option's path into path, refused as OutputPathProblem says.
std::string ReadOutputPath(Tool tool, const GivenOption& given, std::string& path);

// The shell --completion writes a script for.
std::string ReadShell(const std::string& text, std::string& shell);

// Sets what the tools' options structs hold under the same names: the
// switches every tool has, --completion's shell and, where the tool has
// them, the chart's outputs and scale. Returns whether the option was one
// of those, with what is wrong with its value in problem.
// What is wrong with a chart's options together: a size for a chart that
// has the window's size, or the window's chart drawn for more species than
// it has curves for. Empty when nothing is.
std::string ChartProblem(const CommandLine& line, const ChartChoice& chart, std::size_t albedos);

template <typename Options>
bool ApplyCommon(Tool tool, const GivenOption& given, Options& options, std::string& problem) {
    switch (given.option->id) {
        case OptionId::Quiet:
            options.quiet = true;
            return true;
        case OptionId::Help:
            options.help = true;
            return true;
        case OptionId::Version:
            options.version = true;
            return true;
        case OptionId::Completion:
            problem = ReadShell(given.value, options.completion);
            return true;
        default:
            break;
    }
    if constexpr (requires { options.pngPath, options.svgPath, options.scale; }) {
        switch (given.option->id) {
            case OptionId::Csv:
                problem = ReadOutputPath(tool, given, options.csvPath);
                return true;
            case OptionId::Png:
                problem = ReadOutputPath(tool, given, options.pngPath);
                return true;
            case OptionId::Svg:
                problem = ReadOutputPath(tool, given, options.svgPath);
                return true;
            case OptionId::Scale:
                problem =
                    ReadScale(given.value, Options::MinScale, Options::MaxScale, options.scale);
                return true;
            default:
                break;
        }
    }
    if constexpr (requires { options.chart; }) {
        switch (given.option->id) {
            case OptionId::Chart:
                problem = ReadChartLayout(given.value, options.chart.layout);
                return true;
            case OptionId::Size:
                problem = ReadChartSize(given.value, options.chart);
                return true;
            default:
                break;
        }
    }
    return false;
}
