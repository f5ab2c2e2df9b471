// The chart's image-backed canvas and its widget.
#include "chart/ChartView.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "apps/Program.h"
#include "base/TextFile.h"
#include "chart/Chart.h"

namespace vx {

namespace {

// A cursor file is a small icon; anything bigger is not one.
constexpr size_t kMaxCursorFileBytes = size_t{1} << 20;

QColor Rgb(Colour bgr) {
    // The low byte is red, the middle green and the high blue: 0x0000FF is pure red.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QString Text(const std::string& bytes) {
    return QString::fromStdString(Cp1252ToUtf8(bytes));
}

int MouseButton(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

int MouseButtons(Qt::MouseButtons b) {
    // Held buttons add up as bit values, so left and right together give 3, which ChartMouse does
    // not take as a pan.
    return (b & Qt::LeftButton ? 1 : 0) + (b & Qt::RightButton ? 2 : 0) + (b & Qt::MiddleButton ? 4 : 0);
}

} // namespace

// ---- ImageCanvas ----

ImageCanvas::ImageCanvas(Colour background) : image_(1, 1, QImage::Format_RGB32), background_(background) {
    // The image starts at 1x1 and filled, so its width is never zero.
    font_.setPixelSize(11);
    image_.fill(Rgb(background_));
}

ImageCanvas::~ImageCanvas() {
    // An open painter is ended before the image it paints on goes away.
    finish();
}

bool ImageCanvas::resize(int width, int height) {
    // Sizes below 1 become 1; an unchanged size returns false, so resizeEvent skips the full
    // redraw.
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == image_.width() && height == image_.height())
        return false;
    // The painter is bound to the old image, so it ends before the image is replaced.
    finish();
    image_ = QImage(width, height, QImage::Format_RGB32);
    image_.fill(Rgb(background_));
    return true;
}

const QImage& ImageCanvas::image() {
    // Ending the painter brings its pending drawing into the image; clearing notified_ lets the
    // next drawing call request one more repaint.
    finish();
    notified_ = false;
    return image_;
}

QPainter& ImageCanvas::painter() {
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&image_);
        // Without antialiasing, painter lines set whole pixels like the direct writes do.
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setFont(font_);
    }
    return *painter_;
}

void ImageCanvas::finish() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

void ImageCanvas::drawn() {
    // Only the first drawing call after an image() calls onDrawn, so thousands of trace lines
    // request one repaint.
    if (!notified_ && onDrawn) {
        notified_ = true;
        onDrawn();
    }
}

void ImageCanvas::clear() {
    finish();
    image_.fill(Rgb(background_));
    drawn();
}

// Traces are thousands of short one-pixel lines: they are clipped to the image and set pixel by pixel,
// which is several times quicker than a painter call each and draws the same pixels every time.
void ImageCanvas::line(int x1, int y1, int x2, int y2, Colour colour) {
    // Ends the painter so its earlier drawing lands before the direct pixel writes, keeping call
    // order.
    finish();
    const int w = image_.width(), h = image_.height();
    double ax = x1, ay = y1, bx = x2, by = y2;
    // Liang-Barsky clipping to the image.
    double t0 = 0, t1 = 1;
    const double dx = bx - ax, dy = by - ay;
    // The four entries are the left, right, top and bottom edges. Example: (-10,5) to (10,5) gives
    // p = -20 and q = -10 for the left edge, so t0 = 0.5 and the line starts at x = 0.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax, (w - 1) - ax, ay, (h - 1) - ay};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            // A line parallel to an edge and outside it draws nothing, but drawn() is still
            // called.
            if (q[k] < 0)
                return drawn();
            continue;
        }
        const double r = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1)
            return drawn();
    }
    // Rounding the clipped ends can step one pixel outside, which the bounds test in the loop
    // catches.
    int cx = static_cast<int>(std::lround(ax + t0 * dx)), cy = static_cast<int>(std::lround(ay + t0 * dy));
    const int ex = static_cast<int>(std::lround(ax + t1 * dx)),
              ey = static_cast<int>(std::lround(ay + t1 * dy));
    const QRgb pixel = Rgb(colour).rgb();
    const int sx = cx < ex ? 1 : -1, sy = cy < ey ? 1 : -1;
    const int adx = std::abs(ex - cx), ady = -std::abs(ey - cy);
    // This is Bresenham's error term; ady is kept negative, so one sum decides both steps.
    int err = adx + ady;
    uchar* bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    for (;;) {
        if (cx >= 0 && cy >= 0 && cx < w && cy < h)
            reinterpret_cast<QRgb*>(bits + cy * stride)[cx] = pixel;
        if (cx == ex && cy == ey)
            break;
        const int e2 = 2 * err;
        if (e2 >= ady) {
            err += ady;
            cx += sx;
        }
        if (e2 <= adx) {
            err += adx;
            cy += sy;
        }
    }
    drawn();
}

void ImageCanvas::dottedLine(int x1, int y1, int x2, int y2, Colour colour) {
    QPainter& g = painter();
    // Width 0 is a one-pixel cosmetic pen whatever the scale.
    g.setPen(QPen(Rgb(colour), 0, Qt::DotLine));
    g.drawLine(x1, y1, x2, y2);
    drawn();
}

void ImageCanvas::xorLine(int x1, int y1, int x2, int y2, Colour colour) {
    finish();
    // The alpha byte is masked out, so RGB32's opaque alpha stays unchanged.
    const QRgb mask = Rgb(colour).rgb() & 0x00FFFFFF;
    const int w = image_.width(), h = image_.height();
    // Every other pixel along the line, always the same ones for the same line.
    const long dx = std::labs(static_cast<long>(x2) - x1), dy = std::labs(static_cast<long>(y2) - y1);
    const long steps = std::max(dx, dy);
    // Example: (0,0) to (10,0) gives steps 10, and pixels 0, 2 ... 10, six in all; the same pixels
    // every time is what lets a second draw erase the cursor.
    for (long k = 0; k <= steps; k += 2) {
        const long x = steps ? x1 + (static_cast<long>(x2) - x1) * k / steps : x1;
        const long y = steps ? y1 + (static_cast<long>(y2) - y1) * k / steps : y1;
        if (x < 0 || y < 0 || x >= w || y >= h)
            continue;
        QRgb* row = reinterpret_cast<QRgb*>(image_.scanLine(static_cast<int>(y)));
        row[x] ^= mask;
    }
    drawn();
}

void ImageCanvas::text(int x, int y, const std::string& text, Colour colour) {
    QPainter& g = painter();
    g.setPen(Rgb(colour));
    // y is the text's top, and adding the ascent gives the baseline Qt draws on.
    g.drawText(QPoint(x, y + QFontMetrics(font_).ascent()), Text(text));
    drawn();
}

void ImageCanvas::box(int x1, int y1, int x2, int y2, Colour colour) {
    QPainter& g = painter();
    // The corners are ordered first, so any two opposite corners fill the same rectangle.
    g.fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))),
               Rgb(colour));
    drawn();
}

int ImageCanvas::textWidth(const std::string& text) const {
    return QFontMetrics(font_).horizontalAdvance(Text(text));
}

int ImageCanvas::textHeight() const {
    return QFontMetrics(font_).height();
}

// ---- Cursor files ----

std::optional<QCursor> LoadCursorFile(const std::string& path) {
    // The default pointer's empty name loads nothing.
    if (path.empty())
        return std::nullopt;
    // Through the checked reader: a pipe or a device under a cursor file's name must not hold the
    // chart's first click.
    FileBytes file = ReadFileChecked(path, kMaxCursorFileBytes);
    // A missing or unreadable file gives nothing, as does one over 1 MiB.
    if (!file)
        return std::nullopt;
    QByteArray data(file.bytes.data(), static_cast<qsizetype>(file.bytes.size()));
    // A cursor file is an icon file of type 2 whose entries carry the hot spot.
    if (data.size() < 22 || data[0] != 0 || data[1] != 0 || data[2] != 2 || data[3] != 0)
        return std::nullopt;
    // A little-endian 16-bit value.
    auto word = [&](int at) {
        return static_cast<int>(static_cast<unsigned char>(data[at])) |
               static_cast<int>(static_cast<unsigned char>(data[at + 1])) << 8;
    };
    // The first entry's hot spot sits at offsets 10 and 12.
    const int hotX = word(10), hotY = word(12);
    // Setting the type to 1 makes the bytes a plain icon that Qt's ICO reader accepts.
    data[2] = 1;
    QImage image = QImage::fromData(data, "ICO");
    if (image.isNull())
        return std::nullopt;
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

// ---- ChartView ----

ChartView::ChartView(Program& program, QWidget* parent, ChartSurface surface)
    : QWidget(parent), p_(program), surface_(surface),
      canvas_(surface == ChartSurface::Chart ? colours::Black : colours::ButtonFace) {
    // The image covers the whole widget, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Drawing schedules a repaint, and paintEvent's call to image() rearms the next request.
    canvas_.onDrawn = [this] { update(); };
    if (surface_ == ChartSurface::Chart) {
        p_.chart.Oscillo = &canvas_;
        // Mouse tracking sends moves with no button held, so the cursor line follows the pointer.
        setMouseTracking(true);
    } else {
        p_.chart.CtrlZoom = &canvas_;
    }
}

ChartView::~ChartView() {
    // A canvas is cleared from the program only if it is still the one registered.
    if (p_.chart.Oscillo == &canvas_)
        p_.chart.Oscillo = nullptr;
    if (p_.chart.CtrlZoom == &canvas_)
        p_.chart.CtrlZoom = nullptr;
}

void ChartView::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.drawImage(0, 0, canvas_.image());
}

void ChartView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (canvas_.resize(width(), height())) {
        // A new size is a new pixel scale: the whole chart is drawn again.
        UpdateZoomBand(p_);
        // The zoom band comes first, then the reset and the trace redraw.
        ResetChart(p_);
        RedrawTraces(p_);
    }
}

void ChartView::mousePressEvent(QMouseEvent* event) {
    // Only the chart handles the mouse; the zoom strip ignores it.
    if (surface_ != ChartSurface::Chart)
        return;
    p_.main.Oscillo_MouseDown(MouseButton(event->button()), event->position().x(), event->position().y());
    // Press and release set OscilloPointer, and the widget's pointer follows it; moves never
    // change it.
    applyPointer();
}

void ChartView::mouseMoveEvent(QMouseEvent* event) {
    if (surface_ != ChartSurface::Chart)
        return;
    p_.main.Oscillo_MouseMove(MouseButtons(event->buttons()), event->position().x(), event->position().y());
}

void ChartView::mouseReleaseEvent(QMouseEvent* event) {
    if (surface_ != ChartSurface::Chart)
        return;
    p_.main.Oscillo_MouseUp(MouseButton(event->button()), event->position().x(), event->position().y());
    applyPointer();
}

void ChartView::applyPointer() {
    const ChartPointer wanted = p_.chart.OscilloPointer;
    if (wanted == ChartPointer::Default) {
        unsetCursor();
        return;
    }
    // Each pointer is loaded once per view; a failed load is cached too, as the sizing pointer.
    auto it = pointers_.find(wanted);
    if (it == pointers_.end()) {
        // A missing or unreadable cursor file is not worth a message: the sizing pointer serves.
        std::optional<QCursor> loaded = LoadCursorFile(ChartPointerFile(p_, wanted));
        it = pointers_.emplace(wanted, loaded.value_or(QCursor(Qt::SizeHorCursor))).first;
    }
    setCursor(it->second);
}

} // namespace vx
