/*
 * A series of points that feeds its values into two scales and reads pixel positions back from
 * them. Points go in through SetPoint, IncludePoint widens the scales' ranges, and GetPixel is
 * meaningful once the scales have been prepared from those ranges. Visibility and joining are only
 * stored here for callers to ask about.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TScale;

struct TXYPoint {
    double X = 0;
    double Y = 0;
};

// One named series with a fixed number of points, bound to the two scales
// of its chart (which it does not own).
class TXYArray {
public:
    static constexpr std::size_t MaxNameLength = 20;

    TXYArray(std::int32_t lastIndex, TScale* xScale, TScale* yScale, const std::string& name,
             bool joined);
    virtual ~TXYArray() = default;

    std::int32_t GetLastIndex() const { return LastIndex; }
    const std::string& GetName() const { return Name; }
    bool GetVisible() const { return Visible; }
    void SetVisible(bool visible) { Visible = visible; }
    bool IsJoined() const { return Joined; }

    void GetPoint(std::int32_t i, double& x, double& y) const;
    void SetPoint(std::int32_t i, double x, double y);
    void GetPixel(std::int32_t i, std::int32_t& px, std::int32_t& py) const;
    void IncludePoint(std::int32_t i) const;

private:
    bool InRange(std::int32_t i) const { return Points && i >= 0 && i <= LastIndex; }

    // Null when LastIndex is negative.
    std::unique_ptr<TXYPoint[]> Points;
    std::int32_t LastIndex;
    std::string Name;
    // Used on each GetPixel and IncludePoint call, so non-null scales must outlive the series.
    TScale* XScale;
    TScale* YScale;
    bool Visible = true;
    bool Joined;
};
