// The chart's widgets: painting into their images, the XOR cursor, the mouse and the pointer files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "chart/Chart.h"
#include "chart/ChartView.h"
#include "config/ChannelTable.h"
#include "support/TestProgram.h"
#include "support/Unblocker.h"

namespace vx::test {
namespace {

struct ViewProgram : TestProgram {
    ViewProgram() : chart(program, nullptr), strip(program, nullptr, ChartSurface::ZoomStrip) {
        Program& p = program;
        ConnectChartControls(p);
        for (int k = 1; k <= 13; ++k)
            ParseChannelLine(p.config, k, DefaultChannelLine(k));
        p.chart.TimeBaseSamples = 1000;
        p.chart.ViewEnd = 100;
        p.main.OptionChOscillo[1].setValue(true);
        chart.resize(300, 200);
        strip.resize(300, 16);
        chart.show();
        strip.show();
        QApplication::processEvents();
    }
    void record(long n) {
        for (long k = 0; k < n; ++k) {
            program.link.live.LiveRichness = static_cast<int>((k * 37) % 1800);
            ++program.chart.SampleCount;
            AddSample(program);
        }
    }
    ChartView chart;
    ChartView strip;
};

int CountColour(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

TEST(ChartView, PaintsTheChartIntoItsImage) {
    ViewProgram t;
    t.record(80);
    RedrawChart(t.program);
    const QImage& image = t.chart.canvas().image();
    EXPECT_EQ(image.width(), 300);
    EXPECT_EQ(image.height(), 200);
    EXPECT_GT(CountColour(image, qRgb(255, 255, 255)), 100);    // the richness trace, white
    EXPECT_GT(CountColour(image, qRgb(0x40, 0x40, 0x40)), 100); // the dotted grid
    const QImage& strip = t.strip.canvas().image();
    EXPECT_GT(CountColour(strip, qRgb(0x0F, 0x0F, 0x0F)), 0); // the zoom band
}

TEST(ChartView, XorCursorDrawnTwiceRestoresTheImage) {
    ViewProgram t;
    t.record(80);
    RedrawChart(t.program);
    const QImage before = t.chart.canvas().image().copy();
    for (long pos : {0L, 37L, 99L}) {
        long at = pos;
        DrawCursor(t.program, at);
        EXPECT_NE(t.chart.canvas().image(), before) << pos;
        DrawCursor(t.program, at);
        EXPECT_EQ(t.chart.canvas().image(), before) << pos;
    }
    long outside = 250; // beyond the view: clipped away
    DrawCursor(t.program, outside);
    EXPECT_EQ(t.chart.canvas().image(), before);
}

TEST(ChartView, MouseReachesTheChartAndPointerFallsBack) {
    ViewProgram t;
    t.program.shared.AppPath = "/nonexistent-vexilo-folder";
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(150, 50), QPointF(150, 50), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&t.chart, &press);
    EXPECT_EQ(t.program.chart.ZoomStart, 50);
    EXPECT_EQ(t.chart.cursor().shape(), Qt::SizeHorCursor);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(240, 50), QPointF(240, 50), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&t.chart, &release);
    EXPECT_EQ(t.program.chart.ViewStart, 50);
    EXPECT_EQ(t.program.chart.ViewEnd, 80);
    EXPECT_EQ(t.chart.cursor().shape(), Qt::ArrowCursor);
}

TEST(ChartView, CursorFileWithItsHotSpot) {
    // An icon file turned into a cursor file: type 2 and a hot spot at (5, 7).
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // Qt's icon plugin ships with its base GUI package, which the build installs.
    ASSERT_TRUE(icon.save(&buffer, "ICO")) << "Qt's ICO image plugin is missing";
    data[2] = 2;
    data[10] = 5;
    data[12] = 7;
    QTemporaryDir dir;
    const std::string path = dir.filePath("hmove.cur").toStdString();
    std::ofstream(path, std::ios::binary).write(data.constData(), data.size());
    std::optional<QCursor> cursor = LoadCursorFile(path);
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->hotSpot(), QPoint(5, 7));
    EXPECT_FALSE(LoadCursorFile(dir.filePath("MyZoom.cur").toStdString()));
    std::ofstream(dir.filePath("bad.cur").toStdString()) << "not a cursor";
    EXPECT_FALSE(LoadCursorFile(dir.filePath("bad.cur").toStdString()));

    // A program folder named beyond ASCII: the path is the file system's bytes, as the core keeps it.
    const std::string folder = QFile::encodeName(dir.path()).toStdString() + "/vexilo-\u00e9\u6f22";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    std::ofstream(folder + "/hmove.cur", std::ios::binary).write(data.constData(), data.size());
    EXPECT_TRUE(LoadCursorFile(folder + "/hmove.cur"));
}

// A pipe named like a cursor file in the program folder gives the default pointer at once; it must
// not hold the chart's first click until something writes to it.
TEST(ChartView, APipeNamedLikeACursorFileDoesNotHoldTheClick) {
    ViewProgram t;
    QTemporaryDir dir;
    t.program.shared.AppPath = dir.path().toStdString();
    const std::string pipe = ChartPointerFile(t.program, ChartPointer::Zoom);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_TRUE(
        ReturnsWithoutWaiting([&] { QTest::mousePress(&t.chart, Qt::RightButton, {}, QPoint(150, 50)); },
                              [&] { ::close(::open(pipe.c_str(), O_WRONLY)); }));
    EXPECT_EQ(t.chart.cursor().shape(), Qt::SizeHorCursor);
    QTest::mouseRelease(&t.chart, Qt::RightButton, {}, QPoint(240, 50));
}

} // namespace
} // namespace vx::test
