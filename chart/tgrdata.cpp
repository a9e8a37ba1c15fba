/*
 * Holds the chart's data: two scales, linear or logarithmic by choice at construction, and the
 * series and notes. Each series is handed both scales, so all share one coordinate system.
 * AddSeries must fill a slot before SetPoint or SetVisible has any effect on it.
 */
#include "tgrdata.h"

#include "tlogscale.h"
#include "tscale.h"

namespace {

std::unique_ptr<TScale> MakeScale(bool logarithmic) {
    if (logarithmic) return std::make_unique<TLogScale>();
    return std::make_unique<TScale>();
}

}  // namespace

TGrData::TGrData(TGrOut* out, std::int32_t seriesCount, std::int32_t captionLines,
                 std::int32_t noteCount, bool logX, bool logY, bool equalScales)
    : XScale(MakeScale(logX)),
      YScale(MakeScale(logY)),
      EqualScales(equalScales),
      NoteCount(noteCount),
      SeriesCount(seriesCount),
      CaptionLines(captionLines),
      Out(out) {
    // A count of zero or less leaves the array null, and the range checks then reject every
    // number.
    if (seriesCount > 0) Series = std::make_unique<std::unique_ptr<TXYArray>[]>(seriesCount);
    if (noteCount > 0) Notes = std::make_unique<std::string[]>(noteCount);
    ClearNotes();
}

// The series refer to the scales, so they go first.
TGrData::~TGrData() {
    Series.reset();
    Notes.reset();
    XScale.reset();
    YScale.reset();
}

void TGrData::AddSeries(std::int32_t k, std::int32_t lastIndex, const std::string& name,
                        bool joined) {
    if (!SlotInRange(k)) return;
    // Refilling a slot destroys its old series, so pointers GetSeries gave out for it dangle.
    Series[k - 1] = std::make_unique<TXYArray>(lastIndex, XScale.get(), YScale.get(), name, joined);
}

void TGrData::SetPoint(std::int32_t k, std::int32_t i, double x, double y) {
    if (TXYArray* s = SeriesAt(k)) s->SetPoint(i, x, y);
}

void TGrData::SetVisible(std::int32_t k, bool visible) {
    if (TXYArray* s = SeriesAt(k)) s->SetVisible(visible);
}

bool TGrData::IsVisible(std::int32_t k) const {
    const TXYArray* s = SeriesAt(k);
    // An empty slot counts as hidden, so Plot passes over it.
    return s && s->GetVisible();
}

const TXYArray* TGrData::GetSeries(std::int32_t k) const {
    return SeriesAt(k);
}

void TGrData::ClearNotes() {
    for (std::int32_t k = 1; k <= NoteCount && Notes; ++k) Notes[k - 1].clear();
}

void TGrData::SetNote(std::int32_t k, const std::string& text) {
    // The limit counts bytes, not characters.
    if (NoteInRange(k)) Notes[k - 1] = text.substr(0, MaxNoteLength);
}

const std::string& TGrData::GetNote(std::int32_t k) const {
    // Static, so the returned reference outlives the call.
    static const std::string none;
    return NoteInRange(k) ? Notes[k - 1] : none;
}

TScale* TGrData::GetScale(std::int32_t axis) {
    // Any axis number other than 1 means Y.
    return axis == 1 ? XScale.get() : YScale.get();
}
