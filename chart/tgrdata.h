#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "txyarray.h"

class TScale;
class TGrOut;

// An X-Y chart: two scales, numbered series slots, note lines, and the
// layout that draws them all on a drawing surface it does not own. Slots,
// notes and caption lines count from 1; out-of-range slot and note numbers
// are ignored.
class TGrData {
public:
    static constexpr std::size_t MaxNoteLength = 30;

    TGrData(TGrOut* out, std::int32_t seriesCount, std::int32_t captionLines,
            std::int32_t noteCount, bool logX, bool logY, bool equalScales);
    virtual ~TGrData();

    TGrData(const TGrData&) = delete;
    TGrData& operator=(const TGrData&) = delete;

    virtual void Layout();
    virtual void DrawFrame(const std::string& title);
    virtual void AddSeries(std::int32_t k, std::int32_t lastIndex, const std::string& name,
                           bool joined);
    virtual void Plot(const std::string& title);
    virtual TScale* GetScale(std::int32_t axis);

    void SetPoint(std::int32_t k, std::int32_t i, double x, double y);
    void SetVisible(std::int32_t k, bool visible);
    bool IsVisible(std::int32_t k) const;
    void ClearNotes();
    void SetNote(std::int32_t k, const std::string& text);
    const std::string& GetNote(std::int32_t k) const;
    const TXYArray* GetSeries(std::int32_t k) const;

    // 0 left, 1 centred, 2 right. Any line number is placed by the same
    // rule, one text row per line above or below the reserved lines.
    void CaptionOut(std::int32_t line, std::uint8_t alignment, const std::string& text);

    std::int32_t GetLegendWidth() const { return LegendWidth; }
    std::int32_t GetNoteWidth() const { return NoteWidth; }

protected:
    void MeasureLegend();
    void MeasureNotes();
    void IncludeSeries(std::int32_t j);
    void DrawAxes(TScale& sx, TScale& sy, bool equal);
    void DrawSeries(std::int32_t j);
    void DrawLegendEntry(std::int32_t j);
    void DrawNote(std::int32_t k);

    std::unique_ptr<TScale> XScale;
    std::unique_ptr<TScale> YScale;
    bool EqualScales;
    std::unique_ptr<std::unique_ptr<TXYArray>[]> Series;
    std::unique_ptr<std::string[]> Notes;
    std::int32_t NoteCount;
    std::int32_t SeriesCount;
    std::int32_t CaptionLines;
    std::int32_t NoteWidth = 0;
    std::int32_t LegendWidth = 0;
    TGrOut* Out;

private:
    bool SlotInRange(std::int32_t k) const { return Series && k >= 1 && k <= SeriesCount; }
    TXYArray* SeriesAt(std::int32_t k) const {
        return SlotInRange(k) ? Series[k - 1].get() : nullptr;
    }
    bool NoteInRange(std::int32_t k) const { return Notes && k >= 1 && k <= NoteCount; }
};
