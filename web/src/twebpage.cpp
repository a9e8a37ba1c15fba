#include "twebpage.h"

#include <exception>

#include "calculaterequest.h"
#include "charttip.h"
#include "daisychart.h"
#include "errors.h"
#include "sweepcsv.h"
#include "textinputs.h"
#include "tgrdata.h"

namespace {

// The request's errors as the window's error display words them.
template <class Request>
std::string Shown(Request&& request) {
    try {
        request();
    } catch (const platform::Exception& error) {
        return platform::DisplayMessage(error.Message());
    } catch (const std::exception& error) {
        return platform::DisplayMessage(error.what());
    }
    return {};
}

}  // namespace

TWebPage::TWebPage(char decimalSeparator)
    : decimalSeparator(decimalSeparator),
      surface(ChartWidth, ChartHeight),
      chart(MakeDaisyChart(&surface)),
      world(chart.get()) {
    surface.SetDecimalSeparator(decimalSeparator);
}

TWebPage::~TWebPage() = default;

std::string TWebPage::Calculate(TextInputs& inputs, std::string& shownCaption) {
    std::string error = Shown([&] { shownCaption = CalculateRequest(inputs, *chart, world); });
    if (error.empty()) caption = shownCaption;
    return error;
}

bool TWebPage::Redraw(std::int32_t width, std::int32_t height) {
    surface.Resize(width, height);
    if (caption.empty()) return false;
    PlotRequest(*chart, caption);
    return true;
}

std::string TWebPage::Tip(std::int32_t x, std::int32_t y) {
    return ChartTip(*chart, surface, x, y);
}

std::string TWebPage::Csv(TextInputs inputs, std::string& csv) const {
    TWebGrOut scratch(ChartWidth, ChartHeight);
    scratch.SetDecimalSeparator(decimalSeparator);
    const std::unique_ptr<TGrData> sheet = MakeDaisyChart(&scratch);
    TDaisyWld apart(sheet.get());
    return Shown([&] {
        CalculateRequest(inputs, *sheet, apart);
        csv = SweepCsv(apart.GetSweep());
    });
}
