/*
 * Checks a whole calculate request, from the three typed texts to the world's values, the drawn
 * chart and the caption. Each test runs against a chart that draws into an in-memory image, with
 * the global World bound to that chart for the length of the test. The table of cases pins down
 * which texts are corrected, which are read as zero and which stop the request. The last two tests
 * look at the results themselves: a point of the sweep's series, and the pixels of the picture.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <string>
#include <utility>

#include "calculaterequest.h"
#include "daisychart.h"
#include "errors.h"
#include "image.h"
#include "textinputs.h"
#include "tgrdata.h"
#include "timagegrout.h"
#include "txyarray.h"
#include "world.h"

namespace {

// A chart over an image of the window's size, with the world bound to it.
class RequestTest : public testing::Test {
protected:
    // The world is bound to the chart, so it is made after the members exist and freed in
    // TearDown, before they are destroyed.
    void SetUp() override { MakeWorld(&chart); }
    void TearDown() override { FreeWorld(); }

    platform::Image image{601, 305};
    TImageGrOut out{&image};
    // The members build on one another in the order declared: the output draws into the image and
    // the page on the output. Reordering them would use one before it is constructed.
    std::unique_ptr<TGrData> page = MakeDaisyChart(&out);
    TGrData& chart = *page;
};

struct Case {
    std::array<const char*, 3> typed;
    // The texts left in the boxes, which need not match what the world receives: a black albedo of
    // "abc" stays as typed while the world gets 0.
    std::array<const char*, 3> after;
    const char* error;  // empty when the request runs
    // what the world received
    int species;
    // Never below the blackest: typing 0.3 and 0.6 raises the white to 0.6.
    double whitest;
    double blackest;
};

// Before each case the world runs with 5 species from 0.3 to 0.7; an error
// leaves it so.

const Case kCases[] = {
    {{"2", "0.8", "0.2"}, {"2", "0.8", "0.2"}, "", 2, 0.8, 0.2},
    {{"11", "0.8", "0.2"}, {"10", "0.8", "0.2"}, "", 10, 0.8, 0.2},
    {{"2147483647", "0.8", "0.2"}, {"10", "0.8", "0.2"}, "", 10, 0.8, 0.2},
    {{"10", "0.8", "0.2"}, {"10", "0.8", "0.2"}, "", 10, 0.8, 0.2},
    {{"0", "0.8", "0.2"}, {"0", "0.8", "0.2"}, "", 0, 0.8, 0.2},
    {{"-3", "0.8", "0.2"}, {"1", "0.8", "0.2"}, "", 1, 0.8, 0.2},
    {{" 3", "0.8", "0.2"}, {" 3", "0.8", "0.2"}, "", 3, 0.8, 0.2},
    {{"$A", "0.8", "0.2"}, {"$A", "0.8", "0.2"}, "", 10, 0.8, 0.2},
    {{"abc", "1.5", "0.2"},
     {"abc", "1.5", "0.2"},
     "'abc' is not a valid integer value",
     5,
     0.7,
     0.3},
    {{"", "0.8", "0.2"}, {"", "0.8", "0.2"}, "'' is not a valid integer value", 5, 0.7, 0.3},
    {{"12 ", "0.8", "0.2"},
     {"12 ", "0.8", "0.2"},
     "'12 ' is not a valid integer value",
     5,
     0.7,
     0.3},
    {{"99999999999", "0.8", "0.2"},
     {"99999999999", "0.8", "0.2"},
     "'99999999999' is not a valid integer value",
     5,
     0.7,
     0.3},
    {{"2.5", "0.8", "0.2"},
     {"2.5", "0.8", "0.2"},
     "'2.5' is not a valid integer value",
     5,
     0.7,
     0.3},
    {{"2", "1.5", "0.2"}, {"2", "1.0", "0.2"}, "", 2, 1.0, 0.2},
    {{"2", "1.5", "1.5"}, {"2", "1.0", "1.0"}, "", 2, 1.0, 1.0},
    {{"2", "-0.2", "-0.2"}, {"2", "0.0", "0.0"}, "", 2, 0.0, 0.0},
    {{"2", "0.8", "-0.2"}, {"2", "0.8", "0.0"}, "", 2, 0.8, 0.0},
    {{"2", "1", "0"}, {"2", "1", "0"}, "", 2, 1.0, 0.0},
    {{"2", "0.3", "0.6"}, {"2", "0.6", "0.6"}, "", 2, 0.6, 0.6},
    {{"2", "0.6", "0.6"}, {"2", "0.6", "0.6"}, "", 2, 0.6, 0.6},
    {{"2", "abc", "0.2"}, {"2", "0.2", "0.2"}, "", 2, 0.2, 0.2},
    {{"2", "0.8", "abc"}, {"2", "0.8", "abc"}, "", 2, 0.8, 0.0},
    {{"2", "0.8", "0,5"}, {"2", "0.8", "0,5"}, "", 2, 0.8, 0.0},
    {{"2", "0.8", "0.5 "}, {"2", "0.8", "0.5 "}, "", 2, 0.8, 0.0},
    {{"2", "0.8", ".5"}, {"2", "0.8", ".5"}, "", 2, 0.8, 0.5},
    {{"2", "5e-1", "0.2"}, {"2", "5e-1", "0.2"}, "", 2, 0.5, 0.2},
    {{"2", "0.8", "."}, {"2", "0.8", "."}, "", 2, 0.8, 0.0},
    {{"11", "1e400", "0.2"}, {"10", "1e400", "0.2"}, "Floating point overflow", 5, 0.7, 0.3},
    {{"2", "1.5", "1e400"}, {"2", "1.0", "1e400"}, "Floating point overflow", 5, 0.7, 0.3},
};

TEST_F(RequestTest, CorrectsTheBoxesAndRunsTheWorldOrStopsAtTheFirstError) {
    for (const Case& c : kCases) {
        const std::string name =
            std::string("typed '") + c.typed[0] + "' '" + c.typed[1] + "' '" + c.typed[2] + "'";
        // Every case starts from this request, so a failed one is told apart by the world still
        // holding 5, 0.7 and 0.3 and not values left by the case before.
        TextInputs prior("5", "0.7", "0.3");
        CalculateRequest(prior, chart);
        // copy() gives the snapshot pixels of its own, which later drawing cannot touch.
        const QImage before = image.Picture().copy();

        TextInputs inputs(c.typed[0], c.typed[1], c.typed[2]);
        std::string caption, error;
        try {
            caption = CalculateRequest(inputs, chart);
        } catch (const platform::Exception& e) {
            error = e.Message();
        }

        // Checked after errors too, because corrections made before the error stay: "11" with a
        // white of "1e400" leaves "10" in the first box, while a bad species count leaves "1.5"
        // uncorrected.
        EXPECT_EQ(inputs.AllTexts(),
                  (std::array<std::string, 3>{c.after[0], c.after[1], c.after[2]}))
            << name;
        EXPECT_EQ(error, c.error) << name;
        if (error.empty()) {
            EXPECT_EQ(caption, std::string(c.after[0]) + " Species of Daisy between albedos " +
                                   c.after[1] + " and " + c.after[2])
                << name;
        } else {
            EXPECT_TRUE(image.Picture() == before) << name << ": the chart changed";
        }
        EXPECT_EQ(World->GetNumSpecies(), c.species) << name;
        // Compared exactly, so the text must be parsed to the same double as the literal in the
        // table.
        EXPECT_EQ(World->GetWhiteAlbedo(), c.whitest) << name;
        EXPECT_EQ(World->GetBlackAlbedo(), c.blackest) << name;
    }
}

TEST_F(RequestTest, TheSwitchChoosesTheSweep) {
    // Point 50's luminosity comes from point 49: rising by 0.009 a step, or
    // by 0.018 and already falling back two steps past the turn.
    const struct {
        bool heat;
        double x50;
    } cases[] = {{false, 49 * 0.0084841614}, {true, 47 * 0.0169683228}};
    for (const auto& c : cases) {
        TextInputs inputs("2", "0.8", "0.2", c.heat);
        CalculateRequest(inputs, chart);
        // Neither expected value is near zero, about 0.416 and 0.798, so a point that was never
        // filled in fails.
        double x = 0, y = 0;
        chart.GetSeries(1)->GetPoint(50, x, y);
        EXPECT_NEAR(x, c.x50, 1e-9) << "heat then cool " << c.heat;
    }
}

TEST_F(RequestTest, DrawsTheChartAndItsCaption) {
    TextInputs inputs("2", "0.8", "0.2");
    EXPECT_EQ(CalculateRequest(inputs, chart), "2 Species of Daisy between albedos 0.8 and 0.2");

    // The caption sits on the upper of the two text rows at the bottom.
    const QImage& picture = image.Picture();
    int captionInk = 0, colours = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // The mask drops the alpha byte, so the colours compare as plain RGB.
            const QRgb p = picture.pixel(x, y) & 0xFFFFFF;
            // With a height of 305 and rows of 13 pixels this takes y from 278 to 290.
            if (p == 0x000000 && y >= 305 - 1 - 2 * 13 && y < 305 - 1 - 13) ++captionInk;
            if (p == 0xFF0000 || p == 0x0000FF || p == 0x008000) ++colours;
        }
    EXPECT_GT(captionInk, 100);
    EXPECT_GT(colours, 100);
}

}  // namespace
