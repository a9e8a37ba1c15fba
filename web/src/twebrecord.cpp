#include "twebrecord.h"

#include "sweepparameters.h"
#include "tgrdata.h"
#include "tsweep.h"

void TWebRecord::Restart(double newFactor, const RunTable::Row& first) {
    factor = newFactor;
    steps = 0;
    schedule.assign({{0, factor}});
    shown.clear();
    stride = 1;
    Keep(first);
}

void TWebRecord::Keep(const RunTable::Row& row) {
    if (!shown.empty() && shown.back().step % stride != 0) shown.pop_back();
    if (shown.size() >= MaxShownRows) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < shown.size(); i += 2) shown[kept++] = shown[i];
        shown.resize(kept);
        stride *= 2;
        if (!shown.empty() && shown.back().step % stride != 0) shown.pop_back();
    }
    shown.push_back(row);
}

std::string TWebRecord::Advance(std::int64_t n, double newFactor, const Stepper& step) {
    for (std::int64_t i = 0; i < n; ++i) {
        if (steps == TimeRun::MaxSteps)
            return "The run has reached its last step, " + std::to_string(steps) + ".";
        const std::int64_t next = steps + 1;
        if (newFactor != factor) {
            if (schedule.back().step < next - 1) schedule.push_back({next - 1, factor});
            schedule.push_back({next, newFactor});
            factor = newFactor;
        }
        const std::optional<RunTable::Row> row = step(next, factor);
        if (!row) {
            // The run cannot go on from here; the schedule point of this
            // step stays out with it.
            if (!schedule.empty() && schedule.back().step == next) schedule.pop_back();
            return InvalidStepNote(next);
        }
        steps = next;
        Keep(*row);
    }
    return {};
}

std::string TWebRecord::ScheduleText() const {
    if (schedule.size() == 1) return ShortestText(schedule.front().factor);
    std::string text;
    for (const Point& point : schedule) {
        if (!text.empty()) text += ',';
        text += std::to_string(point.step) + ':' + ShortestText(point.factor);
    }
    return text;
}

void TWebRecord::WriteSeries(TGrData& chart, std::int32_t species) const {
    const auto last = std::int32_t(shown.size()) - 1;
    const std::int32_t inUse = TSweep::AllDaisy + species;
    // Every slot is registered, as the model registers them, so that the
    // legend and the colours are the sweep's; a hidden one needs no points.
    for (std::int32_t k = 1; k <= TSweep::SeriesCount; ++k) {
        chart.AddSeries(k, k <= inUse ? last : 0, TSweep::SeriesName(k), true);
        chart.SetVisible(k, k <= inUse);
    }
    for (std::int32_t i = 0; i <= last; ++i) {
        const RunTable::Row& row = shown[std::size_t(i)];
        const auto x = double(row.step);
        chart.SetPoint(TSweep::IfNoLife, i, x, row.ifNoLife);
        chart.SetPoint(TSweep::Temperature, i, x, row.temperature);
        chart.SetPoint(TSweep::AllDaisy, i, x, row.allDaisy);
        for (std::int32_t k = 1; k <= species; ++k)
            chart.SetPoint(TSweep::AllDaisy + k, i, x, row.daisy[std::size_t(k - 1)]);
    }
}

std::string TWebRecord::Caption(const SweepParameters& parameters, const std::string& more) const {
    return std::to_string(parameters.species) + " Species of Daisy between albedos " +
           ShortestText(parameters.white) + " and " + ShortestText(parameters.black) + more +
           ", step " + std::to_string(steps) + " at luminosity " + ShortestText(factor);
}
