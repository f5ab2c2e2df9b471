// A headless program with recording canvases on its chart, and helpers that feed it samples.
#pragma once

#include <string>
#include <vector>

#include "apps/Program.h"
#include "chart/Canvas.h"
#include "chart/Chart.h"
#include "config/ChannelTable.h"
#include "support/TestProgram.h"

namespace vx::test {

// Records every drawing call; text is 6 pixels a character and 12 high.
class RecordingCanvas : public Canvas {
public:
    // Each Kind names one drawing call, and of() filters the recording by it.
    enum class Kind { Clear, Line, Dotted, Xor, Text, Box };
    // One recorded call: coordinates a call does not take stay 0, and only Text ops carry a
    // string.
    struct Op {
        Kind kind;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        Colour colour = 0;
        std::string text = {};
    };
    // The size is fixed at construction, and width() and height() report it to the chart code that
    // lays out against this canvas.
    RecordingCanvas(int w, int h) : w_(w), h_(h) {}
    int width() const override { return w_; }
    int height() const override { return h_; }
    void clear() override { ops.push_back({Kind::Clear}); }
    void line(int x1, int y1, int x2, int y2, Colour c) override {
        ops.push_back({Kind::Line, x1, y1, x2, y2, c});
    }
    void dottedLine(int x1, int y1, int x2, int y2, Colour c) override {
        ops.push_back({Kind::Dotted, x1, y1, x2, y2, c});
    }
    void xorLine(int x1, int y1, int x2, int y2, Colour c) override {
        ops.push_back({Kind::Xor, x1, y1, x2, y2, c});
    }
    void text(int x, int y, const std::string& t, Colour c) override {
        ops.push_back({Kind::Text, x, y, 0, 0, c, t});
    }
    void box(int x1, int y1, int x2, int y2, Colour c) override {
        ops.push_back({Kind::Box, x1, y1, x2, y2, c});
    }
    // Width is 6 per byte of the string, since size() counts bytes: "Boost" measures 30, and a
    // character stored in several bytes counts once per byte.
    int textWidth(const std::string& t) const override { return 6 * static_cast<int>(t.size()); }
    int textHeight() const override { return 12; }

    // Copies of the recorded ops of one kind, in the order they were drawn.
    std::vector<Op> of(Kind k) const {
        std::vector<Op> r;
        for (const Op& o : ops)
            if (o.kind == k)
                r.push_back(o);
        return r;
    }
    // Only the strings of Text ops, in drawing order, so tests can check labels without their
    // positions.
    std::vector<std::string> texts() const {
        std::vector<std::string> r;
        for (const Op& o : ops)
            if (o.kind == Kind::Text)
                r.push_back(o.text);
        return r;
    }
    // Left public so tests, like the constructor, can clear it between steps and read it directly.
    std::vector<Op> ops;

private:
    int w_, h_;
};

// A program with the default channels, the toolbar's record buttons, a 700 by 300 chart and a
// 700-pixel zoom strip, a time base of 1000 samples and richness as the main trace.
struct ChartProgram : TestProgram {
    // The zoom canvas takes the chart's width and a fixed height of 16, whatever height is passed.
    explicit ChartProgram(const Edition& e = ThirdGenerationEdition(), int width = 700, int height = 300)
        : TestProgram(e), osc(width, height), zoom(width, 16) {
        Program& p = program;
        ConnectChartControls(p);
        // Channel numbers run from 1 to 13, each parsed from its default line into the
        // configuration.
        for (int k = 1; k <= 13; ++k)
            ParseChannelLine(p.config, k, DefaultChannelLine(k));
        // The toolbar's first eight buttons, indexed from 0, each get a key and an image and are
        // enabled; keys and images pair up by position.
        const char* keys[8] = {"Open", "Save",         "Setup",        "Load_Firmware",
                               "",     "Start_Record", "Pause_Record", "Stop_Record"};
        const int images[8] = {1, 2, 3, 4, 0, 5, 7, 9};
        for (int k = 0; k < 8; ++k) {
            ToolbarButton& b = p.main.Toolbar1[static_cast<size_t>(k)];
            b.key = keys[k];
            b.setImage(images[k]);
            b.setEnabled(true);
        }
        // After every button is enabled, these two are disabled again with other images, so only
        // they start off.
        p.main.ToolbarButtonAt(7).setEnabled(false);
        p.main.ToolbarButtonAt(7).setImage(8);
        p.main.ToolbarButtonAt(8).setEnabled(false);
        p.main.ToolbarButtonAt(8).setImage(10);
        // View and zoom window both start over the whole time base, samples 0 to 1000.
        p.chart.TimeBaseSamples = 1000;
        p.chart.ViewStart = p.chart.ZoomStart = 0;
        p.chart.ViewEnd = p.chart.ZoomEnd = 1000;
        // The chart draws through these pointers into this object's own canvases; copying is
        // deleted below because a copy would still point at the original's canvases.
        p.chart.Oscillo = &osc;
        p.chart.CtrlZoom = &zoom;
        // Option 1 of the main-trace choice is selected.
        p.main.OptionChOscillo[1].setValue(true);
        // Setting up may already have drawn, so both recordings are emptied and tests see only
        // what they cause.
        osc.ops.clear();
        zoom.ops.clear();
    }
    ChartProgram(const ChartProgram&) = delete;

    // One live sample as the receiver stores it while recording.
    void record(const SampleRecord& s) {
        // Each field goes into the live values the receiver fills, with CAN1 to CAN4 and then Vin
        // packed into LiveChannel in that order.
        LiveValues& v = program.link.live;
        v.LiveVout = s.Vout;
        v.LiveRichness = s.Richness;
        v.LiveO2 = s.O2;
        v.LiveLambda = s.Lambda;
        v.LiveAfr = s.AFR;
        v.LiveProbeTemp = s.TProbe;
        v.LiveVs = s.Vs;
        v.DiagBits = s.Diag;
        v.LiveChannel = {s.Can1, s.Can2, s.Can3, s.Can4, s.Vin};
        // The count is raised before AddSample runs, so AddSample sees a count that already
        // includes this sample.
        ++program.chart.SampleCount;
        AddSample(program);
    }
    // n samples whose fields all follow the sample number.
    void recordCounting(long n) {
        for (long k = 0; k < n; ++k) {
            // The number is taken from SampleCount before each sample, so numbering carries on
            // across calls: after 10 samples, the next call starts at 10.
            long i = program.chart.SampleCount;
            SampleRecord s;
            // Vout wraps at 5000 and Richness at 1800, keeping both within 16 bits, while O2 and
            // CAN1 hold the sample number itself; sample 5200 gives Vout 200 and Richness 1600,
            // and every other field keeps its default.
            s.Vout = static_cast<std::int16_t>(i % 5000);
            s.Richness = static_cast<std::int16_t>(i % 1800);
            s.O2 = static_cast<std::int32_t>(i);
            s.Can1 = static_cast<std::int32_t>(i);
            record(s);
        }
    }

    // Sized by the constructor: 700 by 300 for the chart and 700 by 16 for the zoom strip unless
    // other sizes are given.
    RecordingCanvas osc;
    RecordingCanvas zoom;
};

} // namespace vx::test
