#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tdaisywld.h"
#include "twebgrout.h"

class TGrData;
class TextInputs;

// What the page computes: its chart, drawn by the window's "Calculate"
// request on a world of its own, and the export tool's CSV for any texts.
class TWebPage {
public:
    explicit TWebPage(char decimalSeparator);
    ~TWebPage();

    // Runs the request with the texts and the switch, correcting the texts
    // in place. Returns the message the error display would show, or an
    // empty text when the chart was drawn.
    std::string Calculate(TextInputs& inputs, std::string& caption);

    // The CSV daisyworld-export writes for these texts, from a world and a
    // chart apart from the page's; the same message as Calculate on error.
    std::string Csv(TextInputs inputs, std::string& csv) const;

    // Lays the chart out afresh at width x height pixels of its surface
    // (text measured by the page at the size that goes with them), from the
    // curves and caption it already holds: nothing is recalculated. False
    // while no chart has been drawn.
    bool Redraw(std::int32_t width, std::int32_t height);

    // The window's value tip for pixel (x, y) of the chart as last drawn.
    std::string Tip(std::int32_t x, std::int32_t y);

    const TWebGrOut& Surface() const { return surface; }

private:
    char decimalSeparator;
    TWebGrOut surface;
    std::unique_ptr<TGrData> chart;
    std::string caption;  // of the chart as last drawn
    TDaisyWld world;
};
