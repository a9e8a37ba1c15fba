// The window at the device pixel ratio the process runs at: CTest runs this
// file at QT_SCALE_FACTOR 1, 1.5 and 2.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "application.h"
#include "calculaterequest.h"
#include "canvas.h"
#include "charttip.h"
#include "daisychart.h"
#include "image.h"
#include "labelfit.h"
#include "tdaisywld.h"
#include "textinputs.h"
#include "tform1.h"
#include "tgrdata.h"
#include "timagegrout.h"
#include "tscale.h"
#include "world.h"

namespace {

// The default request drawn on a chart and world of its own at a scale.
struct Reference {
    // The body runs after the members below are built, so the request finds a chart and world that
    // already draw on the image at this scale.
    explicit Reference(double scale) : image(ChartWidth, ChartHeight, scale) {
        TextInputs inputs("2", "0.8", "0.2");
        CalculateRequest(inputs, *chart, world);
    }
    QImage Picture() { return Pixels(image.Picture()); }
    // Pixels only: two bitmaps are the same picture whatever ratio they carry.
    static QImage Pixels(const QImage& picture) {
        // One common format keeps a difference in storage from counting as a difference in pixels.
        // Changing the ratio detaches the copy, so the caller's picture keeps its own.
        QImage copy = picture.convertToFormat(QImage::Format_RGB32);
        copy.setDevicePixelRatio(1);
        return copy;
    }

    // The order of these members matters: the surface takes the image's address, the chart the
    // surface's and the world the chart's.
    platform::Image image;
    TImageGrOut surface{&image};
    std::unique_ptr<TGrData> chart = MakeDaisyChart(&surface);
    TDaisyWld world{chart.get()};
};

QSize DeviceSize(double ratio) {
    // Halves round away from zero: a side of 601 at ratio 1.5 is 901.5 and becomes 902.
    return {int(std::lround(ChartWidth * ratio)), int(std::lround(ChartHeight * ratio))};
}

class HighDpiTest : public testing::Test {
protected:
    void SetUp() override {
        // Set before the form is made, so that an error shown during its construction is counted
        // too.
        platform::SetErrorDisplay([this](const std::string&, const std::string&) { ++errors; });
        form = std::make_unique<TForm1>();
        ratio = form->Image1.devicePixelRatioF();
    }
    void TearDown() override {
        // The world is freed while the form still exists. The error display stays installed until
        // both are gone, so errors from either step count, and it is cleared before the fixture it
        // captured is destroyed.
        FreeWorld();
        form.reset();
        platform::SetErrorDisplay({});
        EXPECT_EQ(errors, 0);
    }
    void Show() {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    QImage Chart() { return Reference::Pixels(form->Image1.GetImage().Picture()); }

    std::unique_ptr<TForm1> form;
    double ratio = 1;
    int errors = 0;
};

TEST_F(HighDpiTest, TheChartIsDrawnNativelyInDevicePixels) {
    EXPECT_EQ(ratio, qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                         ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                         : 1.0);
    const QImage& bitmap = form->Image1.GetImage().Picture();
    EXPECT_EQ(bitmap.size(), DeviceSize(ratio));
    EXPECT_EQ(bitmap.devicePixelRatio(), ratio);
    // The widget keeps its size in layout pixels at every ratio; only the bitmap behind it grows.
    EXPECT_EQ(form->Image1.size(), QSize(ChartWidth, ChartHeight));

    Reference reference(ratio);
    EXPECT_TRUE(Chart() == reference.Picture());
    const QFont font = platform::ChartFont(ratio);
    // At ratio 1.5 the font is 16.5 pixels, rounded to 17; at 2 it is 22.
    EXPECT_EQ(font.pixelSize(), int(std::lround(11 * ratio)));
    EXPECT_EQ(reference.surface.TextHeight("T"), QFontMetrics(font).height());

    // The axes stay one device pixel wide: the Y axis is a full column (the
    // curves start on it) with only the curves' pixels beside it.
    TScale& sx = *reference.chart->GetScale(1);
    TScale& sy = *reference.chart->GetScale(2);
    const int ax = sx.ToPixel(sx.AxisValue());
    const QImage picture = reference.Picture();
    int axis = 0;
    int beside = 0;
    // Pixel rows grow downwards, so the scale's high end has the smaller y. Starting one below it
    // and including the low end visits exactly GetPixLo() - GetPixHi() rows, the count a full axis
    // column must reach. An axis two pixels wide would make beside nearly as large.
    for (int y = sy.GetPixHi() + 1; y <= sy.GetPixLo(); ++y) {
        axis += picture.pixel(ax, y) != qRgb(255, 255, 255);
        beside += picture.pixel(ax + 1, y) == qRgb(0, 0, 0);
    }
    EXPECT_EQ(axis, sy.GetPixLo() - sy.GetPixHi());
    EXPECT_LT(beside, 3);

    // At ratio 1 the stretched picture is the chart itself. At other ratios the fast
    // transformation only repeats or drops pixels, so equality would mean the chart was enlarged
    // instead of drawn at its size.
    if (ratio != 1) {
        const QImage doubled = Reference(1).Picture().scaled(
            DeviceSize(ratio), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        EXPECT_FALSE(Chart() == doubled) << "the chart of ratio 1 blown up";
    }
}

TEST_F(HighDpiTest, TheScreenShowsTheBitmapPixelForPixel) {
    Show();
    const QImage view = Reference::Pixels(form->Image1.grab().toImage());
    EXPECT_EQ(view.size(), DeviceSize(ratio));
    EXPECT_TRUE(view == Chart()) << "the image view resampled the bitmap";

    // And where the window puts it, 8 layout pixels in.
    const QImage window = Reference::Pixels(form->grab().toImage());
    // At ratio 1.5 the 8 layout pixels are 12 device pixels.
    const int at = int(std::lround(8 * ratio));
    EXPECT_TRUE(window.copy(QRect(QPoint(at, at), DeviceSize(ratio))) == Chart());
}

TEST_F(HighDpiTest, ANewRatioRedrawsThePictureWithoutRecalculating) {
    Show();
    // Boxes changed without a request: a recalculation would show them.
    form->Edit1.setText("5");
    form->Edit2.setText("0.6");
    const std::array<std::string, 3> kept = {"2", "0.8", "0.2"};
    for (const double other : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        form->Image1.GetImage().SetScale(other);
        // The screen does not really change here, so the signal is emitted by hand once the bitmap
        // has its new scale.
        emit form->Image1.Rescaled();
        EXPECT_EQ(form->Image1.GetImage().Picture().size(), DeviceSize(other)) << other;
        // The reference is calculated from 2, 0.8 and 0.2, so a redraw that read the edited boxes
        // would differ from it.
        EXPECT_TRUE(Chart() == Reference(other).Picture()) << other;
        EXPECT_EQ(World->GetNumSpecies(), 2) << other;
    }
    // Painting brings the bitmap back to the screen's ratio.
    const QImage view = Reference::Pixels(form->Image1.grab().toImage());
    // The loop left the scale at 3; the grab above painted the widget, so it must come before this
    // check.
    EXPECT_EQ(form->Image1.GetImage().Scale(), ratio);
    EXPECT_TRUE(Chart() == Reference(ratio).Picture());
    EXPECT_TRUE(view == Chart());
    EXPECT_EQ(form->Edit1.text(), "5");
    EXPECT_EQ(form->Image1.accessibleDescription(),
              "2 Species of Daisy between albedos 0.8 and 0.2");
}

TEST_F(HighDpiTest, ToClipBrdCopiesTheBitmapAtItsDeviceSize) {
    Show();
    QTest::mouseClick(&form->Button3, Qt::LeftButton);
    const QImage copied = Reference::Pixels(QGuiApplication::clipboard()->image());
    EXPECT_EQ(copied.size(), DeviceSize(ratio));
    EXPECT_TRUE(copied == Chart());
}

// daisyworld-export --scale writes the window's own bitmap at that ratio, on
// any screen or none.
TEST_F(HighDpiTest, TheExportToolWritesTheWindowsBitmapAtTheSameScale) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("chart.png");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child process must take its ratio from --scale alone, not from the factor this test runs
    // at.
    environment.remove("QT_SCALE_FACTOR");
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(DAISY_EXPORT),
                  {"--quiet", "--scale", QString::number(ratio), "--png", path});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QByteArray shown;
    QBuffer buffer(&shown);
    buffer.open(QIODevice::WriteOnly);
    // Encoding the window's bitmap with Qt's PNG writer in memory gives bytes to compare with the
    // file, so anything stored beside the pixels has to match too.
    ASSERT_TRUE(form->Image1.GetImage().Picture().save(&buffer, "PNG"));
    EXPECT_TRUE(written == shown) << "the PNG is not byte for byte the window's bitmap";
    const QImage read = QImage::fromData(written, "PNG");
    EXPECT_EQ(read.size(), DeviceSize(ratio));
    EXPECT_TRUE(Reference::Pixels(read) == Chart());
}

// A point's tooltip reads the same at every ratio.
TEST_F(HighDpiTest, TheTooltipNamesThePointUnderThePointer) {
    Show();
    Reference here(ratio);
    // The chart at ratio 1 supplies the expected text, the one at the process's ratio the place to
    // point at.
    Reference flat(1);
    const TXYArray& series = *here.chart->GetSeries(1);
    const TXYArray& flatSeries = *flat.chart->GetSeries(1);
    const int middle = ChartHeight / 2;
    for (const int point : {2, 10, 50, 66, 100}) {
        std::int32_t px = 0;
        std::int32_t py = 0;
        series.GetPixel(point, px, py);
        std::int32_t fx = 0;
        // Only the x is wanted here; py is overwritten and not used again.
        flatSeries.GetPixel(point, fx, py);
        const std::string expected = ChartTip(*flat.chart, flat.surface, fx, middle);
        // The line break ends the number, so a tip for point 100 does not pass for point 10.
        ASSERT_EQ(expected.rfind("Point " + std::to_string(point) + "\n", 0), 0u) << expected;

        // The layout pixel over the point; at the plot's right end, the one
        // before it if its middle lies past the end.
        int x = int(std::floor(px / ratio));
        // With ratio 2 and the plot ending at device pixel 100, the last point gives x 50, whose
        // middle is 101 and past the end; x 49 has its middle at 99.
        if (std::floor((x + 0.5) * ratio) > here.chart->GetScale(1)->GetPixHi()) --x;
        const QPoint at(x, middle);
        QToolTip::hideText();
        // The previous point's tip has to be gone, or the visibility check below could pass on it.
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        QHelpEvent help(QEvent::ToolTip, at, form->Image1.mapToGlobal(at));
        // sendEvent returns after the event is handled, so the tip can be checked at once.
        QCoreApplication::sendEvent(&form->Image1, &help);
        ASSERT_TRUE(QToolTip::isVisible()) << point;
        EXPECT_EQ(QToolTip::text().toStdString(), expected) << point;
    }
}

TEST_F(HighDpiTest, LabelsFitTheirStoredWidths) {
    // The same label check is repeated in each CTest run, since font metrics can round differently
    // at 1, 1.5 and 2.
    ExpectLabelsFitTheirStoredWidths(*form);
}

}  // namespace
