#include "scanrun.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <ostream>

#include <unistd.h>

#include "orderedpool.h"
#include "outputwriter.h"
#include "processorcount.h"
#include "scancsv.h"
#include "scanjoin.h"
#include "scanoptions.h"
#include "scanprogress.h"
#include "sweepbatch.h"
#include "sweepparameters.h"
#include "sweepsummary.h"
#include "tdaisywld.h"

namespace {

constexpr const char* Name = "daisyworld-scan";

// What one batch of combinations gave, on its way from a worker to the
// outputs.
// The combinations left out, by the reason given for them.
using LeftOut = std::array<std::uint64_t, 4>;
using Omission = SweepParameters::LeftOut;

struct SweepRows {
    std::uint64_t kept = 0;
    LeftOut leftOut{};
    std::uint64_t stopped = 0;  // left the model's domain
    std::string summary;
    std::string curves;
};

struct Totals {
    std::uint64_t sweeps = 0;
    LeftOut leftOut{};
    std::uint64_t stopped = 0;
};

int Refuse(std::ostream& err, const OutputWriter::Error& error) {
    err << Name << ": " << error.what() << '\n';
    if (error.Status() == ScanUsageError)
        err << "Try '" << Name << " --help' for more information.\n";
    return error.Status();
}

std::string Counted(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// With a floor given, a sweep's species may fit their seeds and not the
// floor.
void Report(std::ostream& err, const Totals& totals, bool floorGiven) {
    err << Name << ": " << Counted(totals.sweeps, "sweep", "sweeps");
    const std::pair<Omission, const char*> reasons[] = {
        {Omission::BlackAboveWhite, " with black above white"},
        {Omission::SeedsDoNotFit, floorGiven ? " whose seeds or floors cover more than the planet"
                                             : " whose seeds cover more than the planet"},
        {Omission::RangeDoesNotRise, " whose luminosity range does not rise"},
    };
    for (const auto& [reason, why] : reasons)
        if (const std::uint64_t n = totals.leftOut[std::size_t(reason)]; n > 0)
            err << "; " << Counted(n, "combination", "combinations") << why << " left out";
    if (totals.stopped > 0)
        err << "; " << Counted(totals.stopped, "sweep", "sweeps")
            << " stopped by an invalid floating point operation";
    err << '\n';
}

}  // namespace

int RunScan(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            bool errIsTerminal) {
    ScanOptions options;
    if (const std::string problem = ParseScanOptions(args, options); !problem.empty()) {
        err << Name << ": " << problem << "\nTry '" << Name << " --help' for more information.\n";
        return ScanUsageError;
    }
    if (options.help) {
        out << ScanUsage();
        return ScanDone;
    }
    if (options.version) {
        out << Name << " " DAISY_VERSION "\n";
        return ScanDone;
    }
    return RunScan(options, err, errIsTerminal);
}

int RunScan(const ScanOptions& options, std::ostream& err, bool errIsTerminal) {
    if (!options.joinPath.empty()) return RunJoin(options, err);
    // A scan of nothing is a mistake in its values, told before any output
    // is made; a shard of a scan may keep nothing.
    if (const std::optional<ParameterProblem> problem = options.grid.NothingKept()) {
        err << Name << ": " << OptionName(problem->parameter) << ": " << problem->message
            << "\nTry '" << Name << " --help' for more information.\n";
        return ScanUsageError;
    }

    const bool withCurves = !options.curvesPath.empty();
    std::vector<std::string> paths = {options.summaryPath};
    if (withCurves) paths.push_back(options.curvesPath);
    std::optional<OutputWriter> outputs;
    try {
        outputs.emplace(paths);
        outputs->Open();
    } catch (const OutputWriter::Error& error) {
        return Refuse(err, error);
    }
    enum : std::size_t { Summary, Curves };

    const std::uint64_t count = options.end - options.first;
    const auto workers = std::size_t(std::clamp<std::uint64_t>(
        options.jobs ? options.jobs : ProcessorCount(), 1, std::max<std::uint64_t>(count, 1)));
    const bool progressShown =
        errIsTerminal && !options.quiet && ProgressFits(STDERR_FILENO, STDOUT_FILENO, paths);
    ScanProgress progress(
        err, progressShown ? options.grid.KeptIn(options.first, options.end).combinations : 0,
        progressShown);

    const std::uint64_t batch = SweepBatch::Size(count, workers);
    const std::uint64_t batches = (count + batch - 1) / batch;
    std::vector<SweepBatch> runners(workers);
    auto work = [&](std::size_t worker, std::uint64_t index, SweepRows& rows) {
        const std::uint64_t first = options.first + index * batch;
        SweepBatch& runner = runners[worker];
        runner.Run(options.grid, first, std::min(first + batch, options.end));
        rows.kept = rows.stopped = 0;
        rows.leftOut = {};
        rows.summary.clear();
        rows.curves.clear();
        for (std::size_t i = 0; i < runner.Count(); ++i) {
            const SweepParameters& point = runner.Parameters(i);
            if (const Omission reason = point.Omission(); reason != Omission::No) {
                ++rows.leftOut[std::size_t(reason)];
                continue;
            }
            ++rows.kept;
            const TSweep& sweep = runner.Result(i);
            if (FirstInvalidPoint(sweep) >= 0) ++rows.stopped;
            AppendSummaryRows(rows.summary, point, sweep);
            if (withCurves) AppendCurvesRows(rows.curves, point, sweep);
        }
    };

    Totals totals;
    try {
        outputs->Write(Summary, SummaryHeader(!options.grid.GetAlbedos().empty()));
        if (withCurves) outputs->Write(Curves, CurvesHeader(options.grid.GetAlbedos().size()));
        OrderedPool<SweepRows> pool(workers, batches, work);
        SweepRows rows;
        for (std::uint64_t taken = 0; taken < batches;) {
            progress.Update(totals.sweeps);
            if (!pool.Take(rows, std::chrono::milliseconds(200))) continue;
            ++taken;
            for (std::size_t r = 0; r < totals.leftOut.size(); ++r)
                totals.leftOut[r] += rows.leftOut[r];
            totals.sweeps += rows.kept;
            totals.stopped += rows.stopped;
            outputs->Write(Summary, rows.summary);
            if (withCurves) outputs->Write(Curves, rows.curves);
        }
        progress.Finish();
        outputs->Commit();
    } catch (const OutputWriter::Error& error) {
        progress.Finish();
        return Refuse(err, error);
    }
    if (!options.quiet) Report(err, totals, options.grid.FloorGiven());
    return ScanDone;
}
