#include "exportoptions.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "calculaterequest.h"
#include "commandline.h"
#include "numbertext.h"
#include "optionhelp.h"
#include "parametertext.h"

namespace {

std::string Apply(const GivenOption& given, ExportOptions& options) {
    const OptionDefinition& option = *given.option;
    const std::string& value = given.value;
    if (option.parameter) return ReadParameter(*option.parameter, value, options.parameters);
    if (std::string problem; ApplyCommon(Tool::Export, given, options, problem)) return problem;
    switch (option.id) {
        case OptionId::Species:
            options.species = value;
            break;
        case OptionId::White:
            options.whitest = value;
            break;
        case OptionId::Black:
            options.blackest = value;
            break;
        case OptionId::HeatThenCool:
            options.heatThenCool = true;
            break;
        case OptionId::Memory:
            options.parameters.memory = true;
            break;
        case OptionId::Luminosity:
            return ReadLuminosityRange(value, options.parameters);
        case OptionId::Albedos: {
            std::vector<double> albedos;
            std::string problem = ReadAlbedos(value, SweepAlbedos, albedos);
            if (!problem.empty()) return problem;
            SetAlbedos(options.parameters, std::move(albedos));
            // The boxes say what the request then reads: the species' count,
            // between the highest and the lowest albedo.
            options.species = std::to_string(options.parameters.species);
            options.whitest = ShortestText(options.parameters.white);
            options.blackest = ShortestText(options.parameters.black);
            break;
        }
        case OptionId::AsWindow:
            options.asWindow = true;
            break;
        default:
            break;
    }
    return {};
}

std::string WindowsReading(const std::string& text) {
    char digits[32];
    const auto [last, error] = std::to_chars(digits, digits + sizeof digits, ReadReal(text));
    return error == std::errc() ? std::string(digits, last) : std::string();
}

// An albedo text that is not a number as every tool reads one, said with
// what the window makes of it. A number beyond the range of a double still
// counts: the window raises an error of its own for one too large and reads
// one too small as C does.
std::string AlbedoProblem(const std::string& text) {
    double value = 0;
    if (platform::ReadDecimal(text, value) != platform::NumberRead::NotANumber) return {};
    return Quoted(text) + " is not a number; the window would read it as " + WindowsReading(text) +
           " (--as-window reads it so)";
}

}  // namespace

std::string ParseExportOptions(const std::vector<std::string>& args, ExportOptions& options) {
    CommandLine line;
    if (const std::optional<OptionProblem> problem =
            ReadCommandLine(Tool::Export, args, line,
                            [&](const GivenOption& given) { return Apply(given, options); }))
        return problem->Text();
    if (std::string problem = ChartProblem(line, options.chart, options.parameters.albedos.size());
        !problem.empty())
        return problem;
    if (std::string problem = AlbedosExclusion(Tool::Export, line); !problem.empty())
        return problem;
    // The species is the request's reading of its text, and the seeds are
    // checked against it when the request has read it; none fit any. Given
    // albedos are their own count.
    SweepParameters checked = options.parameters;
    if (checked.albedos.empty()) checked.species = 0;
    if (const std::optional<ParameterProblem> problem = CheckSweep(checked))
        return OptionProblem{std::string(OptionName(problem->parameter)), problem->message}.Text();
    if (options.asWindow) return {};
    for (const OptionId id : {OptionId::White, OptionId::Black}) {
        const std::string& text = id == OptionId::White ? options.whitest : options.blackest;
        if (std::string problem = AlbedoProblem(text); !problem.empty())
            return OptionProblem{std::string(OptionOf(Tool::Export, id).name), problem}.Text();
    }
    return {};
}

std::string ExportUsage() {
    return ToolHelp(
        Tool::Export,
        "Usage: daisyworld-export [OPTION]...\n"
        "Runs the DaisyWorld window's \"Calculate\" request without a window and writes\n"
        "the curves' numbers and the chart.\n"
        "\n",
        "\n"
        "Texts out of range are corrected as the window corrects them, and the corrections\n"
        "are reported; a parameter other than its default is named in the caption.\n"
        "\n"
        "Exit status: 0 done, 2 a text the request rejects, 64 a usage error, 65 a sweep\n"
        "that leaves the model's domain (no file is written), 70 an internal error, 71\n"
        "the system refused memory or a thread, 73 a file that cannot be written, 74\n"
        "standard output that cannot be written to.\n");
}
