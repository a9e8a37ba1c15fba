/*
 * Checks that the SVG surface shows the same chart as the bitmap surface, first call by call and
 * then as whole pictures. The surface tests draw a few lines or texts, parse the resulting
 * document and compare its elements and attributes. The chart tests send one request through
 * nested tees to several surfaces at once, render the SVG and compare its pixels with bitmaps that
 * hold the lines, the texts or the lines of one colour, so a difference can be traced to its
 * source. The last test compares the default chart's document with a stored file, which it
 * rewrites instead when an environment variable is set.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "calculaterequest.h"
#include "canvas.h"
#include "daisychart.h"
#include "image.h"
#include "svgchartfont.h"
#include "svgrender.h"
#include "tdaisywld.h"
#include "textinputs.h"
#include "tgrdata.h"
#include "timagegrout.h"
#include "tsvggrout.h"
#include "tteegrout.h"

namespace {

struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;

    // A missing attribute reads as an empty string, so a comparison fails with a clear message.
    // The map's own operator[] would insert an entry and could not be used on a const element.
    std::string operator[](const std::string& attribute) const {
        const auto it = attributes.find(attribute);
        return it == attributes.end() ? std::string() : it->second;
    }
};

// A document's elements in document order, with the text each holds; error
// is empty when the document is well-formed.
struct Document {
    std::vector<Element> elements;
    std::string error;
    std::string rootNamespace;

    // Returns copies, so the result stays valid after a temporary document is gone, as in
    // Page().All("path").
    std::vector<Element> All(const std::string& name) const {
        std::vector<Element> found;
        for (const Element& e : elements)
            if (e.name == name) found.push_back(e);
        return found;
    }
};

Document Parse(const std::string& svg) {
    Document doc;
    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    // The elements still open, innermost last. They are kept as indexes because push_back may move
    // the elements and leave pointers dangling.
    std::vector<std::size_t> open;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (doc.elements.empty())
                doc.rootNamespace = xml.namespaceUri().toString().toStdString();
            Element e{xml.name().toString().toStdString(), {}, {}};
            for (const QXmlStreamAttribute& a : xml.attributes())
                e.attributes[a.qualifiedName().toString().toStdString()] =
                    a.value().toString().toStdString();
            open.push_back(doc.elements.size());
            doc.elements.push_back(e);
        } else if (xml.isEndElement()) {
            open.pop_back();
        } else if (xml.isCharacters() && !open.empty()) {
            // Appended to the innermost open element, because the reader may hand over one text in
            // several pieces and a child element may stand between them.
            doc.elements[open.back()].text += xml.text().toString().toStdString();
        }
    }
    // An error also makes atEnd() true, so the loop ends early on a malformed document and the
    // elements read up to then remain in doc.
    if (xml.hasError())
        doc.error = xml.errorString().toStdString() + " at line " +
                    std::to_string(xml.lineNumber()) + ", column " +
                    std::to_string(xml.columnNumber());
    return doc;
}

// A measuring surface of fixed sizes that draws nothing.
class FixedOut : public TGrOut {
public:
    void Clear() override {}
    std::int32_t TextHeight(const std::string&) override { return 13; }
    // Six pixels for each byte: "green" measures 30 and "abc" 18.
    std::int32_t TextWidth(const std::string& s) override { return 6 * std::int32_t(s.size()); }
    std::int32_t Width() override { return 601; }
    std::int32_t Height() override { return 305; }
    void LineTo(std::int32_t, std::int32_t) override {}
    void MoveTo(std::int32_t, std::int32_t) override {}
    void TextOut(std::int32_t, std::int32_t, std::int32_t, const std::string&) override {}
};

// The family, the size in pixels and the ascent: a text drawn at y 40 has its baseline at 50.
const TSvgFont TestFont{"Test Sans", 11, 10};

class SvgSurfaceTest : public testing::Test {
protected:
    Document Page() {
        Document doc = Parse(svg.Svg());
        EXPECT_EQ(doc.error, "");
        return doc;
    }

    // Declared before svg, which is given its address: members are built in this order and
    // destroyed in the reverse one.
    FixedOut measure;
    TSvgGrOut svg{&measure, TestFont};
};

TEST_F(SvgSurfaceTest, LinesRunBetweenTheCentresOfTheirFirstAndLastPixels) {
    // A line leaves out its end point, as the bitmap's pen does: from (10, 20) to (15, 20) it sets
    // the pixels 10 to 14. Pixel centres lie at halves, so the path runs from 10.5 to 14.5. From
    // (0, 0) to (4, 2) the last pixel is in column 3, where the line is at 1.5; that rounds to row
    // 2, whose centre is 2.5.
    const struct {
        const char* name;
        std::function<void(TGrOut&)> draw;
        std::string path;  // empty: no path at all
    } cases[] = {
        {"rightwards", [](TGrOut& o) { o.Line(10, 20, 15, 20); }, "M10.5,20.5 14.5,20.5"},
        {"leftwards", [](TGrOut& o) { o.Line(15, 20, 10, 20); }, "M15.5,20.5 11.5,20.5"},
        {"downwards", [](TGrOut& o) { o.Line(3, 4, 3, 9); }, "M3.5,4.5 3.5,8.5"},
        {"upwards", [](TGrOut& o) { o.Line(3, 9, 3, 4); }, "M3.5,9.5 3.5,5.5"},
        {"slanting: last pixel as the bitmap rounds", [](TGrOut& o) { o.Line(0, 0, 4, 2); },
         "M0.5,0.5 3.5,2.5"},
        {"steep, leftwards", [](TGrOut& o) { o.Line(4, 0, 0, 8); }, "M4.5,0.5 0.5,7.5"},
        {"dot of one pixel", [](TGrOut& o) { o.Line(7, 8, 8, 8); }, "M7.5,8.5h0"},
        {"nothing from a point to itself", [](TGrOut& o) { o.Line(2, 2, 2, 2); }, ""},
        {"negative coordinates", [](TGrOut& o) { o.Line(-3, -1, 0, -1); }, "M-2.5,-0.5 -0.5,-0.5"},
        {"a polyline keeps its corners and leaves out only its end",
         [](TGrOut& o) {
             // The corner (5, 0) is the end of the first step but the start of the second, which
             // sets it, so the path keeps it whole; just the final point is cut back, from (5, 5)
             // to (5, 4).
             o.Line(0, 0, 5, 0);
             o.LineTo(5, 5);
         },
         "M0.5,0.5 5.5,0.5 5.5,4.5"},
        {"a step to the same point changes nothing",
         [](TGrOut& o) {
             // The step of length zero sets no pixel and must not end the path, or the corner at
             // (3, 0) would be lost.
             o.Line(0, 0, 3, 0);
             o.LineTo(3, 0);
             o.LineTo(3, 3);
         },
         "M0.5,0.5 3.5,0.5 3.5,2.5"},
        {"a last step of one pixel adds nothing",
         [](TGrOut& o) {
             // The second step sets one pixel, its own start at 4. The path already reaches that
             // pixel's centre once the corner is kept, so no further segment is written.
             o.Line(0, 0, 4, 0);
             o.LineTo(5, 0);
         },
         "M0.5,0.5 4.5,0.5"},
        {"dots in one pen share a path",
         [](TGrOut& o) {
             // One pixel has no length from centre to centre, so it is written as h0. SVG paints
             // such a subpath with round or square line caps, but not with butt caps.
             o.Line(1, 1, 2, 1);
             o.Line(5, 5, 6, 5);
         },
         "M1.5,1.5h0M5.5,5.5h0"},
        {"a move starts a new subpath",
         [](TGrOut& o) {
             // The second line starts where the first ended and so continues its subpath through
             // the corner (3, 0); the third starts elsewhere and needs an M of its own.
             o.Line(0, 0, 3, 0);
             o.Line(3, 0, 3, 3);
             o.Line(9, 9, 9, 7);
         },
         "M0.5,0.5 3.5,0.5 3.5,2.5M9.5,9.5 9.5,8.5"},
    };
    for (const auto& c : cases) {
        // One surface serves the whole table, so the previous drawing has to go first. The colour
        // is set afterwards, so the black expected below does not hang on what Clear does to the
        // pen.
        svg.Clear();
        svg.SetColor(1);
        c.draw(svg);
        const std::vector<Element> paths = Page().All("path");
        if (c.path.empty()) {
            EXPECT_TRUE(paths.empty()) << c.name;
            continue;
        }
        // An ASSERT, since paths[0] below must exist.
        ASSERT_EQ(paths.size(), 1u) << c.name;
        EXPECT_EQ(paths[0]["d"], c.path) << c.name;
        EXPECT_EQ(paths[0]["stroke"], "#000000") << c.name;
        EXPECT_EQ(paths[0]["stroke-width"], "1") << c.name;
        EXPECT_EQ(paths[0]["fill"], "none") << c.name;
    }
}

// A w-pixel pen stamps a w x w square from -(w - 1) / 2 around each pixel.
TEST_F(SvgSurfaceTest, AWidePenStrokesThroughTheCentreOfItsSquare) {
    // Width 2 stamps the pixels 10 and 11, which cover 10 to 12, so the stroke's centre is 11;
    // from the last position, 19, it is 20. Width 3 stamps 9 to 11 and is centred on the pixel
    // again, at 10.5. Width 0 draws like width 1.
    const struct {
        std::int32_t width;
        std::string path;
    } cases[] = {{2, "M11,11 20,11"}, {3, "M10.5,10.5 19.5,10.5"}, {0, "M10.5,10.5 19.5,10.5"}};
    for (const auto& c : cases) {
        svg.Clear();
        svg.SetPenWidth(c.width);
        svg.SetColor(1);
        svg.Line(10, 10, 20, 10);
        const std::vector<Element> paths = Page().All("path");
        ASSERT_EQ(paths.size(), 1u) << c.width;
        EXPECT_EQ(paths[0]["d"], c.path) << c.width;
        EXPECT_EQ(paths[0]["stroke-width"], std::to_string(std::max(c.width, 1))) << c.width;
    }
}

TEST_F(SvgSurfaceTest, PensSplitPathsAndTextsKeepTheirPlaceInThePaintingOrder) {
    svg.SetColor(1);
    svg.Line(0, 0, 10, 0);
    svg.SetColor(3);
    svg.Line(0, 1, 10, 1);
    // Setting the colour it already has does not split the path, so the lines at y 1 and y 2 share
    // one.
    svg.SetColor(3);
    svg.Line(0, 2, 10, 2);
    // A text has to close the current path: its opaque cell covers earlier lines and lies under
    // later ones. The next line therefore gets a new path although the pen is unchanged.
    svg.TextOut(0, 0, -1, "over");
    svg.Line(0, 3, 10, 3);

    std::vector<std::string> order;
    // The loop binds to a member of the temporary document, which keeps the whole document alive
    // until the loop ends. A function returning a reference into it would not reliably do so.
    for (const Element& e : Page().elements) {
        std::string entry = e.name;
        if (e.name == "path") entry.append(" ").append(e["stroke"]);
        order.push_back(entry);
    }
    const std::vector<std::string> expected = {"svg",  "rect", "path #000000", "path #ff0000",
                                               "rect", "text", "path #ff0000"};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(Page().All("path")[1]["d"], "M0.5,1.5 9.5,1.5M0.5,2.5 9.5,2.5");
}

TEST_F(SvgSurfaceTest, TextStandsOnAnOpaqueCellWithItsBaselineAtTheAscent) {
    svg.SetColor(5);
    // Colour -1 stands for the pen's current colour, here 5, which comes out as #008000; the next
    // text names a colour of its own.
    svg.TextOut(30, 40, -1, "green");
    svg.TextOut(30, 60, 1, "black");
    svg.TextOut(30, 80, -1, "");  // nothing to see
    svg.LineTo(40, 80);           // from where the text left the pen

    const Document doc = Page();
    const std::vector<Element> rects = doc.All("rect");
    const std::vector<Element> texts = doc.All("text");
    // The background and one cell for each of the two visible texts; the empty text adds neither a
    // cell nor a text element.
    ASSERT_EQ(rects.size(), 3u);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(rects[0]["width"], "601");
    EXPECT_EQ(rects[0]["height"], "305");
    EXPECT_EQ(rects[0]["fill"], "#ffffff");
    const struct {
        std::string x, y, baseline, width, colour, text;
    } expected[] = {{"30", "40", "50", "30", "#008000", "green"},
                    {"30", "60", "70", "30", "#000000", "black"}};
    for (std::size_t i = 0; i < 2; ++i) {
        // Index 0 is the background, so the cells start at 1.
        const Element& cell = rects[i + 1];
        const Element& text = texts[i];
        EXPECT_EQ(cell["x"], expected[i].x);
        EXPECT_EQ(cell["y"], expected[i].y);
        EXPECT_EQ(cell["width"], expected[i].width);
        EXPECT_EQ(cell["height"], "13");
        EXPECT_EQ(cell["fill"], "#ffffff");
        EXPECT_EQ(text["x"], expected[i].x);
        EXPECT_EQ(text["y"], expected[i].baseline);
        EXPECT_EQ(text["fill"], expected[i].colour);
        EXPECT_EQ(text["font-family"], "Test Sans");
        EXPECT_EQ(text["font-size"], "11px");
        EXPECT_EQ(text.text, expected[i].text);
    }
    const std::vector<Element> paths = doc.All("path");
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0]["d"], "M30.5,80.5 39.5,80.5");
}

TEST_F(SvgSurfaceTest, TextsAreEscapedAndReadBackWhole) {
    // What XML cannot carry reads back as U+FFFD, the bytes EF BF BD, and a malformed or
    // disallowed sequence gives one for each of its bytes: two for the overlong form, three for
    // the surrogate. The return character needs a character reference in the document, since an
    // XML reader turns a bare one into a newline.
    const struct {
        std::string text;
        std::string read;  // as an XML reader gives it back, in UTF-8
    } cases[] = {
        {"a<b & c>d", "a<b & c>d"},
        {"\"quoted\" 'too'", "\"quoted\" 'too'"},
        {"]]>", "]]>"},
        {"  two  spaces  ", "  two  spaces  "},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\xBC", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\xBC"},
        {"tab\tline\nreturn\r", "tab\tline\nreturn\r"},
        {"bell\x07", "bell\xEF\xBF\xBD"},
        {"broken \xC3", "broken \xEF\xBF\xBD"},
        {"stray \x80 byte", "stray \xEF\xBF\xBD byte"},
        {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"not a character \xEF\xBF\xBF", "not a character \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        svg.Clear();
        svg.TextOut(0, 0, 1, c.text);
        const Document doc = Parse(svg.Svg());
        ASSERT_EQ(doc.error, "") << c.read;
        const std::vector<Element> texts = doc.All("text");
        ASSERT_EQ(texts.size(), 1u) << c.read;
        EXPECT_EQ(texts[0].text, c.read);
    }
}

TEST_F(SvgSurfaceTest, AFontFamilyIsEscapedToo) {
    // The family goes into an attribute, where a bare quote would end the value, so quotes matter
    // here as well as & and <.
    TSvgGrOut quoted{&measure, {"\"Odd\" & <Co>", 11, 10}};
    quoted.TextOut(0, 0, 1, "x");
    const Document doc = Parse(quoted.Svg());
    ASSERT_EQ(doc.error, "");
    EXPECT_EQ(doc.All("text")[0]["font-family"], "\"Odd\" & <Co>");
}

TEST_F(SvgSurfaceTest, ClearLeavesOnlyTheBackground) {
    svg.SetColor(3);
    svg.Line(0, 0, 10, 10);
    svg.TextOut(0, 0, -1, "gone");
    svg.MoveTo(0, 0);
    // Leaves a line under way when Clear is called; written out later, it would show up as a third
    // element.
    svg.LineTo(5, 0);
    svg.Clear();
    const Document doc = Page();
    ASSERT_EQ(doc.elements.size(), 2u);
    EXPECT_EQ(doc.elements[1].name, "rect");
}

TEST_F(SvgSurfaceTest, IsAWellFormedPageOfTheMeasuringSurfacesSize) {
    // Set before the page is built on this surface: the page has to format values with the same
    // separator, so 0.5 becomes "0,5".
    measure.SetDecimalSeparator(',');
    TSvgGrOut page{&measure, TestFont};
    EXPECT_EQ(page.Width(), 601);
    EXPECT_EQ(page.Height(), 305);
    EXPECT_EQ(page.TextWidth("abc"), 18);
    EXPECT_EQ(page.TextHeight("abc"), 13);
    EXPECT_EQ(page.FormatValue(0.5), "0,5");

    const std::string text = page.Svg();
    // Checked on the raw text, because the parsed document does not keep the XML declaration.
    EXPECT_TRUE(text.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
    const Document doc = Parse(text);
    ASSERT_EQ(doc.error, "");
    EXPECT_EQ(doc.rootNamespace, "http://www.w3.org/2000/svg");
    ASSERT_FALSE(doc.elements.empty());
    const Element& root = doc.elements[0];
    EXPECT_EQ(root.name, "svg");
    EXPECT_EQ(root["width"], "601");
    EXPECT_EQ(root["height"], "305");
    EXPECT_EQ(root["viewBox"], "0 0 601 305");
    // Asks the renderer for edges without antialiasing, which the comparisons of exact colours
    // further down count on.
    EXPECT_EQ(root["shape-rendering"], "crispEdges");
}

// The chart on a bitmap and on a tee of two bitmaps: all three alike.
TEST(TeeSurfaceTest, BothSurfacesGetTheSamePictureAsOneAlone) {
    platform::Image alone(601, 305), first(601, 305), second(601, 305);
    TImageGrOut aloneOut(&alone), firstOut(&first), secondOut(&second);
    TTeeGrOut tee(&firstOut, &secondOut);
    for (TGrOut* out : {static_cast<TGrOut*>(&aloneOut), static_cast<TGrOut*>(&tee)}) {
        // For the tee, the width has to reach both surfaces if their pictures are to match the
        // single one.
        out->SetPenWidth(3);
        const std::unique_ptr<TGrData> chart = MakeDaisyChart(out);
        // The model is given a plain pointer to the chart, so it is declared after the chart and
        // destroyed before it.
        TDaisyWld world(chart.get());
        TextInputs inputs("3", "0.7", "0.1");
        CalculateRequest(inputs, *chart, world);
    }
    EXPECT_EQ(tee.Width(), 601);
    EXPECT_EQ(tee.TextWidth("DaisyWorld"), aloneOut.TextWidth("DaisyWorld"));
    EXPECT_TRUE(first.Picture() == alone.Picture());
    EXPECT_TRUE(second.Picture() == alone.Picture());
}

// The bitmap's texts as drawn, with the colour each was drawn in.
class RecordingOut : public TImageGrOut {
public:
    struct Text {
        std::int32_t x, y, width, height;
        platform::TColor colour;
        std::string text;
    };
    using TImageGrOut::TImageGrOut;

    void Clear() override {
        // Keeps the list in step with the bitmap: texts wiped from the picture must not be
        // expected in the SVG.
        texts.clear();
        TImageGrOut::Clear();
    }
    void TextOut(std::int32_t x, std::int32_t y, std::int32_t colour,
                 const std::string& text) override {
        // Drawn first, because FontColor is read afterwards and then holds the colour this text
        // was drawn in, even when the argument was -1.
        TImageGrOut::TextOut(x, y, colour, text);
        texts.push_back({x, y, TextWidth(text), TextHeight(text), FontColor, text});
    }
    std::vector<Text> texts;
};

// The bitmap without its glyphs: lines and the texts' blank cells.
class LinesOut : public TImageGrOut {
public:
    using TImageGrOut::TImageGrOut;
    void TextOut(std::int32_t x, std::int32_t y, std::int32_t, const std::string& text) override {
        // Colour 0 makes the glyphs vanish into their cell. The call is still needed, since the
        // cell blanks the lines beneath it just as in the full picture.
        TImageGrOut::TextOut(x, y, 0, text);
    }
};

// The bitmap with its texts only.
class TextsOut : public TImageGrOut {
public:
    using TImageGrOut::TImageGrOut;
    // The pen still moves, so a later call that starts from its position finds it where a drawn
    // line would have left it.
    void LineTo(std::int32_t x, std::int32_t y) override { MoveTo(x, y); }
};

// Every pixel each pen colour's lines set, whatever is drawn over them later.
class CoverageOut : public TGrOut {
public:
    void Clear() override { layers.clear(); }
    std::int32_t TextHeight(const std::string&) override { return 0; }
    std::int32_t TextWidth(const std::string&) override { return 0; }
    std::int32_t Width() override { return ChartWidth; }
    std::int32_t Height() override { return ChartHeight; }
    void MoveTo(std::int32_t x, std::int32_t y) override { pen = QPoint(x, y); }
    void LineTo(std::int32_t x, std::int32_t y) override {
        // One image for each pen colour, made when that colour is first used. The key is the
        // opaque colour value that At() also gives, so NearLine can look up a rendered pixel's
        // colour directly.
        std::unique_ptr<platform::Image>& layer = layers[platform::ToQRgb(PenColor) | 0xFF000000u];
        if (!layer) layer = std::make_unique<platform::Image>(ChartWidth, ChartHeight);
        platform::Canvas& canvas = layer->GetCanvas();
        canvas.Pen.Color = PenColor;
        // Needed before every segment: each layer's canvas has a pen position of its own, which
        // lines in another colour have not moved.
        canvas.MoveTo(pen.x(), pen.y());
        canvas.LineTo(x, y);
        pen = QPoint(x, y);
    }
    void TextOut(std::int32_t, std::int32_t, std::int32_t, const std::string&) override {}

    // Whether lines of this colour set a pixel within one pixel of (x, y).
    bool NearLine(int x, int y, QRgb colour) const;

private:
    std::map<QRgb, std::unique_ptr<platform::Image>> layers;
    QPoint pen;
};

// The numbers are texts because they go through TextInputs, as a request's inputs do. Plain
// pointers and a bool let a case be constexpr.
struct ChartCase {
    const char* name;
    const char* species;
    const char* white;
    const char* black;
    bool heatThenCool;
};

constexpr ChartCase DefaultChart{"DefaultChart", "2", "0.8", "0.2", false};

// One request drawn on the bitmap, its SVG, and two partial bitmaps.
struct ChartRun {
    // The chart and the model end with the constructor. What the tests read afterwards is what the
    // surfaces have gathered by then.
    explicit ChartRun(const ChartCase& c) {
        const std::unique_ptr<TGrData> chart = MakeDaisyChart(&all);
        TDaisyWld world(chart.get());
        TextInputs inputs(c.species, c.white, c.black, c.heatThenCool);
        CalculateRequest(inputs, *chart, world);
    }

    // The order of these members matters: images come before the surfaces that draw on them, and
    // surfaces before the tees that join them, since each is given the addresses of earlier ones.
    // Those addresses also tie a run to its place, so tests keep it as a local and pass it by
    // reference.
    platform::Image picture{ChartWidth, ChartHeight};
    platform::Image lines{ChartWidth, ChartHeight};
    platform::Image textsOnly{ChartWidth, ChartHeight};
    RecordingOut pictureOut{&picture};
    LinesOut linesOut{&lines};
    TextsOut textsOut{&textsOnly};
    TSvgGrOut svg{&pictureOut, platform::SvgChartFont()};
    TTeeGrOut bitmapAndSvg{&pictureOut, &svg};
    CoverageOut coverage;
    TTeeGrOut textsAndCoverage{&textsOut, &coverage};
    TTeeGrOut parts{&linesOut, &textsAndCoverage};
    // One call on this tee reaches five surfaces: the recorded bitmap, the SVG, the lines, the
    // texts and the coverage.
    TTeeGrOut all{&bitmapAndSvg, &parts};
};

// The document as librsvg draws it at 1:1.
QImage Render(const std::string& svg, std::string& problem) {
    return RenderSvg(svg, 601, 305, problem);
}

// The document without its lines.
std::string TextsOnly(const std::string& svg) {
    std::istringstream in(svg);
    std::string kept;
    // Relies on each path element filling a line of its own; one broken over several lines would
    // leave its tail behind.
    for (std::string line; std::getline(in, line);)
        if (!line.starts_with("<path ")) kept += line + '\n';
    return kept;
}

constexpr QRgb White = 0xFFFFFFFFu;

QRgb At(const QImage& image, int x, int y) {
    // Alpha is forced to opaque, so two pixels compare by their red, green and blue alone and
    // match constants such as White.
    return image.pixel(x, y) | 0xFF000000u;
}

// Whether colour stands within one pixel of (x, y).
bool Near(const QImage& image, int x, int y, QRgb colour) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            // At the border part of the 3 x 3 block lies outside the image, where pixel() has no
            // valid answer.
            if (image.rect().contains(nx, ny) && At(image, nx, ny) == colour) return true;
        }
    return false;
}

bool CoverageOut::NearLine(int x, int y, QRgb colour) const {
    const auto it = layers.find(colour);
    // A colour that no line was drawn in has no layer and so is near nothing; a blended shade in
    // the rendering fails that way too.
    return it != layers.end() && Near(it->second->Picture(), x, y, colour);
}

std::string Where(int x, int y) {
    std::string where = "(";
    where += std::to_string(x);
    where += ", ";
    where += std::to_string(y);
    where += ')';
    return where;
}

// The texts' cells with the pixel around them that antialiased glyphs may
// reach.
std::vector<QRect> TextAreas(const ChartRun& run) {
    std::vector<QRect> areas;
    // An empty text is left out, because widening its zero width would still give an area two
    // pixels wide that excuses stray ink. A text at x 30 that is 30 wide gives the columns 29 to
    // 60.
    for (const RecordingOut::Text& t : run.pictureOut.texts)
        if (t.width > 0) areas.push_back(QRect(t.x, t.y, t.width, t.height).adjusted(-1, -1, 1, 1));
    return areas;
}

class SvgChartTest : public testing::TestWithParam<ChartCase> {};

// GoogleTest finds this function through the argument's namespace and prints a case by its name
// instead of its bytes.
void PrintTo(const ChartCase& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(SvgChartTest, TextsStandOnTheBitmapsCells) {
    ChartRun run(GetParam());
    const Document doc = Parse(run.svg.Svg());
    ASSERT_EQ(doc.error, "");

    // Each text that shows, in order, as a cell and a text element.
    std::vector<RecordingOut::Text> expected;
    // The bitmap surface records empty texts too, but the SVG has no element for them; without
    // this step the indexes below would not line up.
    for (const RecordingOut::Text& t : run.pictureOut.texts)
        if (!t.text.empty()) expected.push_back(t);
    const std::vector<Element> rects = doc.All("rect");
    const std::vector<Element> texts = doc.All("text");
    ASSERT_EQ(texts.size(), expected.size());
    ASSERT_EQ(rects.size(), expected.size() + 1);  // and the background
    const std::int32_t ascent = platform::SvgChartFont().Ascent;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const RecordingOut::Text& e = expected[i];
        const Element& cell = rects[i + 1];
        const Element& text = texts[i];
        SCOPED_TRACE(e.text);
        EXPECT_EQ(text.text, e.text);
        EXPECT_EQ(cell["x"], std::to_string(e.x));
        EXPECT_EQ(cell["y"], std::to_string(e.y));
        EXPECT_EQ(cell["width"], std::to_string(e.width));
        EXPECT_EQ(cell["height"], std::to_string(e.height));
        EXPECT_EQ(cell["fill"], "#ffffff");
        EXPECT_EQ(text["x"], std::to_string(e.x));
        EXPECT_EQ(text["y"], std::to_string(e.y + ascent));
        // name() gives #rrggbb in lower case without the alpha, the form the document uses.
        const QColor colour(platform::ToQRgb(e.colour));
        EXPECT_EQ(text["fill"], colour.name().toStdString());
        EXPECT_EQ(text["font-size"], "11px");
        EXPECT_TRUE(text["font-family"].starts_with("DejaVu Sans")) << text["font-family"];
    }
}

TEST_P(SvgChartTest, RenderingSetsEveryPixelOfTheBitmapsLines) {
    ChartRun run(GetParam());
    std::string problem;
    const QImage rendered = Render(run.svg.Svg(), problem);
    ASSERT_FALSE(rendered.isNull()) << problem;
    ASSERT_EQ(rendered.size(), QSize(601, 305));

    const QImage& lines = run.lines.Picture();
    const QImage& picture = run.picture.Picture();
    int linePixels = 0, exact = 0;
    // The first pass goes from the bitmap to the rendering: each line pixel must be there in its
    // colour, at the same place or one pixel away.
    for (int y = 0; y < 305; ++y) {
        for (int x = 0; x < 601; ++x) {
            const QRgb line = At(lines, x, y);
            if (line == White) continue;
            ++linePixels;
            // A glyph over a line would hide that pixel in the full picture and in the rendering,
            // so the comparison below needs a chart in which this does not happen.
            ASSERT_EQ(At(picture, x, y), line) << "a glyph over a line at " << Where(x, y);
            if (At(rendered, x, y) == line) {
                ++exact;
                continue;
            }
            ASSERT_TRUE(Near(rendered, x, y, line))
                << "the rendering lacks the line pixel at " << Where(x, y);
        }
    }
    // Strokes may be a pixel wider than the bitmap's lines, never elsewhere.
    const std::vector<QRect> areas = TextAreas(run);
    // The second pass goes the other way, from the rendering to the lines, and finds strokes that
    // should not be there. The first pass alone would accept a rendering with extra lines.
    for (int y = 0; y < 305; ++y) {
        for (int x = 0; x < 601; ++x) {
            const QRgb colour = At(rendered, x, y);
            if (colour == White || At(run.textsOnly.Picture(), x, y) != White) continue;
            bool nearText = false;
            for (const QRect& area : areas) nearText = nearText || area.contains(x, y);
            if (nearText) continue;  // glyphs, checked below
            // Uses the coverage and not the lines bitmap: where one line is painted over another,
            // the lower one has lost its pixels in the bitmap but may still show beside the upper
            // one in the rendering.
            ASSERT_TRUE(run.coverage.NearLine(x, y, colour))
                << "the rendering strays from the lines at " << Where(x, y);
        }
    }
    RecordProperty("line_pixels", linePixels);
    RecordProperty("exact_pixels", exact);
    // Only the renderer's own ties, where the line passes midway between two
    // pixel centres, may fall to the neighbour; a stroke off the centres
    // would move far more.
    EXPECT_GE(exact * 50, linePixels * 49) << exact << " of " << linePixels;
}

TEST_P(SvgChartTest, RenderedTextsStayInTheirCells) {
    ChartRun run(GetParam());
    std::string problem;
    // With the paths taken out, whatever is not white in the rendering belongs to a glyph, since
    // the background and the cells are white.
    const QImage rendered = Render(TextsOnly(run.svg.Svg()), problem);
    ASSERT_FALSE(rendered.isNull()) << problem;

    const QImage& texts = run.textsOnly.Picture();
    const std::vector<QRect> areas = TextAreas(run);
    for (int y = 0; y < 305; ++y) {
        for (int x = 0; x < 601; ++x) {
            if (At(rendered, x, y) == White) continue;
            bool nearText = false;
            for (const QRect& area : areas) nearText = nearText || area.contains(x, y);
            ASSERT_TRUE(nearText) << "ink away from every cell at " << Where(x, y);
        }
    }
    // In its cell each text's ink starts where the bitmap's does, to a pixel;
    // the renderer's glyphs may be a little wider.
    for (const RecordingOut::Text& t : run.pictureOut.texts) {
        if (t.text.empty()) continue;
        // Both start as null rectangles. Uniting a null rectangle with another gives the other, so
        // the first inked pixel sets the box and later ones widen it.
        QRect bitmapInk, renderedInk;
        for (int y = t.y; y < t.y + t.height; ++y) {
            for (int x = t.x; x < t.x + t.width; ++x) {
                // A cell may reach past the picture's edge, and pixels may be read only inside it.
                if (!texts.rect().contains(x, y)) continue;
                if (At(texts, x, y) != White) bitmapInk |= QRect(x, y, 1, 1);
                if (At(rendered, x, y) != White) renderedInk |= QRect(x, y, 1, 1);
            }
        }
        SCOPED_TRACE(t.text);
        // A null box means the text did not show at all; its edges would be default values, and
        // the comparisons below would mean nothing.
        ASSERT_FALSE(renderedInk.isNull());
        EXPECT_LE(std::abs(bitmapInk.left() - renderedInk.left()), 1);
        EXPECT_LE(std::abs(bitmapInk.top() - renderedInk.top()), 1);
        EXPECT_LE(std::abs(bitmapInk.bottom() - renderedInk.bottom()), 1);
    }
}

// Runs the three parameterised tests above on both charts. The case's name becomes part of the
// test's name, so it has to be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Charts, SvgChartTest,
    testing::Values(DefaultChart, ChartCase{"TenSpeciesHeatThenCool", "10", "0.8", "0.2", true}),
    [](const testing::TestParamInfo<ChartCase>& info) { return std::string(info.param.name); });

TEST(SvgGoldenTest, DefaultChartMatchesTheGoldenSvg) {
    ChartRun run(DefaultChart);
    const std::string svg = run.svg.Svg();
    const QString golden = QStringLiteral(DAISY_GOLDEN_DIR "/default_chart.svg");
    QFile file(golden);
    // It is enough that the variable is set, even to an empty value. The file is then rewritten,
    // and the test reports itself as skipped, so an update does not count as a passed comparison.
    if (qEnvironmentVariableIsSet("DAISY_UPDATE_GOLDEN")) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // write() returns the number of bytes taken, so a short write fails here instead of
        // leaving a cut-off file unnoticed.
        ASSERT_EQ(file.write(svg.data(), qint64(svg.size())), qint64(svg.size()));
        GTEST_SKIP() << "wrote " << golden.toStdString();
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing " << golden.toStdString();
    // Compares byte for byte, since the file is opened without text translation. EXPECT_TRUE on
    // the comparison keeps a failure from printing both documents in full.
    EXPECT_TRUE(file.readAll().toStdString() == svg)
        << "the SVG differs from " << golden.toStdString()
        << "; if the change is intended, run the test with DAISY_UPDATE_GOLDEN=1";
}

}  // namespace
