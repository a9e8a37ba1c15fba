#include "exportrun.h"

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "calculaterequest.h"
#include "chartsvg.h"
#include "commandline.h"
#include "daisychart.h"
#include "errors.h"
#include "exportoptions.h"
#include "image.h"
#include "outputwriter.h"
#include "parametertext.h"
#include "pngbytes.h"
#include "printable.h"
#include "reportof.h"
#include "reportpicture.h"
#include "strtonum.h"
#include "sweepcsv.h"
#include "sweepsummary.h"
#include "tdaisywld.h"
#include "textinputs.h"
#include "tgrdata.h"
#include "timagegrout.h"
#include "toolmain.h"

namespace {

int Refuse(std::ostream& err, const OutputWriter::Error& error) {
    if (error.Status() == ExportUsageError) return UsageError(Tool::Export, error.what(), err);
    err << "daisyworld-export: " << error.what() << '\n';
    return error.Status();
}

// Why the request wrote text into a box that held was.
std::string Correction(RequestInputs::Box box, const std::string& was, const std::string& text) {
    static constexpr const char* option[] = {"--species", "--white", "--black"};
    std::string why;
    if (box == RequestInputs::Species)
        why = platform::StrToInt(was) > 10 ? "is above 10" : "is below 0";
    else if (ReadReal(was) < 0)
        why = "is below 0";
    else if (ReadReal(was) > 1)
        why = "is above 1";
    else
        why = "is below the blackest albedo";
    return std::string(option[box]) + ": '" + was + "' " + why + "; corrected to '" + text +
           "' as the window does";
}

// The texts the request reads, with a note of each correction it makes: a
// box shows its correction, a command line has to say it.
class NotedInputs : public TextInputs {
public:
    using TextInputs::TextInputs;

    void SetText(Box box, const std::string& text) override {
        corrections.push_back(Correction(box, Text(box), text));
        TextInputs::SetText(box, text);
    }

    std::vector<std::string> corrections;
};

}  // namespace

int RunExport(const ExportOptions& options, std::ostream& err) {
    // Every output is opened before the work, so that one that cannot be
    // written fails at once.
    std::vector<std::string> paths;
    if (!options.csvPath.empty()) paths.push_back(options.csvPath);
    if (!options.pngPath.empty()) paths.push_back(options.pngPath);
    if (!options.svgPath.empty()) paths.push_back(options.svgPath);
    std::optional<OutputWriter> outputs;
    try {
        outputs.emplace(paths);
        outputs->Open();
    } catch (const OutputWriter::Error& error) {
        return Refuse(err, error);
    }

    platform::Image image(ChartWidth, ChartHeight, options.scale);
    TImageGrOut surface(&image);
    const std::unique_ptr<TGrData> chart = MakeDaisyChart(&surface);
    // The window's request and chart hold ten species. More, given one by
    // one, leave no box to correct and no window's chart to draw (the
    // options refuse one): they are swept as given.
    const bool beyondWindow =
        options.parameters.albedos.size() > std::size_t(TDaisyWld::MaxSpecies);
    TDaisyWld world(beyondWindow ? nullptr : chart.get());

    NotedInputs inputs(options.species, options.whitest, options.blackest, options.heatThenCool);
    std::string caption;
    try {
        if (beyondWindow) {
            SweepParameters parameters = options.parameters;
            parameters.heatThenCool = options.heatThenCool;
            RequireSweep(parameters);
            RunSweep(parameters, world);
            caption = RequestCaption(inputs) + CaptionSuffix(options.parameters);
        } else {
            caption = ParameterRequest(inputs, *chart, world, options.parameters);
        }
    } catch (const platform::Exception& error) {
        err << Printable(platform::DisplayMessage(error.Message())) << '\n';
        return ExportRejected;
    } catch (const SweepRefused& refused) {
        return UsageError(Tool::Export,
                          OptionProblem{std::string(OptionName(refused.Problem.parameter)),
                                        refused.Problem.message}
                              .Text(),
                          err);
    }
    // Past such a point the curves are not numbers, and a chart drawn from
    // them would look like an answer.
    if (const std::int32_t invalid = FirstInvalidPoint(world.GetSweep()); invalid >= 0) {
        err << "daisyworld-export: " << InvalidPointNote(invalid) << '\n';
        return ExportOutOfDomain;
    }
    if (!options.quiet) {
        for (const std::string& correction : inputs.corrections)
            err << "daisyworld-export: " << Printable(correction) << '\n';
        err << "species: " << Printable(inputs.Text(RequestInputs::Species)) << '\n'
            << "whitest: " << Printable(inputs.Text(RequestInputs::Whitest)) << '\n'
            << "blackest: " << Printable(inputs.Text(RequestInputs::Blackest)) << '\n'
            << "caption: " << Printable(caption) << '\n';
    }

    const std::string csv = options.csvPath.empty()
                                ? std::string()
                                : SweepCsv(world.GetSweep(), options.parameters.albedos);
    const bool report = options.chart.layout == ChartChoice::Layout::Report;
    const ReportSize size{double(options.chart.width), double(options.chart.height), options.scale};
    std::optional<ReportData> reportData;
    if (report && (!options.pngPath.empty() || !options.svgPath.empty()))
        reportData = WorldReport(world, caption);
    std::optional<QByteArray> png;
    if (!options.pngPath.empty()) {
        png = report ? ReportPng(*reportData, size) : PngBytes(image.Picture());
        if (!png) {
            err << "daisyworld-export: cannot write '" << Printable(options.pngPath)
                << "': the chart cannot be encoded as PNG\n";
            return ExportCannotWrite;
        }
    }
    std::string svg;
    if (!options.svgPath.empty() && report) {
        svg = ReportSvg(*reportData, size);
    } else if (!options.svgPath.empty()) {
        // A request of its own on the texts the picture's request has accepted.
        svg = ChartSvg(
            TextInputs(options.species, options.whitest, options.blackest, options.heatThenCool),
            options.parameters);
    }
    std::vector<std::string_view> contents;
    if (!options.csvPath.empty()) contents.push_back(csv);
    if (png) contents.emplace_back(png->constData(), std::size_t(png->size()));
    if (!options.svgPath.empty()) contents.push_back(svg);
    try {
        outputs->WriteWhole(contents);
    } catch (const OutputWriter::Error& error) {
        return Refuse(err, error);
    }
    return ExportDone;
}
