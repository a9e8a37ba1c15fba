// The page's entry points, called from page.js. Results stay readable until
// the next call of the same kind.

#include <emscripten.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "textinputs.h"
#include "twebpage.h"

namespace {

std::unique_ptr<TWebPage> page;  // the page's life: created once, never freed

struct Result {
    std::string error;
    std::string caption;
    TextInputs::Texts boxes;
    std::string csv;
    std::string tip;
};
Result result;

TextInputs Inputs(const char* species, const char* whitest, const char* blackest, int heat) {
    return TextInputs(species, whitest, blackest, heat != 0);
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void daisy_start(int decimalSeparator) {
    page = std::make_unique<TWebPage>(char(decimalSeparator));
}

// 0: drawn; 1: an error, in daisy_error(). The boxes' texts as corrected are
// in daisy_box() either way.
EMSCRIPTEN_KEEPALIVE int daisy_calculate(const char* species, const char* whitest,
                                         const char* blackest, int heat) {
    TextInputs inputs = Inputs(species, whitest, blackest, heat);
    result.caption.clear();
    result.error = page->Calculate(inputs, result.caption);
    result.boxes = inputs.AllTexts();
    return result.error.empty() ? 0 : 1;
}

EMSCRIPTEN_KEEPALIVE int daisy_csv(const char* species, const char* whitest, const char* blackest,
                                   int heat) {
    result.csv.clear();
    result.error = page->Csv(Inputs(species, whitest, blackest, heat), result.csv);
    return result.error.empty() ? 0 : 1;
}

// 0: the chart drawn again at the new size; 1: none drawn yet, the next
// request lays out at it.
EMSCRIPTEN_KEEPALIVE int daisy_redraw(int width, int height) {
    return page->Redraw(width, height) ? 0 : 1;
}

EMSCRIPTEN_KEEPALIVE const char* daisy_tip(int x, int y) {
    result.tip = page->Tip(x, y);
    return result.tip.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* daisy_error() {
    return result.error.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* daisy_caption() {
    return result.caption.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* daisy_box(int box) {
    return result.boxes[std::size_t(box)].c_str();
}

EMSCRIPTEN_KEEPALIVE const char* daisy_csv_text() {
    return result.csv.c_str();
}

EMSCRIPTEN_KEEPALIVE const std::int32_t* daisy_ops() {
    return page->Surface().Ops().data();
}

EMSCRIPTEN_KEEPALIVE int daisy_op_count() {
    return int(page->Surface().Ops().size() / TWebGrOut::OpSize);
}

EMSCRIPTEN_KEEPALIVE const char* daisy_op_texts() {
    return page->Surface().TextBlock().data();
}

EMSCRIPTEN_KEEPALIVE int daisy_op_texts_size() {
    return int(page->Surface().TextBlock().size());
}
}
