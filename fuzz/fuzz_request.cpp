// A whole "Calculate" request on three box texts and the switch, offscreen.
// The input is the switch byte (odd: ticked) followed by the species,
// whitest and blackest texts, separated by newlines. The request either
// draws the chart or throws one platform error and leaves the picture alone;
// afterwards each box holds a value within its range or the text as typed.
#include <QGuiApplication>
#include <QImage>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "calculaterequest.h"
#include "daisychart.h"
#include "errors.h"
#include "finding.h"
#include "image.h"
#include "strtonum.h"
#include "tdaisywld.h"
#include "textinputs.h"
#include "tgrdata.h"
#include "timagegrout.h"
#include "world.h"

namespace {

// Plot clears the picture before it draws anything.
class CountingOut : public TImageGrOut {
public:
    using TImageGrOut::TImageGrOut;
    void Clear() override {
        ++clears;
        TImageGrOut::Clear();
    }
    int clears = 0;
};

// The window's chart and world, made once as the window makes them.
struct Window {
    int argc = 1;
    char name[13] = "fuzz_request";
    char* argv[2] = {name, nullptr};
    QGuiApplication application{argc, argv};
    platform::Image image{ChartWidth, ChartHeight};
    CountingOut out{&image};
    std::unique_ptr<TGrData> chart = MakeDaisyChart(&out);
};

Window* window = nullptr;

std::optional<std::int32_t> Integer(const std::string& text) {
    try {
        return platform::StrToInt(text);
    } catch (const platform::EConvertError&) {
        return std::nullopt;
    }
}

std::optional<double> Real(const std::string& text) {
    try {
        return ReadReal(text);
    } catch (const platform::EOverflow&) {
        return std::nullopt;
    }
}

bool InRange(const std::optional<double>& value) {
    return value && *value >= 0 && *value <= 1;
}

bool Blank(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if ((row[x] & 0xFFFFFF) != 0xFFFFFF) return false;
    }
    return true;
}

std::string Describe(const TextInputs& typed, const TextInputs& after) {
    std::string s = typed.HeatThenCool() ? "ticked, " : "";
    for (std::size_t box = 0; box < 3; ++box) {
        s += Quoted(typed.AllTexts()[box]) + " -> " + Quoted(after.AllTexts()[box]);
        if (box < 2) s += ", ";
    }
    return s;
}

// The model's promise for every valid input: it settles, and its values are
// finite with every species between 1 and 70 per cent of the planet.
void CheckSweep(const TGrData& chart, std::int32_t species, const std::string& inputs) {
    for (const std::int32_t passes : World->GetPassCounts())
        if (passes >= TDaisyWld::MaxPasses) Finding(inputs + ": a point did not settle");
    for (std::int32_t slot = 1; slot <= 3 + species; ++slot) {
        for (std::int32_t i = 0; i <= TDaisyWld::LastPoint; ++i) {
            double x = 0;
            double y = 0;
            chart.GetSeries(slot)->GetPoint(i, x, y);
            if (!std::isfinite(x) || !std::isfinite(y) || (slot >= 4 && (y < 1 || y > 70))) {
                Finding(inputs + ": series " + std::to_string(slot) + " point " +
                        std::to_string(i) + " is " + std::to_string(x) + ", " + std::to_string(y));
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives as long as the process, like the window's chart and world.
    window = new Window;
    MakeWorld(window->chart.get());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    bool heat = false;
    if (!rest.empty()) {
        heat = (rest.front() & 1) != 0;
        rest.remove_prefix(1);
    }
    std::array<std::string, 3> texts;
    for (std::size_t box = 0; box < 2; ++box) {
        const std::size_t end = rest.find('\n');
        texts[box] = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    texts[2] = rest;
    TextInputs boxes(texts[0], texts[1], texts[2], heat);
    const TextInputs typed = boxes;

    const QImage before = window->image.Picture();
    const int clears = window->out.clears;
    std::optional<std::string> error;
    std::string caption;
    try {
        caption = CalculateRequest(boxes, *window->chart);
    } catch (const platform::Exception& e) {
        error = e.Message();
    }

    const std::string inputs = Describe(typed, boxes);
    const std::string& species = boxes.AllTexts()[RequestInputs::Species];
    const std::string& whitest = boxes.AllTexts()[RequestInputs::Whitest];
    const std::string& blackest = boxes.AllTexts()[RequestInputs::Blackest];
    const std::optional<std::int32_t> count = Integer(species);
    const std::optional<double> white = Real(whitest);
    const std::optional<double> black = Real(blackest);
    const bool speciesInRange = count && *count >= 0 && *count <= 10;

    if (error) {
        if (window->out.clears != clears || window->image.Picture() != before) {
            Finding(inputs + ": the error " + Quoted(*error) + " came after drawing began");
        }
        const bool notInteger = !Integer(typed.AllTexts()[RequestInputs::Species]);
        if (notInteger) {
            if (*error != "'" + typed.AllTexts()[RequestInputs::Species] +
                              "' is not a valid integer value" ||
                boxes.AllTexts() != typed.AllTexts()) {
                Finding(inputs + ": a species text that is no integer gave " + Quoted(*error));
            }
            return 0;
        }
        if (*error != "Floating point overflow" ||
            (Real(typed.AllTexts()[RequestInputs::Whitest]) &&
             Real(typed.AllTexts()[RequestInputs::Blackest]))) {
            Finding(inputs + ": unexpected error " + Quoted(*error));
        }
        if (!speciesInRange ||
            (!InRange(white) && whitest != typed.AllTexts()[RequestInputs::Whitest]) ||
            blackest != typed.AllTexts()[RequestInputs::Blackest]) {
            Finding(inputs + ": the error left a box out of range");
        }
        return 0;
    }

    if (!speciesInRange || !InRange(white) || !InRange(black) || *black > *white) {
        Finding(inputs + ": a box is out of range after the request");
    }
    const auto typedOrCorrected = [&](RequestInputs::Box box) {
        const std::string& text = boxes.AllTexts()[box];
        return text == typed.AllTexts()[box] || text == "0.0" || text == "1.0" ||
               (box == RequestInputs::Whitest && text == blackest);
    };
    if ((species != typed.AllTexts()[RequestInputs::Species] && species != "10" &&
         species != "1") ||
        !typedOrCorrected(RequestInputs::Whitest) || !typedOrCorrected(RequestInputs::Blackest)) {
        Finding(inputs + ": a box holds neither the text typed nor a correction");
    }
    if (window->out.clears != clears + 1 || Blank(window->image.Picture())) {
        Finding(inputs + ": no chart drawn");
    }
    if (caption != RequestCaption(boxes)) Finding(inputs + ": caption " + Quoted(caption));
    if (World->GetNumSpecies() != *count || World->GetWhiteAlbedo() != *white ||
        World->GetBlackAlbedo() != *black) {
        Finding(inputs + ": the world did not get what the boxes show");
    }
    CheckSweep(*window->chart, *count, inputs);
    return 0;
}
