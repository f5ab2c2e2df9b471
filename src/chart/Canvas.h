// The drawing surface the chart's rules draw on: the skin paints it into an image, tests record
// what was drawn. Coordinates are pixels of the surface, colours BGR numbers.
#pragma once

#include <string>

#include "forms/Fields.h"

namespace vx {

class Canvas {
public:
    virtual ~Canvas() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Fills the surface with its background colour.
    virtual void clear() = 0;
    virtual void line(int x1, int y1, int x2, int y2, Colour colour) = 0;
    virtual void dottedLine(int x1, int y1, int x2, int y2, Colour colour) = 0;
    // A dotted line that inverts the bits of colour under it: drawn twice at the same place it
    // leaves the surface exactly as it was.
    virtual void xorLine(int x1, int y1, int x2, int y2, Colour colour) = 0;
    // Text with its top-left corner at (x, y).
    virtual void text(int x, int y, const std::string& text, Colour colour) = 0;
    // A filled box between two corners, both included.
    virtual void box(int x1, int y1, int x2, int y2, Colour colour) = 0;
    virtual int textWidth(const std::string& text) const = 0;
    virtual int textHeight() const = 0;
};

// Where no surface is attached (a headless program): nothing is drawn and the size is zero.
class NullCanvas final : public Canvas {
public:
    int width() const override { return 0; }
    int height() const override { return 0; }
    void clear() override {}
    void line(int, int, int, int, Colour) override {}
    void dottedLine(int, int, int, int, Colour) override {}
    void xorLine(int, int, int, int, Colour) override {}
    void text(int, int, const std::string&, Colour) override {}
    void box(int, int, int, int, Colour) override {}
    int textWidth(const std::string&) const override { return 0; }
    int textHeight() const override { return 0; }
};

} // namespace vx
