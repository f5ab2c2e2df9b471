// Data files (".DA1"): a header line, the definitions of channels 1 to 5 and one line per sample,
// ";"-separated number text. The reader stages a whole file before it touches the program.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <type_traits>

#include "apps/Program.h"
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "chart/Chart.h"
#include "chart/ChartInternal.h"
#include "config/SetupGrids.h"

namespace vx {

namespace {

// The Name row's fixed fields, written between the label and the five channel names, so that a
// channel's definition always lands in fields 9 to 13. Field 5 here is "AFR", which is what
// ApplyChannelRow looks for, so any file written here reads back with A/F in hundredths.
constexpr const char* kFixedNames = ";Vout;Richness;O2;Lambda;AFR;TProbe;Vs;Diag;";
constexpr const char* kFixedUnits = ";mV;x;%;Lambda;A/F;TProbe;mV;x;";
constexpr const char* kFixedNone = ";x;x;x;x;x;x;x;x;";
// A sample row is the slot plus thirteen values, and a channel row is the label, eight fixed
// fields and five channels: fourteen fields in both cases.
constexpr int kRowFields = 14;
constexpr const char* kDeviceIntro = " : Data file from ";
constexpr const char* kDateIntro = " created: ";

// " 1250", "-3": the program's number text for whole numbers, without going through floating point.
void AppendWhole(std::string& out, long long v) {
    // Twenty digits and a sign fit in 24 bytes.
    char buf[24];
    // The magnitude is taken in unsigned arithmetic, so even the most negative long long converts
    // without overflow.
    auto res =
        std::to_chars(buf, buf + sizeof buf,
                      v < 0 ? -static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v));
    // A non-negative number gets a leading space where a negative one gets its minus sign: 1250
    // gives " 1250" and -3 gives "-3".
    out.push_back(v < 0 ? '-' : ' ');
    out.append(buf, res.ptr);
}

std::string DateTimeText(const DateTime& t) {
    char buf[40];
    // Day first, then month and year, as the header has it; snprintf truncates rather than
    // overruns if a field is wider than expected.
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", t.day, t.month, t.year, t.hour, t.minute,
                  t.second);
    return buf;
}

// The device a header line names: what stands between "Data file from " and " created: ", or the
// rest of the line; nothing when the line names none.
std::string HeaderDeviceOf(std::string_view line) {
    // The search leaves out the " : " before it, so the device is still found after any banner.
    constexpr std::string_view from = "Data file from ";
    size_t start = line.find(from);
    if (start == std::string_view::npos)
        return {};
    start += from.size();
    const size_t end = line.find(kDateIntro, start);
    // With no date part, npos as the length takes the rest of the line: "B : Data file from D"
    // gives "D".
    return std::string(line.substr(start, end == std::string_view::npos ? end : end - start));
}

// Splits a line at ";" into its first fourteen fields; fields the line lacks are empty.
std::array<std::string_view, kRowFields> SplitRow(std::string_view line) {
    // Fields after the fourteenth are dropped, and any text after the thirteenth ";" is ignored:
    // "a;b" gives "a", "b" and twelve empty fields.
    std::array<std::string_view, kRowFields> f{};
    size_t start = 0;
    for (int k = 0; k < kRowFields; ++k) {
        size_t end = line.find(';', start);
        if (end == std::string_view::npos) {
            f[static_cast<size_t>(k)] = line.substr(start);
            break;
        }
        f[static_cast<size_t>(k)] = line.substr(start, end - start);
        start = end + 1;
    }
    return f;
}

std::optional<double> RealField(std::string_view field) {
    std::optional<double> v = LeadingNumberInRange(field);
    // A NaN or infinite coefficient or limit is refused as well as unreadable text.
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

// Applies one channel row to the staged channels 1 to 4; false when a field does not fit.
bool ApplyChannelRow(const std::array<std::string_view, kRowFields>& f, std::array<ChannelRecord, 4>& ch,
                     std::array<std::optional<int>, 4>& show, bool& afrColumn) {
    const std::string_view label = f[0];
    // Fields 9 to 12 go to channels 1 to 4 in order; the first field that does not fit stops the
    // row, and changes to earlier channels stay only in the staged copy.
    auto each = [&](auto&& apply) {
        for (size_t k = 0; k < 4; ++k)
            if (!apply(ch[k], f[9 + k], k))
                return false;
        return true;
    };
    if (label == "Name") {
        // Once a Name row has shown the A/F column in hundredths, a later Name row does not undo it.
        if (f[5] == "AFR")
            afrColumn = true;
        // The comma expression assigns, then yields true: text fields always fit.
        return each([](ChannelRecord& c, std::string_view v, size_t) { return c.Name = v, true; });
    }
    if (label == "ID")
        return each([](ChannelRecord& c, std::string_view v, size_t) { return c.ID = v, true; });
    if (label == "MSB" || label == "LSB" || label == "Decimal")
        return each([&](ChannelRecord& c, std::string_view v, size_t) {
            // A width that LeadingWholeNumber cannot give as a uint8_t makes the whole row fail.
            auto n = LeadingWholeNumber<std::uint8_t>(v);
            if (!n)
                return false;
            (label == "MSB" ? c.MSB : label == "LSB" ? c.LSB : c.Dec) = *n;
            return true;
        });
    if (label == "A" || label == "B" || label == "C" || label == "D" || label == "Smin" || label == "Smax")
        return each([&](ChannelRecord& c, std::string_view v, size_t) {
            auto n = RealField(v);
            if (!n)
                return false;
            // Smin and Smax fill Min and Max.
            double& target = label == "A"      ? c.A
                             : label == "B"    ? c.B
                             : label == "C"    ? c.C
                             : label == "D"    ? c.D
                             : label == "Smin" ? c.Min
                                               : c.Max;
            target = *n;
            return true;
        });
    if (label == "Unit")
        return each([](ChannelRecord& c, std::string_view v, size_t) { return c.Unit = v, true; });
    if (label == "Color")
        return each([](ChannelRecord& c, std::string_view v, size_t) {
            auto n = LeadingWholeNumber<std::int32_t>(v);
            if (!n)
                return false;
            c.Colour = *n;
            return true;
        });
    if (label == "Show")
        return each([&](ChannelRecord&, std::string_view v, size_t k) {
            // A check box takes 0 (clear), 1 (checked) or 2 (greyed) and nothing else.
            auto n = LeadingWholeNumber<std::int16_t>(v);
            if (!n || *n < 0 || *n > 2)
                return false;
            // Only the staged box value is set; the check boxes change once the whole file has
            // been read.
            show[k] = *n;
            return true;
        });
    // Any other label passes unchanged, so CONFIG, DATA and unknown rows are skipped, never
    // refused.
    return true;
}

// Field 0, the slot written by FormatDataFile, is ignored: samples take slots in file order. Each
// field is parsed at the width of its own SampleRecord member.
std::optional<SampleRecord> ParseSample(const std::array<std::string_view, kRowFields>& f, bool afrColumn) {
    SampleRecord s;
    bool fits = true;
    auto take = [&fits](auto& target, std::string_view field) {
        auto n = LeadingWholeNumber<std::remove_reference_t<decltype(target)>>(field);
        // A field that fails does not stop the others being tried, but it makes the whole sample
        // nothing.
        if (n)
            target = *n;
        else
            fits = false;
    };
    take(s.Vout, f[1]);
    take(s.Richness, f[2]);
    take(s.O2, f[3]);
    take(s.Lambda, f[4]);
    take(s.AFR, f[5]);
    take(s.TProbe, f[6]);
    take(s.Vs, f[7]);
    take(s.Diag, f[8]);
    take(s.Can1, f[9]);
    take(s.Can2, f[10]);
    take(s.Can3, f[11]);
    take(s.Can4, f[12]);
    take(s.Vin, f[13]);
    if (!fits)
        return std::nullopt;
    if (!afrColumn) {
        // Older files hold A/F times 10; the ring holds it times 100.
        auto scaled = Narrow<std::int32_t>(static_cast<long long>(std::min<std::int32_t>(s.AFR, 3276)) * 10);
        if (!scaled)
            return std::nullopt;
        s.AFR = *scaled;
    }
    return s;
}

} // namespace

std::string FormatDataFile(Program& p) {
    const ChartState& c = p.chart;
    const auto& table = p.config.ChannelTable;
    std::string out;
    // A ring that is full or has wrapped is written in full, oldest first. Otherwise only the
    // slots from OldestSampleIndex to SampleWriteIndex are written, and a negative span writes no
    // samples at all.
    const bool full = c.BufferWrapped || c.SampleCount >= SampleRingSize;
    const long count = full ? SampleRingSize : std::max(0L, c.SampleWriteIndex - c.OldestSampleIndex);
    // About 72 bytes per sample row, plus room for the header and channel rows.
    out.reserve(static_cast<size_t>(count) * 72 + 4096);

    // Headed with the device the samples are of, whichever is linked now.
    out += p.edition.dataFileBanner + kDeviceIntro + c.Source.HeaderDevice(p.link.identity()) + kDateIntro +
           DateTimeText(p.svc.clock.now()) + "\r\n";
    // ReadDataFile passes this line over as an unknown label.
    out += "CONFIG\r\n";

    // Example: label "ID", then the fixed ";x;…;x;", then channels 1 to 5 separated by ";", and CR
    // LF.
    auto row = [&](const char* label, const char* fixed, auto&& field) {
        out += label;
        out += fixed;
        for (int k = 1; k <= 5; ++k) {
            out += field(k);
            out += k < 5 ? ";" : "\r\n";
        }
    };
    auto number = [](double v) { return NumberText(v); };
    // A ring whose channel definitions were kept when another device identified is written with
    // those, not with the program's current table.
    const auto ch = [&](int k) -> const ChannelRecord& { return c.Source.Channel(table, k); };
    row("Name", kFixedNames, [&](int k) { return ch(k).Name; });
    row("ID", kFixedNone, [&](int k) { return ch(k).ID; });
    row("MSB", kFixedNone, [&](int k) { return number(ch(k).MSB); });
    row("LSB", kFixedNone, [&](int k) { return number(ch(k).LSB); });
    row("A", kFixedNone, [&](int k) { return number(ch(k).A); });
    row("B", kFixedNone, [&](int k) { return number(ch(k).B); });
    row("C", kFixedNone, [&](int k) { return number(ch(k).C); });
    row("D", kFixedNone, [&](int k) { return number(ch(k).D); });
    row("Decimal", kFixedNone, [&](int k) { return number(ch(k).Dec); });
    row("Smin", kFixedNone, [&](int k) { return number(ch(k).Min); });
    row("Smax", kFixedNone, [&](int k) { return number(ch(k).Max); });
    row("Unit", kFixedUnits, [&](int k) { return ch(k).Unit; });
    row("Color", kFixedNone, [&](int k) { return number(ch(k).Colour); });
    // The boxes as they stand now, not the channels' flags.
    row("Show", kFixedNone,
        [&](int k) { return number(p.main.ShowCanal[static_cast<size_t>(k - 1)].value()); });
    out += "DATA\r\n";

    const long first = full ? c.SampleWriteIndex : c.OldestSampleIndex;
    for (long i = 0; i < count; ++i) {
        // SlotOf turns the running index into a ring slot, and that slot becomes the row's first
        // field.
        const long slot = chart::SlotOf(first + i);
        const SampleRecord& s = c.Samples[static_cast<size_t>(slot)];
        // The order matches ParseSample's fields 1 to 13.
        const long long fields[kRowFields] = {slot, s.Vout, s.Richness, s.O2,   s.Lambda, s.AFR,  s.TProbe,
                                              s.Vs, s.Diag, s.Can1,     s.Can2, s.Can3,   s.Can4, s.Vin};
        for (int k = 0; k < kRowFields; ++k) {
            if (k)
                out.push_back(';');
            AppendWhole(out, fields[k]);
        }
        out += "\r\n";
    }
    return out;
}

DataFileReadResult ReadDataFile(Program& p, const std::string& bytes) {
    DataFileReadResult result;
    LineCursor lines(bytes);
    std::string_view line;
    // A file with no line at all returns before anything in the program is touched.
    if (!lines.next(line))
        return result;
    const std::string& banner = p.edition.dataFileBanner;
    // An empty banner is skipped, since find("") always succeeds and would accept any first line.
    if (line.find("Orvanel") == std::string_view::npos &&
        (banner.empty() || line.find(banner) == std::string_view::npos)) {
        p.MsgBox("Invalid data file", MsgButtons::Ok, MsgIcon::Critical, "Error");
        result.status = DataFileStatus::Refused;
        return result;
    }
    std::string headerDevice = HeaderDeviceOf(line);

    // Stage the whole file first: the program changes only once the reading is over.
    std::array<ChannelRecord, 4> channels;
    // The staging starts from the current channels 1 to 4, so a row that is missing leaves their
    // definitions unchanged; a box stays as it is unless a Show row sets it.
    for (size_t k = 0; k < 4; ++k)
        channels[k] = p.config.ChannelTable[k + 1];
    std::array<std::optional<int>, 4> show;
    bool afrColumn = false;
    std::vector<SampleRecord> samples;
    result.status = DataFileStatus::Complete;

    bool dataRowSeen = false;
    // Every line the program writes ends in CR LF: a last line without one may have lost digits, so
    // none of it is taken.
    auto stopAtCut = [&] {
        if (!lines.cut())
            return false;
        result.status = DataFileStatus::Stopped;
        result.stoppedAtLine = lines.number();
        result.lastLineCut = true;
        return true;
    };
    // The loop ends once the DATA line has been applied, so sample reading starts on the line
    // after it; a file without DATA ends here with no samples and is still Complete.
    while (!dataRowSeen && lines.next(line)) {
        if (stopAtCut())
            break;
        auto fields = SplitRow(line);
        if (!ApplyChannelRow(fields, channels, show, afrColumn)) {
            result.status = DataFileStatus::Stopped;
            result.stoppedAtLine = lines.number();
            break;
        }
        dataRowSeen = fields[0] == "DATA";
    }
    // A channel row that stops the reading leaves no samples. The staged channel changes are still
    // committed below, with the ring emptied.
    if (result.status == DataFileStatus::Complete) {
        while (lines.next(line)) {
            // A line past what the ring holds: the file is read only in part, and must be said so.
            if (static_cast<long>(samples.size()) >= SampleRingSize) {
                result.status = DataFileStatus::Stopped;
                result.stoppedAtLine = lines.number();
                result.moreThanTheRingHolds = true;
                break;
            }
            if (stopAtCut())
                break;
            auto s = ParseSample(SplitRow(line), afrColumn);
            if (!s) {
                result.status = DataFileStatus::Stopped;
                result.stoppedAtLine = lines.number();
                break;
            }
            // The reserve happens only once a sample has been read, so a file with no samples
            // allocates nothing.
            if (samples.empty())
                samples.reserve(static_cast<size_t>(SampleRingSize));
            samples.push_back(*s);
        }
    }

    ChartState& c = p.chart;
    // The whole ring is cleared before the copy, so no older sample survives past the samples
    // read.
    ClearSamples(p, 0, SampleRingSize);
    c.Source.ReadFromFile(std::move(headerDevice));
    c.AfrColumnPresent = afrColumn;
    for (size_t k = 0; k < 4; ++k)
        p.config.ChannelTable[k + 1] = channels[k];
    for (size_t k = 0; k < 4; ++k)
        if (show[k])
            p.main.ShowCanal[k].setValue(*show[k]);
    std::copy(samples.begin(), samples.end(), c.Samples.begin());
    const long n = static_cast<long>(samples.size());
    c.OldestSampleIndex = 0;
    // BufferWrapped stays false even for a full ring. FormatDataFile still writes that ring in
    // full, because SampleCount reaches SampleRingSize.
    c.BufferWrapped = false;
    c.ViewStart = 0;
    c.SampleCount = n;
    c.ViewEnd = n;
    // The next recorded sample goes to the slot after the last one read.
    c.SampleWriteIndex = chart::SlotOf(n);
    // The labels are refreshed from the table as it now stands before the chart is reset and
    // redrawn.
    RefreshChannelLabels(p);
    UpdateZoomBand(p);
    ResetChart(p);
    RedrawTraces(p);
    result.samplesRead = n;
    return result;
}

} // namespace vx
