// Setup window model, the editing side: the single-value fields with their checks and limits, the CAN
// channel grid with its floating editor and its column rules, the coefficient toolbox, the table grid
// with its editor and unit options, the probe used time, and the read and write buttons.
#include <algorithm>
#include <cmath>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "apps/Program.h"
#include "base/NumberText.h"
#include "config/CanId.h"
#include "config/ChannelTable.h"
#include "config/ConfigRW.h"
#include "config/ParameterMap.h"
#include "config/SetupGrids.h"
#include "config/Tables.h"
#include "link/Codec.h"
#include "link/Link.h"
#include "setup/VexiSetup.h"

namespace vx {

namespace {

std::string CommasToPoints(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

// A text that would split the channel definition line it is stored in.
bool BreaksChannelLine(const std::string& text) {
    return text.find_first_of(";\r\n") != std::string::npos;
}

double Num(const TextBox& box) {
    return LeadingNumber(box.text());
}

// The number a limited field is checked with: one too large for a double lies beyond the limit on its
// side, as it reads, and is never taken for 0.
double Limited(const TextBox& box) {
    return LeadingNumberForLimits(box.text());
}

bool IsWhole(double x) {
    return std::isfinite(x) && std::fabs(x - std::round(x)) <= 1e-9 * std::max(1.0, std::fabs(x));
}

} // namespace

// ---- Single-value fields ----

void VexiSetup::CheckLimited(TextBox& field) {
    struct Limit {
        const TextBox* field;
        double upper;
        const char* text;
    };
    const int heaterTimeout = p_.edition.setupWindow.heaterTimeoutLimit;
    const std::string heaterTimeoutText = std::to_string(heaterTimeout);
    const Limit limits[] = {
        {&Vout_NOT, 5000, "5000"},
        {&Vout_HS, 5000, "5000"},
        {&Rich_NOT, 1.75, "1.750"},
        {&Rich_HS, 1.75, "1.750"},
        {&RPM_threshold, 65535, "65535"},
        {&Heater_Timeout, static_cast<double>(heaterTimeout), heaterTimeoutText.c_str()},
        {&Heater_Delai, 254, "254"},
        {&W_Stoichio, 50, "50"},
    };
    for (const Limit& l : limits) {
        if (l.field != &field)
            continue;
        if (Limited(field) > l.upper)
            field.setText(l.text);
        if (!(Limited(field) > 0))
            field.setText("0");
        return;
    }
}

void VexiSetup::Field_KeyPress(TextBox& field, int key) {
    const bool output =
        &field == &Vout_NOT || &field == &Vout_HS || &field == &Rich_NOT || &field == &Rich_HS;
    if (output) {
        if (key == keys::Enter)
            CheckLimited(field);
        if (key != keys::Esc) {
            Mark(field);
            p_.shared.SetupModified = true;
        }
    } else if (&field == &W_Stoichio) {
        if (key == keys::Esc) {
            W_Stoichio.setText(NumberText(ratio_));
            return;
        }
        if (key == keys::Enter)
            CheckLimited(field);
        Mark(field);
        p_.shared.SetupModified = true;
        if (key == keys::Enter)
            ValidateStoichio();
    } else if (&field == &Text_HC[0] || &field == &Text_HC[1] || &field == &Text_HC[2]) {
        if (key == keys::Enter)
            ValidateAtomCount(field);
    } else {
        for (size_t k = 0; k < ID.size(); ++k)
            if (&field == &ID[k])
                ID_KeyPress(static_cast<int>(k), key);
    }
}

void VexiSetup::Field_Validate(TextBox& field) {
    if (&field == &Vout_NOT || &field == &Vout_HS || &field == &Rich_NOT || &field == &Rich_HS) {
        CheckLimited(field);
    } else if (&field == &RPM_threshold || &field == &Heater_Timeout || &field == &Heater_Delai) {
        CheckLimited(field);
        p_.shared.SetupModified = true;
    } else if (&field == &W_Stoichio) {
        ValidateStoichio();
    } else if (&field == &Text_HC[0] || &field == &Text_HC[1] || &field == &Text_HC[2]) {
        ValidateAtomCount(field);
    } else if (&field == &Set_Time) {
        Set_Time_Validate();
    } else {
        for (size_t k = 0; k < ID.size(); ++k)
            if (&field == &ID[k])
                ID_Validate(static_cast<int>(k));
    }
}

void VexiSetup::Field_DblClick(Control& field) {
    Mark(field);
}

void VexiSetup::ValidateStoichio() {
    const bool tidied = p_.edition.setupWindow.stoichioTextTidied;
    if (tidied)
        W_Stoichio.setText(CommasToPoints(W_Stoichio.text()));
    CheckLimited(W_Stoichio);
    RatioEntered(Num(W_Stoichio));
    if (tidied)
        W_Stoichio.setText(NumberText(ratio_));
    if (OptionAF.value())
        RefreshConversionGrid(p_, 0);
}

void VexiSetup::ValidateAtomCount(TextBox& field) {
    field.setText(CommasToPoints(field.text()));
    Mark(field);
    // Read as every limited field is: a count too large for a double is beyond the limit, never 0.
    if (4 * Limited(Text_HC[0]) + Limited(Text_HC[1]) > 25)
        p_.MsgBox("Intermediate calcul of HC ratio is too high. 4xC+H must <= 25", MsgButtons::Ok,
                  MsgIcon::Information, "Error");
    // Cut to one decimal, toward minus infinity; a tiny allowance keeps 2.3 from reading as 2.29999.
    // A count beyond a double's range has no tenths: it stays as typed, and the write refuses it as
    // it refuses any count its byte cannot hold.
    const double tenths = std::floor(Limited(field) * 10 + 1e-9);
    if (std::isfinite(tenths))
        field.setText(NumberText(tenths / 10));
    p_.shared.SetupModified = true;
}

void VexiSetup::Combo_Filtre_Click() {
    // A hidden choice is never marked for writing: the user could neither see nor undo it.
    if (Combo_Filtre.visible())
        Mark(Combo_Filtre);
    p_.shared.SetupModified = true;
}

void VexiSetup::Check_FastMode_Click() {
    Mark(Check_FastMode);
}
void VexiSetup::Check_Heater_Click() {
    Mark(Check_Heater);
}
void VexiSetup::Check_WarmInit_Click() {
    Mark(Check_WarmInit);
}

void VexiSetup::Combo_FuelType_Click() {
    struct Preset {
        const char *tip, *c, *h, *o, *ratio;
    };
    static const Preset presets[] = {
        {"H/C=2", "1", "2", "0", "14.57"},     {"H/C=1,87", "1", "1.9", "0", "14.57"},
        {"H/C=1,75", "1", "1.8", "0", "14.5"}, {"H/C=3,8", "1", "3.8", "0", "17.2"},
        {"H/C=4", "1", "4", "1", "6.47"},      {"H/C=3", "1", "3", "0.5", "9"},
    };
    for (TextBox& hc : Text_HC)
        Mark(hc);
    Mark(W_Stoichio);
    int position = Combo_FuelType.listIndex();
    if (position >= 0 && position <= 5) {
        const Preset& pr = presets[position];
        Combo_FuelType.setTooltip(pr.tip);
        Text_HC[0].setText(pr.c);
        Text_HC[1].setText(pr.h);
        Text_HC[2].setText(pr.o);
        W_Stoichio.setText(pr.ratio);
    }
    RatioEntered(Num(W_Stoichio));
    p_.shared.SetupModified = true;
}

void VexiSetup::RatioEntered(double ratio) {
    ratio_ = ratio;
    // While another device's values (or no device's) are shown, the linked device's ratio stays behind
    // its A/F.
    if (p_.link.LinkUp && !HoldsLinkedDevice())
        return;
    p_.shared.StoichRatio = ratio;
    p_.main.UpdateAfLabel();
}

void VexiSetup::RatioRead(double ratio) {
    ratio_ = ratio;
    W_Stoichio.setBackColour(ReadBackColour);
    if (W_Stoichio.visible())
        W_Stoichio.setText(NumberText(ratio));
}

void VexiSetup::RatioOpened(double ratio) {
    ratio_ = ratio;
    p_.shared.StoichRatio = ratio;
    W_Stoichio.setTextSilently(NumberText(ratio));
    p_.main.UpdateAfLabel();
}

void VexiSetup::Set_Time_Validate() {
    static const std::regex filled("[0-9]{4}:[0-9]{2}:[0-9]{2}");
    if (!std::regex_match(Set_Time.text(), filled))
        p_.MsgBox("Invalid time format(hhhhh:mm:ss)", MsgButtons::Ok, MsgIcon::Exclamation, "ERROR");
}

void VexiSetup::Send_Time_Click() {
    if (!BeginWrite())
        return;
    // Records queued without a device would wait in the ring and reach whatever device links next.
    if (!p_.link.LinkUp) {
        ShowNoDeviceMessage();
        return;
    }
    const std::string& t = Set_Time.text();
    auto part = [&t](size_t from, size_t count) {
        return from < t.size() ? LeadingNumber(std::string_view(t).substr(from, count)) : 0.0;
    };
    const double hundredths = RoundHalfEven((part(0, 4) * 3600 + part(5, 2) * 60 + part(8, 2)) * 100);
    // Four bytes hold at most 9999:99:99; a text the mask would not let through is not sent at all
    // rather than wrapped into another time.
    std::optional<std::string> bytes;
    if (hundredths >= 0 && hundredths <= 4294967295.0)
        bytes = ParameterBytes(static_cast<std::int64_t>(hundredths), 4);
    if (!bytes) {
        p_.MsgBox("Invalid time format(hhhhh:mm:ss)", MsgButtons::Ok, MsgIcon::Exclamation, "ERROR");
        return;
    }
    if (QueueRoom(p_) < 3) {
        ShowRingFullMessage(p_);
        return;
    }
    QueueRecord(p_, kParameterArea);
    WriteParameter(p_, 0x40, *bytes);
    SendCommand(p_, 4);
}

// ---- CAN channel grid ----

void VexiSetup::GrilleCan_MouseDown(int button, int row, int col, int x, int y) {
    if (!GrilleCan.inRange(row, col)) {
        if (button == mouse::Left)
            HideCellEditors();
        return;
    }
    CurrentGridRow = row;
    CurrentGridCol = col;
    if (button == mouse::Left) {
        if (row > 0 && col > 0)
            EditCanCell();
        else
            HideCellEditors();
        if (col == 0 && row != 0)
            OpenCoefficientToolbox();
    } else if (button == mouse::Right) {
        if (row > 0) {
            LibraryPopupX = x;
            LibraryPopupY = y;
            PopupMenu(ChannelsLibrary);
        }
    }
}

void VexiSetup::GrilleCan_KeyPress(int key) {
    if (key != keys::Enter || GrilleCan.row() < 1 || GrilleCan.col() < 1)
        return;
    CurrentGridRow = GrilleCan.row();
    CurrentGridCol = GrilleCan.col();
    EditCanCell();
}

void VexiSetup::GrilleCan_Scroll() {
    // An open editor goes with its cell (the skin places it there) and keeps what was typed.
    if (!SaisieTextCan.visible())
        HideCellEditors();
}

void VexiSetup::EditCanCell() {
    const int row = CurrentGridRow, col = CurrentGridCol;
    if (!GrilleCan.inRange(row, col) || row < 1 || col < 1) {
        HideCellEditors();
        return;
    }
    GrilleCan.setCurrent(row, col);
    EditorRow = row;
    EditorCol = col;
    SaisieTextCan.setVisible(true);
    SaisieText.setVisible(false);
    SaisieTextCan.setText(GrilleCan.text(row, col));
    SaisieTextCan.requestFocus();
    if (col != 14) {
        SaisieTextCan.setBackColour(colours::White);
        return;
    }
    SaisieTextCan.setBackColour(GrilleCan.cellColour(row, col));
    std::optional<Colour> picked = p_.svc.colours.chooseColour(GrilleCan.cellColour(row, col));
    if (!picked)
        return;
    SaisieTextCan.setBackColour(*picked);
    GrilleCan.setCellColour(row, col, *picked);
    if (row < static_cast<int>(p_.config.ChannelTable.size()))
        p_.config.ChannelTable[static_cast<size_t>(row)].Colour =
            Narrow<std::int32_t>(*picked & 0xFFFFFF).value_or(0);
    if (row >= 1 && row <= 5)
        p_.main.DisplayLabel[static_cast<size_t>(12 + row)].setForeColour(*picked);
    SaisieTextCan.setVisible(false);
    p_.shared.SetupModified = true;
}

void VexiSetup::SaisieTextCan_KeyPress(int key) {
    // Other keys are the widget's own: what they change reaches the field as the user's edit.
    if (key == keys::Enter) {
        const bool entry = AcceptCanEntry();
        SaisieTextCan.setVisible(false);
        // The colour column's back colour is the channel's colour, never a mark.
        if (entry && EditorCol != 14)
            MarkCell(GrilleCan, EditorRow, EditorCol);
    } else if (key == keys::Esc) {
        HideCellEditors();
    }
}

void VexiSetup::SaisieTextCan_DblClick() {
    if (EditorCol != 14)
        MarkCell(GrilleCan, EditorRow, EditorCol);
}

VexiSetup::CellEntry VexiSetup::TakeCanEntry(int row, int col, std::string& text) {
    if (row < 1 || row >= static_cast<int>(p_.config.ChannelTable.size()))
        return CellEntry::Refused;
    ChannelRecord& ch = p_.config.ChannelTable[static_cast<size_t>(row)];
    // MSB to Max hold numbers: a text with none in it is no value for them, never 0.
    const std::optional<double> number = LeadingNumberIfAny(text);
    if (col >= 3 && col <= 12 && !number)
        return CellEntry::NoNumber;
    const double v = number.value_or(0);
    const bool display = LaidOutType() == "KMV" && row <= 5;
    auto within = [](double x, double lo, double hi) { return x >= lo && x <= hi; };
    switch (col) {
    case 1:
    case 13:
        if (BreaksChannelLine(text))
            return CellEntry::Refused;
        (col == 1 ? ch.Name : ch.Unit) = text;
        return CellEntry::Taken;
    case 2: {
        std::string normalised;
        if (!ValidateCanIdText(p_, text, normalised))
            return CellEntry::Refused;
        text = normalised;
        ch.ID = normalised;
        return CellEntry::Taken;
    }
    case 3:
    case 4:
    case 5:
        if (!within(v, 0, col == 5 ? 5 : 8))
            return CellEntry::Refused;
        (col == 3 ? ch.MSB : col == 4 ? ch.LSB : ch.Map) = static_cast<std::uint8_t>(RoundHalfEven(v));
        return CellEntry::Taken;
    case 6:
    case 7:
    case 8:
    case 9:
        if (!within(v, -32768, 32767))
            return CellEntry::Refused;
        (col == 6 ? ch.A : col == 7 ? ch.B : col == 8 ? ch.C : ch.D) = v;
        return CellEntry::Taken;
    case 10: {
        if (!within(v, 0, 3))
            return CellEntry::Refused;
        if (display) {
            const double scale = std::pow(10.0, v);
            auto strictly = [](double x) { return x > -32767 && x < 32767; };
            if (!strictly(scale * ch.Min) || !strictly(scale * ch.Max))
                return CellEntry::Refused;
        }
        const double whole = std::trunc(v);
        text = NumberText(whole);
        ch.Dec = static_cast<std::uint8_t>(whole);
        return CellEntry::Taken;
    }
    case 11:
    case 12: {
        const double stored = display ? std::pow(10.0, ch.Dec) * v : v;
        if (!within(stored, -32768, 32767))
            return CellEntry::Refused;
        (col == 11 ? ch.Min : ch.Max) = v;
        return CellEntry::Taken;
    }
    default:
        return CellEntry::Refused;
    }
}

void VexiSetup::SaisieTextCan_Validate() {
    if (SaisieTextCan.typed())
        AcceptCanEntry();
}

bool VexiSetup::AcceptCanEntry() {
    // Giving the grid the focus at the end moves it out of the editor, which asks again.
    if (validatingCan_)
        return true;
    validatingCan_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{validatingCan_};

    const int row = EditorRow, col = EditorCol;
    if (row < 1 || col < 1 || !GrilleCan.inRange(row, col)) {
        // The header row names no channel: nothing to store.
        HideCellEditors();
        return true;
    }
    std::string text = CommasToPoints(SaisieTextCan.text());
    SaisieTextCan.setText(text);
    bool entry = true;
    if (col != 14) {
        const CellEntry taken = TakeCanEntry(row, col, text);
        entry = taken != CellEntry::NoNumber;
        if (entry)
            MarkCell(GrilleCan, row, col);
        if (taken == CellEntry::Taken) {
            GrilleCan.setText(row, col, text);
            SaisieTextCan.setText(text);
            p_.shared.SetupModified = true;
        } else {
            SaisieTextCan.setText(GrilleCan.text(row, col));
        }
    }
    RefreshCanGrid(p_, 0);
    return entry;
}

void VexiSetup::GrilleCan_DblClick(int row, int col) {
    if (!GrilleCan.inRange(row, col))
        return;
    CurrentGridRow = row;
    CurrentGridCol = col;
    if (row == 0)
        for (int r = 1; r <= p_.shared.CanChannelCount; ++r)
            MarkCell(GrilleCan, r, col);
    if (col == 0)
        for (int c = 1; c <= 14; ++c)
            MarkCell(GrilleCan, row, c);
}

// ---- Coefficient toolbox ----

void VexiSetup::OpenCoefficientToolbox() {
    const int r = CurrentGridRow;
    if (r < 1 || r >= static_cast<int>(p_.config.ChannelTable.size()))
        return;
    const ChannelRecord& ch = p_.config.ChannelTable[static_cast<size_t>(r)];
    auto at = [&ch](double x) { return SafeDivide(ch.A * x + ch.B, ch.C * x + ch.D); };
    if (ch.A == 0) {
        Option1surX.setValue(true);
        VX1.setText("1000");
        VY1.setText(NumberText(at(Num(VX1))));
    } else {
        OptionAx.setValue(true);
        VX1.setText("0");
        VX2.setText("1000");
        VY1.setText(NumberText(at(Num(VX1))));
        VY2.setText(NumberText(at(Num(VX2))));
    }
    Vdec.setText(NumberText(ch.Dec));
    Frame_CalculCoef.setVisible(true);
}

void VexiSetup::OptionAx_Click() {
    VX2.setEnabled(true);
    VY2.setEnabled(true);
}

void VexiSetup::Option1surX_Click() {
    VX2.setEnabled(false);
    VY2.setEnabled(false);
}

void VexiSetup::CloseFrame_Click() {
    Frame_CalculCoef.setVisible(false);
}

void VexiSetup::SET_COEF_Click() {
    const int r = CurrentGridRow;
    // A header row names no channel.
    if (r < 1 || r >= static_cast<int>(p_.config.ChannelTable.size()) || r >= GrilleCan.rows())
        return;
    if (Limited(Vdec) > 3)
        Vdec.setText("3");
    if (Limited(Vdec) < 0)
        Vdec.setText("0");
    const double P = RoundHalfEven(std::pow(10.0, Num(Vdec)));
    double A = 0, B = 0, C = 0, D = 0;
    auto error = [this](const char* text) { p_.MsgBox(text, MsgButtons::Ok, MsgIcon::Critical, "Error"); };
    auto checkB = [&]() {
        if (B > 32767)
            return error("B is too high. Must be <32767"), false;
        if (B < -32768)
            return error("B is too low. Must be >-32767"), false;
        return true;
    };
    if (OptionAx.value()) {
        C = 0;
        D = P == 0 ? 1 : P;
        A = SafeDivide((Num(VY2) - Num(VY1)) * P, Num(VX2) - Num(VX1));
        B = Num(VY1) * P - A * Num(VX1);
        for (int step = 0; step < 3 && !(IsWhole(A) && IsWhole(B)); ++step) {
            D *= 10;
            A *= 10;
            B *= 10;
        }
        // Whole up to the rounding noise of the arithmetic, otherwise cut toward minus infinity.
        A = IsWhole(A) ? std::round(A) : std::floor(A);
        B = IsWhole(B) ? std::round(B) : std::floor(B);
        if (A > 32767)
            return error("A is too high. Must be <32767");
        if (A < -32768)
            return error("A is too low. Must be >-32767");
        if (!checkB())
            return;
        if (D > 32767)
            return error("D is too high. Must be <32767");
        if (D < -32768)
            return error("D is too low. Must be >-32767");
    } else {
        A = 0;
        C = 1;
        D = 0;
        B = Num(VX1) * Num(VY1);
        if (!checkB())
            return;
    }
    ChannelRecord& ch = p_.config.ChannelTable[static_cast<size_t>(r)];
    ch.A = A;
    ch.B = B;
    ch.C = C;
    ch.D = D;
    ch.Dec = static_cast<std::uint8_t>(RoundHalfEven(Num(Vdec))); // 0..3 after the clamps above
    const double values[] = {A, B, C, D};
    for (int k = 0; k < 4; ++k)
        GrilleCan.setText(r, 6 + k, NumberText(values[k]));
    GrilleCan.setText(r, 10, Vdec.text());
    for (int c = 6; c <= 10; ++c)
        MarkCell(GrilleCan, r, c);
    p_.shared.SetupModified = true;
    Frame_CalculCoef.setVisible(false);
}

// ---- Table grid ----

namespace {

bool ShowsVoutTable(const Program& p) {
    return p.setup.LaidOutType() == p.edition.mainController;
}

} // namespace

void VexiSetup::RewriteInColumn(const char* header) {
    HideCellEditors();
    // The display's tables have 16 points and no unit.
    if (LaidOutType() == "KMV")
        return;
    for (int r = 1; r <= 32; ++r)
        GrilleConversion.setText(r, 1, VoutInText(p_, p_.config.VoutTable[static_cast<size_t>(r)].In));
    GrilleConversion.setText(0, 1, header);
    GrilleConversion.setCurrent(0, 1);
}

void VexiSetup::OptionRich_Click() {
    RewriteInColumn("Richness");
}
void VexiSetup::OptionLbda_Click() {
    RewriteInColumn("Lambda");
}
void VexiSetup::OptionAF_Click() {
    RewriteInColumn("A/F");
}

void VexiSetup::ReadVout_Click() {
    if (!RefillForAnotherDevice())
        ReadTable();
}

void VexiSetup::ReadTable() {
    const bool pause = p_.edition.setupWindow.tableReadsPauseLiveData;
    if (pause)
        SendStopStream(p_);
    HideCellEditors();
    if (!p_.link.LinkUp) {
        ShowNoDeviceMessage();
        return;
    }
    ReadTables(p_);
    if (pause)
        SendStartStream(p_);
}

void VexiSetup::WriteVout_Click() {
    WriteTables(p_);
}

void VexiSetup::FactorySet_Click() {
    HideCellEditors();
    SplitTableLine(p_.config, FactoryVoutLine());
    LoadVoutTableFromFields(p_.config);
    RefreshConversionGrid(p_, CellState::Changed);
}

void VexiSetup::TabStripCarto_Click() {
    // The tab is chosen already; the open editor's text belongs to the table it was opened on.
    CommitCellEditor();
    for (int t = 1; t <= 5; ++t)
        TabStripCarto.setHighlighted(t, TabStripCarto.selected() == t);
    if (TabStripCarto.selected() < 1 || TabStripCarto.selected() > 5)
        TabStripCarto.setSelected(1);
    RefreshConversionGrid(p_, 0);
}

void VexiSetup::GrilleConversion_MouseDown(int button, int row, int col) {
    if (button == mouse::Right) {
        PopupMenu(MapFile);
        return;
    }
    if (button != mouse::Left)
        return;
    if (!GrilleConversion.inRange(row, col)) {
        HideCellEditors();
        return;
    }
    CurrentGridRow = row;
    CurrentGridCol = col;
    if (row > 0 && col > 0)
        EditConversionCell();
    else
        HideCellEditors();
}

void VexiSetup::GrilleConversion_KeyPress(int key) {
    if (key != keys::Enter || GrilleConversion.row() < 1 || GrilleConversion.col() < 1)
        return;
    CurrentGridRow = GrilleConversion.row();
    CurrentGridCol = GrilleConversion.col();
    EditConversionCell();
}

void VexiSetup::GrilleConversion_Scroll() {
    // An open editor goes with its cell (the skin places it there) and keeps what was typed.
    if (!SaisieText.visible())
        HideCellEditors();
}

void VexiSetup::EditConversionCell() {
    const int row = CurrentGridRow, col = CurrentGridCol;
    if (!GrilleConversion.inRange(row, col) || row < 1 || col < 1) {
        HideCellEditors();
        return;
    }
    GrilleConversion.setCurrent(row, col);
    EditorRow = row;
    EditorCol = col;
    EditorTable = TabStripCarto.selected();
    SaisieText.setVisible(true);
    SaisieTextCan.setVisible(false);
    SaisieText.setText(GrilleConversion.text(row, col));
    SaisieText.requestFocus();
}

void VexiSetup::SaisieText_KeyPress(int key) {
    // Other keys are the widget's own: what they change reaches the field as the user's edit.
    if (key == keys::Enter) {
        const bool entry = AcceptTableEntry();
        SaisieText.setVisible(false);
        // After a tab change the grid shows another table; the edited point carries its own mark.
        if (entry && (LaidOutType() != "KMV" || EditorTable == TabStripCarto.selected()))
            MarkCell(GrilleConversion, EditorRow, EditorCol);
    } else if (key == keys::Esc) {
        HideCellEditors();
    }
}

void VexiSetup::SaisieText_Validate() {
    if (SaisieText.typed())
        AcceptTableEntry();
}

bool VexiSetup::AcceptTableEntry() {
    if (validatingTable_)
        return true;
    validatingTable_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{validatingTable_};

    const int row = EditorRow, col = EditorCol;
    Grid& grid = GrilleConversion;
    if (row < 1 || col < 1 || !grid.inRange(row, col)) {
        HideCellEditors();
        return true;
    }
    std::string text = CommasToPoints(SaisieText.text());
    // Every table cell holds a number: a text with none in it is no value, never 0.
    if (!LeadingNumberIfAny(text)) {
        SaisieText.setText(grid.text(row, col));
        return false;
    }
    MarkCell(grid, row, col);
    SaisieText.setText(text);
    const bool vout = ShowsVoutTable(p_);
    const bool display = LaidOutType() == "KMV";
    if (vout && col != 1) {
        if (LeadingNumber(text) < 0)
            SaisieText.setText("0");
        if (LeadingNumber(SaisieText.text()) > 5000)
            SaisieText.setText("5000");
        text = SaisieText.text();
    }
    // Enter on a cell's own text stores nothing: the text shown is rounded and would drift the value.
    const bool changed = text != grid.text(row, col);
    if (changed && (vout || display)) {
        const double v = LeadingNumber(text);
        std::optional<double> stored;
        if (vout && col != 1) {
            stored = std::floor(v);
        } else if (vout) {
            const double s = Num(W_Stoichio);
            if (OptionLbda.value())
                stored = v == 0 ? 32767 : RoundHalfEven(1000 / v);
            else if (OptionAF.value())
                stored = v == 0 ? 32767 : RoundHalfEven(s * 1000 / v);
            else
                stored = RoundHalfEven(v * 1000);
        } else {
            stored = RoundHalfEven(v);
        }
        std::optional<std::int16_t> value;
        if (stored && *stored >= -32768 && *stored <= 32767)
            value = static_cast<std::int16_t>(*stored);
        if (!value) {
            // Outside the table's 16-bit values: the cell keeps what it had.
            SaisieText.setText(grid.text(row, col));
        } else if (vout) {
            VoutPoint& pt = p_.config.VoutTable[static_cast<size_t>(row)];
            (col == 1 ? pt.In : pt.Out) = *value;
        } else {
            const int t = EditorTable;
            if (t >= 1 && t <= 5 && row <= 16) {
                ConversionPoint& pt =
                    p_.config.ChannelConversionTables[static_cast<size_t>(t)][static_cast<size_t>(row)];
                (col == 1 ? pt.In : pt.Out) = *value;
                (col == 1 ? pt.InState : pt.OutState) = CellState::Changed;
            }
        }
    }
    RefreshConversionGrid(p_, 0);
    return true;
}

// ---- Read and write buttons ----

void VexiSetup::ReadCfg_Selection_Click() {
    if (!RefillForAnotherDevice())
        p_.edition.procedures().ReadCfg_Selection_Click(p_);
}

void VexiSetup::ReadCfgCAN_Click() {
    if (!RefillForAnotherDevice())
        p_.edition.procedures().ReadCfgCAN_Click(p_);
}

void VexiSetup::WriteCfg_selection_Click() {
    p_.edition.procedures().WriteCfg_selection_Click(p_);
}

void VexiSetup::WriteCfgCAN_Click() {
    p_.edition.procedures().WriteCfgCAN_Click(p_);
}

} // namespace vx
