#include "runtool.h"

#include <sys/stat.h>

#include <QByteArray>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "latticecsv.h"
#include "latticeframe.h"
#include "latticerun.h"
#include "outputwriter.h"
#include "printable.h"
#include "runchart.h"
#include "runcsv.h"
#include "runoptions.h"
#include "timerun.h"

namespace {

int Refuse(std::ostream& err, const OutputWriter::Error& error) {
    err << "daisyworld-run: " << error.what() << '\n';
    if (error.Status() == RunUsageError) err << '\n' << RunUsage();
    return error.Status();
}

// The frames of one writer: the whole run's when there are no more, so
// that they are all replaced or none; else as many as a writer holds open
// at once, each batch whole.
constexpr std::size_t FramesPerWriter = 200;

std::string FramePath(const std::string& folder, std::size_t frame) {
    char name[32];
    std::snprintf(name, sizeof name, "%05zu.png", frame);
    return folder + '/' + name;
}

struct Outputs {
    std::string csv;
    std::optional<QByteArray> png;
    std::string svg;
    std::vector<QByteArray> frames;
};

int WriteAll(const RunOptions& options, const Outputs& out, std::ostream& err) {
    std::vector<std::string> paths;
    std::vector<std::string_view> contents;
    if (!options.csvPath.empty()) {
        paths.push_back(options.csvPath);
        contents.push_back(out.csv);
    }
    if (out.png) {
        paths.push_back(options.pngPath);
        contents.emplace_back(out.png->constData(), std::size_t(out.png->size()));
    }
    if (!options.svgPath.empty()) {
        paths.push_back(options.svgPath);
        contents.push_back(out.svg);
    }
    std::size_t frame = 0;
    do {
        for (; frame < out.frames.size() && paths.size() < FramesPerWriter; ++frame) {
            paths.push_back(FramePath(options.framesPath, frame));
            contents.emplace_back(out.frames[frame].constData(),
                                  std::size_t(out.frames[frame].size()));
        }
        try {
            OutputWriter writer(paths);
            writer.WriteWhole(contents);
        } catch (const OutputWriter::Error& error) {
            return Refuse(err, error);
        }
        paths.clear();
        contents.clear();
    } while (frame < out.frames.size());
    return RunDone;
}

// The folder of the frames, made when it is missing.
int MakeFolder(const std::string& folder, std::ostream& err) {
    struct stat st {};
    if (stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return RunDone;
        err << "daisyworld-run: cannot write frames into '" << Printable(folder)
            << "': not a folder\n";
        return RunCannotWrite;
    }
    if (mkdir(folder.c_str(), 0777) != 0) {
        err << "daisyworld-run: cannot make the folder '" << Printable(folder)
            << "': " << std::strerror(errno) << '\n';
        return RunCannotWrite;
    }
    return RunDone;
}

int RunLattice(const RunOptions& options, std::ostream& err) {
    if (!options.framesPath.empty()) {
        struct stat st {};
        if (stat(options.framesPath.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
            err << "daisyworld-run: cannot write frames into '" << Printable(options.framesPath)
                << "': not a folder\n";
            return RunCannotWrite;
        }
    }
    const LatticeRun run = options.LatticeOf();
    Outputs out;
    bool encoded = true;
    LatticeRun::Frame frame;
    if (!options.framesPath.empty())
        frame = [&](std::int64_t, const Lattice& lattice) {
            if (!encoded) return;
            std::optional<QByteArray> png = LatticeFramePng(lattice.Cells(), lattice.Width(),
                                                            lattice.Height(), options.cellSize);
            if (png)
                out.frames.push_back(std::move(*png));
            else
                encoded = false;
        };
    const LatticeTable table = run.Run(frame);
    if (table.run.invalidStep) {
        err << "daisyworld-run: " << InvalidStepNote(*table.run.invalidStep) << '\n';
        return RunLeftDomain;
    }
    if (!encoded) {
        err << "daisyworld-run: cannot write into '" << Printable(options.framesPath)
            << "': a frame cannot be encoded as PNG\n";
        return RunCannotWrite;
    }
    const std::string caption = run.Caption();
    if (!options.quiet) err << "caption: " << Printable(caption) << '\n';

    if (!options.csvPath.empty()) out.csv = LatticeCsv(table);
    if (!options.pngPath.empty()) {
        out.png = RunPng(table.run, caption, options.scale);
        if (!out.png) {
            err << "daisyworld-run: cannot write '" << Printable(options.pngPath)
                << "': the chart cannot be encoded as PNG\n";
            return RunCannotWrite;
        }
    }
    if (!options.svgPath.empty()) out.svg = RunSvg(table.run, caption);
    if (!options.framesPath.empty())
        if (const int status = MakeFolder(options.framesPath, err); status != RunDone)
            return status;
    return WriteAll(options, out, err);
}

}  // namespace

int RunTool(const RunOptions& options, std::ostream& err) {
    // The paths are checked before the work: a file named twice is refused.
    std::vector<std::string> paths;
    if (!options.csvPath.empty()) paths.push_back(options.csvPath);
    if (!options.pngPath.empty()) paths.push_back(options.pngPath);
    if (!options.svgPath.empty()) paths.push_back(options.svgPath);
    std::optional<OutputWriter> outputs;
    try {
        outputs.emplace(paths);
    } catch (const OutputWriter::Error& error) {
        return Refuse(err, error);
    }
    if (options.lattice) return RunLattice(options, err);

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
        png = RunPng(table, caption, options.scale);
        if (!png) {
            err << "daisyworld-run: cannot write '" << Printable(options.pngPath)
                << "': the chart cannot be encoded as PNG\n";
            return RunCannotWrite;
        }
    }
    const std::string svg = options.svgPath.empty() ? std::string() : RunSvg(table, caption);

    std::vector<std::string_view> contents;
    if (!options.csvPath.empty()) contents.push_back(csv);
    if (png) contents.emplace_back(png->constData(), std::size_t(png->size()));
    if (!options.svgPath.empty()) contents.push_back(svg);
    try {
        outputs->WriteWhole(contents);
    } catch (const OutputWriter::Error& error) {
        return Refuse(err, error);
    }
    return RunDone;
}
