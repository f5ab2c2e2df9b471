// Writing and reading the setup file's keyed lines.
#include "setup/SetupFile.h"

#include <array>
#include <optional>

#include "apps/Program.h"
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "config/ChannelTable.h"
#include "config/SetupGrids.h"
#include "config/Tables.h"
#include "forms/LoadedValue.h"

namespace vx {

namespace {

// A value's fields as the file's readers have always split them: an empty value has none, and a
// ";" at the end leaves an empty last field. Only the first maxFields are kept: the ones the line's
// reader can use, however many separators the value holds.
std::vector<std::string_view> Fields(std::string_view value, size_t maxFields) {
    if (value.empty())
        return {};
    return SplitFieldsUpTo(value, maxFields);
}

bool Holds(std::string_view value, std::string_view word) {
    return value.find(word) != std::string_view::npos;
}

const char* YesNo(bool yes) {
    return yes ? "YES" : "NO";
}

// A control's text goes into the file as it stands; only a line break, which would cut the line in
// two and let its tail pass for a line of its own, is written as a blank.
std::string ControlText(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}

void Paint(Control& c) {
    c.setBackColour(FromFileColour);
}

// A value read from a file is neither checked nor taken for the user's edit: its box's own rules do
// not run.
void SetFromFile(TextBox& box, std::string_view text) {
    box.setTextSilently(std::string(text));
    Paint(box);
}

// The list gets the position the value's number rounds to (halves to even); -1 chooses no entry. The
// list's rule runs even when it already stood there, so the file alone decides what it leaves.
bool ChoosePosition(ListBox& list, std::string_view value) {
    std::optional<std::int16_t> position = LeadingWholeNumber<std::int16_t>(value);
    if (!position || !LoadListIndex(list, *position))
        return false;
    Paint(list);
    return true;
}

void CheckFromFile(CheckBox& box, bool checked) {
    box.setValue(checked ? 1 : 0);
    Paint(box);
}

SetupFileLine TextLine(std::string key, TextBox VexiSetup::*box) {
    return {std::move(key), [box](const Program& p) { return ControlText((p.setup.*box).text()); },
            [box](Program& p, std::string_view v) {
                SetFromFile(p.setup.*box, v);
                return true;
            }};
}

SetupFileLine IdLine(std::string key, size_t index) {
    return {std::move(key), [index](const Program& p) { return ControlText(p.setup.ID[index].text()); },
            [index](Program& p, std::string_view v) {
                SetFromFile(p.setup.ID[index], v);
                return true;
            }};
}

SetupFileLine ListLine(std::string key, ListBox VexiSetup::*list, bool blankLed) {
    return {std::move(key),
            [list, blankLed](const Program& p) {
                int position = (p.setup.*list).listIndex();
                return blankLed ? NumberText(position) : std::to_string(position);
            },
            [list](Program& p, std::string_view v) { return ChoosePosition(p.setup.*list, v); }};
}

// "YES" anywhere in the value checks the box. box(s) gives the check box of the window s.
template <typename Access> SetupFileLine CheckLine(std::string key, Access box) {
    return {std::move(key), [box](const Program& p) { return std::string(YesNo(box(p.setup).checked())); },
            [box](Program& p, std::string_view v) {
                CheckFromFile(box(p.setup), Holds(v, "YES"));
                return true;
            }};
}

SetupFileLine ChannelLine(std::string key, int channel) {
    return {std::move(key), [channel](const Program& p) { return FormatChannelLine(p, channel); },
            [channel](Program& p, std::string_view v) { return ParseChannelLine(p, channel, v); }};
}

SetupFileLine DisplayTableLine(std::string key, int table) {
    return {std::move(key), [table](const Program& p) { return FormatConversionTableLine(p.config, table); },
            [table](Program& p, std::string_view v) {
                SplitTableLine(p.config, v);
                if (!LoadConversionTableFromFields(p.config, table, CellState::FromFile))
                    return false;
                RefreshConversionGrid(p, CellState::FromFile);
                return true;
            }};
}

SetupFileLine ProtLine() {
    return {"[Prot]:",
            [](const Program& p) { return std::string(p.setup.Option_User.value() ? "USER" : "OVRENA"); },
            [](Program& p, std::string_view v) {
                VexiSetup& s = p.setup;
                if (Holds(v, "USER")) {
                    s.Option_User.setValue(true);
                    Paint(s.Option_User);
                }
                if (Holds(v, "OVRENA")) {
                    s.Option_Ovrena.setValue(true);
                    Paint(s.Option_Ovrena);
                }
                return true;
            }};
}

// The ECU-protocol sensor identifier; its last digit chooses the sensor, whose own rule then rebuilds
// and marks the identifier.
SetupFileLine SensorIdLine() {
    return {"[IDOV]:", [](const Program& p) { return ControlText(p.setup.ID[3].text()); },
            [](Program& p, std::string_view v) {
                VexiSetup& s = p.setup;
                s.ID[3].setTextSilently(std::string(v));
                int position = 0;
                if (!v.empty() && v.back() >= '0' && v.back() <= '9')
                    position = v.back() - '0';
                if (!LoadListIndex(s.ListSensorOvrena, position))
                    return false;
                Paint(s.ListSensorOvrena);
                return true;
            }};
}

SetupFileLine FastLine() {
    return {"[FAST]:",
            [](const Program& p) { return std::string(YesNo(p.setup.Check_FastMode.checked())) + ";"; },
            [](Program& p, std::string_view v) {
                std::vector<std::string_view> f = Fields(v, 1);
                if (f.empty())
                    return false;
                CheckFromFile(p.setup.Check_FastMode, f[0] == "YES");
                return true;
            }};
}

SetupFileLine StoichLine() {
    return {"[STOICHIO]:", [](const Program& p) { return NumberText(p.setup.Ratio()); },
            [](Program& p, std::string_view v) {
                // A ratio beyond a double's range is no ratio: it stops the reading rather than be
                // taken for 0.
                std::optional<double> ratio = LeadingNumberInRange(v);
                if (!ratio)
                    return false;
                Paint(p.setup.W_Stoichio);
                p.setup.RatioOpened(*ratio);
                return true;
            }};
}

SetupFileLine FuelLine() {
    return {"[CHO]:",
            [](const Program& p) {
                const auto& hc = p.setup.Text_HC;
                return ControlText(hc[0].text()) + ";" + ControlText(hc[1].text()) + ";" +
                       ControlText(hc[2].text());
            },
            [](Program& p, std::string_view v) {
                std::vector<std::string_view> f = Fields(v, 3);
                for (size_t k = 0; k < 3; ++k) {
                    TextBox& box = p.setup.Text_HC[k];
                    Paint(box);
                    if (k >= f.size())
                        return false;
                    box.setTextSilently(std::string(f[k]));
                }
                return true;
            }};
}

SetupFileLine VoutTableLine() {
    return {"[TAB_VOUT]:", [](const Program& p) { return FormatVoutTableLine(p.config); },
            [](Program& p, std::string_view v) {
                SplitTableLine(p.config, v);
                if (!LoadVoutTableFromFields(p.config))
                    return false;
                RefreshConversionGrid(p, CellState::FromFile);
                return true;
            }};
}

// The window's check boxes, for a constant window as for one being filled.
constexpr auto kIntel = [](auto& s) -> auto& {
    return s.Format_Intel;
};
template <size_t K> constexpr auto kSelMsg = [](auto& s) -> auto& {
    return s.SelMsg[K];
};

SetupFileFormat BuildThirdGeneration() {
    return {
        ProtLine(),
        ListLine("[ECU]:", &VexiSetup::ListeProtocoles, true),
        CheckLine("[INTEL]:", kIntel),
        ListLine("[SPEED]:", &VexiSetup::BaudRateList, true),
        ListLine("[WORD4]:", &VexiSetup::TypeDataMSG1, true),
        IdLine("[ID1]:", 0),
        IdLine("[ID2]:", 1),
        IdLine("[ID3]:", 2),
        SensorIdLine(),
        IdLine("[ID4]:", 4),
        CheckLine("[SELID1]:", kSelMsg<0>),
        CheckLine("[SELID2]:", kSelMsg<1>),
        CheckLine("[SELID3]:", kSelMsg<2>),
        TextLine("[VOUTDEF]:", &VexiSetup::Vout_NOT),
        TextLine("[VOUTHS]:", &VexiSetup::Vout_HS),
        TextLine("[RICHDEF]:", &VexiSetup::Rich_NOT),
        TextLine("[RICHHS]:", &VexiSetup::Rich_HS),
        ListLine("[FILTER]:", &VexiSetup::Combo_Filtre, false),
        HeaterSetupLine(3),
        FastLine(),
        StoichLine(),
        FuelLine(),
        VoutTableLine(),
        ChannelLine("[CHCAN1]:", 1),
        ChannelLine("[CHCAN2]:", 2),
        ChannelLine("[CHCAN3]:", 3),
        ChannelLine("[CHCAN4]:", 4),
        ChannelLine("[CHVin]:", 5),
        ChannelLine("[CFG_MV]:", 6),
        ChannelLine("[CFG_RICH]:", 7),
        ChannelLine("[CFG_O2]:", 8),
        ChannelLine("[CFG_LBDA]:", 9),
        ChannelLine("[CFG_AFR]:", 10),
        DisplayTableLine("[LT01]:", 1),
        DisplayTableLine("[LT02]:", 2),
        DisplayTableLine("[LT03]:", 3),
        DisplayTableLine("[LT04]:", 4),
        DisplayTableLine("[LT05]:", 5),
    };
}

// The heater's three text fields in the line's order, for reading (const) and writing alike.
template <typename Window> auto HeaterTexts(Window& s) {
    return std::array{static_cast<decltype(&s.Heater_Delai)>(&s.RPM_threshold), &s.Heater_Timeout,
                      &s.Heater_Delai};
}

} // namespace

SetupFileLine HeaterSetupLine(int textFields) {
    const size_t texts = textFields < 0 ? 0 : (textFields > 3 ? 3 : static_cast<size_t>(textFields));
    return {"[HEATER]:",
            [texts](const Program& p) {
                const VexiSetup& s = p.setup;
                std::string value = std::string(YesNo(s.Check_Heater.checked())) + ";" +
                                    YesNo(s.Check_WarmInit.checked()) + ";";
                for (size_t k = 0; k < texts; ++k)
                    value += (k ? ";" : "") + ControlText(HeaterTexts(s)[k]->text());
                return value;
            },
            [texts](Program& p, std::string_view v) {
                VexiSetup& s = p.setup;
                std::vector<std::string_view> f = Fields(v, 2 + texts);
                CheckBox* boxes[] = {&s.Check_Heater, &s.Check_WarmInit};
                for (size_t k = 0; k < 2; ++k) {
                    if (k >= f.size())
                        return false;
                    CheckFromFile(*boxes[k], f[k] == "YES");
                }
                for (size_t k = 0; k < texts; ++k) {
                    if (k + 2 >= f.size())
                        return false;
                    SetFromFile(*HeaterTexts(s)[k], f[k + 2]);
                }
                return true;
            }};
}

const SetupFileFormat& ThirdGenerationSetupFile() {
    static const SetupFileFormat format = BuildThirdGeneration();
    return format;
}

std::string WriteSetupFile(const Program& p, const SetupFileFormat& format) {
    std::string bytes;
    bytes.reserve(4096);
    for (const SetupFileLine& line : format) {
        bytes += line.key;
        bytes += line.write(p);
        bytes += "\r\n";
    }
    return bytes;
}

SetupReadResult ReadSetupFile(Program& p, std::string_view bytes, const SetupFileFormat& format) {
    SetupReadResult result;
    LineCursor lines(bytes);
    std::string_view line;
    while (lines.nextWhole(line)) {
        const int number = static_cast<int>(lines.number());
        for (const SetupFileLine& entry : format) {
            if (line.substr(0, entry.key.size()) != entry.key)
                continue;
            ++result.setupLines;
            if (!entry.apply(p, line.substr(entry.key.size()))) {
                result.complete = false;
                result.stoppedAtLine = number;
                result.stoppedKey = entry.key;
                return result;
            }
            break;
        }
    }
    if (lines.cut())
        result.cutAtLine = static_cast<int>(lines.number());
    RefreshCanGrid(p, CellState::FromFile);
    p.shared.SetupModified = false;
    return result;
}

std::string SetupStoppedMessage(const SetupReadResult& result) {
    return "Setup file read up to line " + std::to_string(result.stoppedAtLine - 1) + ": line " +
           std::to_string(result.stoppedAtLine) + " (" + result.stoppedKey +
           ") cannot be applied and reading stopped there";
}

std::string SetupPartialReadMessage(const SetupReadResult& result) {
    // A cut line was never looked at, so it may well be the file's first setup line: the file is told
    // as cut whatever the lines before it hold. Only whole lines without a setup line make no setup file.
    if (result.cutAtLine != 0)
        return CutFileMessage("setup", result.cutAtLine);
    if (result.setupLines == 0)
        return "Setup file holds no setup line: nothing was read from it";
    if (!result.complete)
        return SetupStoppedMessage(result);
    return {};
}

} // namespace vx
