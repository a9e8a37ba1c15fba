#include "runtool.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QByteArray>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "latticecsv.h"
#include "latticeframe.h"
#include "latticerun.h"
#include "outputwriter.h"
#include "physics.h"
#include "printable.h"
#include "reportof.h"
#include "reportpicture.h"
#include "runchart.h"
#include "runcsv.h"
#include "runoptions.h"
#include "timerun.h"
#include "toolmain.h"

namespace {

int Refuse(std::ostream& err, const OutputWriter::Error& error) {
    if (error.Status() == RunUsageError) return UsageError(Tool::Run, error.what(), err);
    err << "daisyworld-run: " << error.what() << '\n';
    return error.Status();
}

// The files named on the command line, and the commit of the whole set.
int WriteAll(const RunOptions& options, OutputWriter& writer, const std::string& csv,
             const std::optional<QByteArray>& png, const std::string& svg, std::ostream& err) {
    std::vector<std::string_view> contents;
    if (!options.csvPath.empty()) contents.push_back(csv);
    if (png) contents.emplace_back(png->constData(), std::size_t(png->size()));
    if (!options.svgPath.empty()) contents.push_back(svg);
    try {
        writer.WriteWhole(contents);
    } catch (const OutputWriter::Error& error) {
        return Refuse(err, error);
    }
    return RunDone;
}

// The report chart of a run. A lattice whose albedos mutate has albedo
// classes for species, named by their centres, and shows the living
// daisies' mean albedo at each row, which the classes leave unsaid.
ReportData Report(const RunOptions& options, const RunTable& table, const std::string& caption,
                  const std::vector<double>& meanAlbedo) {
    const SweepParameters& parameters = options.run.parameters;
    std::vector<double> albedos = SpeciesAlbedos(parameters);
    if (options.lattice && options.shape.mutation > 0) {
        albedos.clear();
        for (std::int32_t k = 1; k <= Lattice::Classes; ++k)
            albedos.push_back((k - 0.5) / Lattice::Classes);
    }
    return RunReport(table, albedos, parameters.optimumTemp, caption, meanAlbedo);
}

// The chart the options ask for: the report chart unless the window's.
std::optional<QByteArray> ChartPng(const RunOptions& options, const RunTable& table,
                                   const std::string& caption,
                                   const std::vector<double>& meanAlbedo = {}) {
    if (options.chart.layout == ChartChoice::Layout::Window)
        return RunPng(table, caption, options.scale);
    return ReportPng(Report(options, table, caption, meanAlbedo),
                     {double(options.chart.width), double(options.chart.height), options.scale});
}

std::string ChartSvg(const RunOptions& options, const RunTable& table, const std::string& caption,
                     const std::vector<double>& meanAlbedo = {}) {
    if (options.chart.layout == ChartChoice::Layout::Window) return RunSvg(table, caption);
    return ReportSvg(Report(options, table, caption, meanAlbedo),
                     {double(options.chart.width), double(options.chart.height), 1});
}

std::string FrameName(std::size_t frame) {
    char name[32];
    std::snprintf(name, sizeof name, "%05zu.png", frame);
    return name;
}

std::string FramePath(const std::string& folder, std::size_t frame) {
    return folder + '/' + FrameName(frame);
}

// The frame a file of the folder is, if its name is one a run gives.
std::optional<std::size_t> FrameOf(std::string_view name) {
    std::size_t frame = 0;
    const char* end = name.data() + name.size();
    const auto [ptr, ec] = std::from_chars(name.data(), end, frame);
    if (ec != std::errc() || std::string_view(ptr, std::size_t(end - ptr)) != ".png" ||
        FrameName(frame) != name)
        return std::nullopt;
    return frame;
}

// The lattice's frames, each written to its temporary as the run makes it,
// so that only one is held at a time; all of them replaced with the other
// files at the commit, or none.
class Frames {
public:
    Frames(const RunOptions& options, OutputWriter& writer) : options(options), writer(writer) {}

    // Readies the folder before the run: made when missing, refused when it
    // holds frames of an earlier run unless --overwrite, and the first
    // frame's temporary made, so that a folder that cannot take the frames
    // fails before the work.
    void Prepare() {
        const std::string& folder = options.framesPath;
        struct stat status {};
        if (stat(folder.c_str(), &status) != 0) {
            writer.MakeFolder(folder);
        } else if (!S_ISDIR(status.st_mode)) {
            throw OutputWriter::Error(RunCannotWrite, "cannot write frames into '" +
                                                          Printable(folder) + "': not a folder");
        } else {
            FindEarlier();
        }
        first = writer.Add(FramePath(folder, 0));
    }

    void Write(const Lattice& lattice) {
        std::optional<QByteArray> png =
            options.temperatureFrames
                ? TemperatureFramePng(lattice.Field(), lattice.Width(), lattice.Height(),
                                      options.cellSize,
                                      options.run.parameters.optimumTemp + physics::Kelvin)
                : LatticeFramePng(lattice.Cells(), lattice.Width(), lattice.Height(),
                                  options.cellSize, lattice.Albedos());
        if (!png)
            throw OutputWriter::Error(RunCannotWrite, "cannot write into '" +
                                                          Printable(options.framesPath) +
                                                          "': a frame cannot be encoded as PNG");
        const std::size_t output =
            count == 0 ? first : writer.Add(FramePath(options.framesPath, count));
        writer.Write(output, std::string_view(png->constData(), std::size_t(png->size())));
        writer.Close(output);
        ++count;
    }

    // The frames of the earlier run beyond this run's go with the commit.
    void RemoveStale() {
        for (const std::size_t frame : earlier)
            if (frame >= count) writer.RemoveAtCommit(FramePath(options.framesPath, frame));
    }

private:
    void FindEarlier() {
        const std::string& folder = options.framesPath;
        const auto close = [](DIR* entries) { closedir(entries); };
        const std::unique_ptr<DIR, decltype(close)> entries(opendir(folder.c_str()), close);
        if (!entries)
            throw OutputWriter::Error(
                RunCannotWrite,
                "cannot read the folder '" + Printable(folder) + "': " + std::strerror(errno));
        while (const dirent* entry = readdir(entries.get()))
            if (const std::optional<std::size_t> frame = FrameOf(entry->d_name))
                earlier.push_back(*frame);
        if (earlier.empty()) return;
        if (!options.overwrite)
            throw OutputWriter::Error(RunCannotWrite,
                                      "cannot write frames into '" + Printable(folder) +
                                          "': it holds frames of an earlier run; --overwrite "
                                          "replaces them");
    }

    const RunOptions& options;
    OutputWriter& writer;
    std::size_t first = 0;  // the first frame's output
    std::size_t count = 0;  // frames written
    std::vector<std::size_t> earlier;
};

int RunLattice(const RunOptions& options, OutputWriter& writer, std::ostream& err) {
    const LatticeRun run = options.LatticeOf();
    std::optional<Frames> frames;
    LatticeRun::Frame frame;
    LatticeTable table;
    try {
        if (!options.framesPath.empty()) {
            frames.emplace(options, writer);
            frames->Prepare();
            frame = [&](std::int64_t, const Lattice& lattice) { frames->Write(lattice); };
        }
        table = run.Run(frame);
    } catch (const OutputWriter::Error& error) {
        return Refuse(err, error);
    }
    if (table.run.invalidStep) {
        err << "daisyworld-run: " << InvalidStepNote(*table.run.invalidStep) << '\n';
        return RunLeftDomain;
    }
    const std::string caption = run.Caption();
    if (!options.quiet) err << "caption: " << Printable(caption) << '\n';

    const std::string csv = options.csvPath.empty() ? std::string() : LatticeCsv(table);
    std::vector<double> meanAlbedo;
    for (const std::array<double, 2>& living : table.living) meanAlbedo.push_back(living[0]);
    std::optional<QByteArray> png;
    if (!options.pngPath.empty()) {
        png = ChartPng(options, table.run, caption, meanAlbedo);
        if (!png) {
            err << "daisyworld-run: cannot write '" << Printable(options.pngPath)
                << "': the chart cannot be encoded as PNG\n";
            return RunCannotWrite;
        }
    }
    const std::string svg =
        options.svgPath.empty() ? std::string() : ChartSvg(options, table.run, caption, meanAlbedo);
    if (frames) frames->RemoveStale();
    return WriteAll(options, writer, csv, png, svg, err);
}

}  // namespace

int RunTool(const RunOptions& options, std::ostream& err) {
    // Every output is opened before the work, so that one that cannot be
    // written fails at once rather than after a long run.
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
    if (options.lattice) return RunLattice(options, *outputs, err);

    const RunTable table = options.run.Run();
    if (table.invalidStep) {
        err << "daisyworld-run: " << InvalidStepNote(*table.invalidStep) << '\n';
        return RunLeftDomain;
    }
    const std::string caption = options.run.Caption();
    if (!options.quiet) err << "caption: " << Printable(caption) << '\n';

    const std::string csv = options.csvPath.empty() ? std::string() : RunCsv(table);
    std::optional<QByteArray> png;
    if (!options.pngPath.empty()) {
        png = ChartPng(options, table, caption);
        if (!png) {
            err << "daisyworld-run: cannot write '" << Printable(options.pngPath)
                << "': the chart cannot be encoded as PNG\n";
            return RunCannotWrite;
        }
    }
    const std::string svg =
        options.svgPath.empty() ? std::string() : ChartSvg(options, table, caption);
    return WriteAll(options, *outputs, csv, png, svg, err);
}
