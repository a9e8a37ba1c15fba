#include "exportrun.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <memory>
#include <ostream>

#include "calculaterequest.h"
#include "daisychart.h"
#include "errors.h"
#include "exportoptions.h"
#include "image.h"
#include "sweepcsv.h"
#include "tdaisywld.h"
#include "textinputs.h"
#include "tgrdata.h"
#include "timagegrout.h"

namespace {

struct Output {
    std::string path;
    QByteArray bytes;
};

void ReportUnwritable(std::ostream& err, const std::string& path, const QString& reason) {
    err << "daisyworld-export: cannot write '" << path << "': " << reason.toStdString() << '\n';
}

// Each file goes to a temporary file beside it, and none is renamed into
// place before all are written, so a failure to write leaves no file behind.
// Only a failed rename can leave the files renamed before it.
bool WriteWhole(const std::vector<Output>& outputs, std::ostream& err) {
    std::vector<std::unique_ptr<QSaveFile>> staged;
    for (const Output& output : outputs) {
        auto file = std::make_unique<QSaveFile>(QFile::decodeName(output.path.c_str()));
        if (!file->open(QIODevice::WriteOnly) || file->write(output.bytes) != output.bytes.size()) {
            ReportUnwritable(err, output.path, file->errorString());
            return false;
        }
        staged.push_back(std::move(file));
    }
    for (std::size_t i = 0; i < staged.size(); ++i) {
        if (!staged[i]->commit()) {
            ReportUnwritable(err, outputs[i].path, staged[i]->errorString());
            return false;
        }
    }
    return true;
}

QByteArray Png(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ExportOptions options;
    if (const std::string problem = ParseExportOptions(args, options); !problem.empty()) {
        err << "daisyworld-export: " << problem << "\n\n" << ExportUsage();
        return ExportUsageError;
    }
    if (options.help) {
        out << ExportUsage();
        return ExportDone;
    }
    if (options.version) {
        out << "daisyworld-export " DAISY_VERSION "\n";
        return ExportDone;
    }

    platform::Image image(ChartWidth, ChartHeight);
    TImageGrOut surface(&image);
    const std::unique_ptr<TGrData> chart = MakeDaisyChart(&surface);
    TDaisyWld world(chart.get());

    TextInputs inputs(options.species, options.whitest, options.blackest, options.heatThenCool);
    std::string caption;
    try {
        caption = CalculateRequest(inputs, *chart, world);
    } catch (const platform::Exception& error) {
        err << platform::DisplayMessage(error.Message()) << '\n';
        return ExportRejected;
    }
    if (!options.quiet) {
        err << "species: " << inputs.Text(RequestInputs::Species) << '\n'
            << "whitest: " << inputs.Text(RequestInputs::Whitest) << '\n'
            << "blackest: " << inputs.Text(RequestInputs::Blackest) << '\n'
            << "caption: " << caption << '\n';
    }

    const std::string csv = options.csvPath.empty() ? std::string() : SweepCsv(world.GetSweep());
    std::vector<Output> outputs;
    if (!options.csvPath.empty() && options.csvPath != "-")
        outputs.push_back({options.csvPath, QByteArray::fromStdString(csv)});
    if (!options.pngPath.empty()) outputs.push_back({options.pngPath, Png(image.Picture())});
    if (!WriteWhole(outputs, err)) return ExportCannotWrite;

    if (options.csvPath == "-") {
        out << csv << std::flush;
        if (!out) {
            err << "daisyworld-export: cannot write the CSV to standard output\n";
            return ExportCannotWrite;
        }
    }
    return ExportDone;
}
