// The chart's surfaces on screen: an image-backed canvas, and the widget that shows it and hands the
// mouse to the chart's rules.
#pragma once

#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "chart/Canvas.h"
#include "chart/ChartState.h"

namespace vx {

class Program;

// A canvas that paints into a QImage. Lines and text go through one QPainter kept open between
// calls; the XOR line inverts pixels directly, so drawing it twice restores them bit for bit.
class ImageCanvas final : public Canvas {
public:
    explicit ImageCanvas(Colour background);
    ~ImageCanvas() override;

    // Resizes the image, blank; false when the size was already that.
    bool resize(int width, int height);
    // The image with every pending drawing finished.
    const QImage& image();
    // Called after a drawing call, once until the next image() (the widget schedules a repaint).
    std::function<void()> onDrawn;

    int width() const override { return image_.width(); }
    int height() const override { return image_.height(); }
    void clear() override;
    void line(int x1, int y1, int x2, int y2, Colour colour) override;
    void dottedLine(int x1, int y1, int x2, int y2, Colour colour) override;
    void xorLine(int x1, int y1, int x2, int y2, Colour colour) override;
    void text(int x, int y, const std::string& text, Colour colour) override;
    void box(int x1, int y1, int x2, int y2, Colour colour) override;
    int textWidth(const std::string& text) const override;
    int textHeight() const override;

private:
    QPainter& painter();
    void finish();
    void drawn();
    QImage image_;
    std::unique_ptr<QPainter> painter_;
    QFont font_;
    Colour background_;
    bool notified_ = false;
};

enum class ChartSurface { Chart, ZoomStrip };

// One surface of the main window's chart: the chart itself (Oscillo, with the mouse) or the zoom strip
// under it (Ctrl_Zoom). Each registers its canvas with the program while it lives.
class ChartView : public QWidget {
    Q_OBJECT
public:
    ChartView(Program& program, QWidget* parent, ChartSurface surface = ChartSurface::Chart);
    ~ChartView() override;

    ImageCanvas& canvas() { return canvas_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void applyPointer();
    Program& p_;
    ChartSurface surface_;
    ImageCanvas canvas_;
    std::map<ChartPointer, QCursor> pointers_;
};

// Loads a Windows cursor file (".cur"); empty when the file is missing or unreadable.
std::optional<QCursor> LoadCursorFile(const std::string& path);

} // namespace vx
