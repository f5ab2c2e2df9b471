// Service window model: calibration and identity editors, the records of its buttons, its lifetime
// and the bounded service log.
#include "service/HyperUser.h"

#include <algorithm>
#include <cmath>

#include "apps/Program.h"
#include "base/NumberText.h"
#include "link/Codec.h"
#include "link/Link.h"

namespace vx {

namespace {

constexpr int kEnter = 13;
const char* const kTimePrompt = "____:__:__";
const char* const kSeuilGText = "SeuilG";
const char* const kSeuilDText = "SeuilD";
const char* const kSIterationText = "Iteration";

// A typed entry: the number its whole text is, times `scale`, rounded halves to even; empty when the
// text is not a number throughout ("2x", "0x10") or the number is beyond any value a field could
// take, so that it is refused like an entry out of range.
std::optional<long long> Entry(const std::string& text, double scale = 1) {
    std::optional<double> v = WholeTextNumber(text);
    if (!v)
        return std::nullopt;
    return RoundTo<long long>(*v * scale);
}

bool InRange(std::optional<long long> v, long long lo, long long hi) {
    return v && *v >= lo && *v <= hi;
}

// What a calibration field takes, on Enter or leaving and again at its send. Each lies within the
// range of the field's bar, which can stand where the field refuses (VDD at 5100).
struct Range {
    int lo, hi;
};
constexpr Range kOutputRange{-128, 127}, kOffsetRange{1, 4095}, kVddRange{4901, 5099}, kTpropRange{1, 250},
    kTintRange{1, 249};

bool InRange(std::optional<long long> v, Range r) {
    return InRange(v, r.lo, r.hi);
}

// What a send button takes from its field: the value the field shows, when the field's own check would
// take it. A blank field, a word, "Overflow" or a value beyond the field's range gives nothing, so that
// the device is never sent a value the user cannot see or could not have entered, such as a bar's
// position under a field that a reload left blank.
std::optional<long long> Shown(const TextBox& field, Range range) {
    std::optional<long long> v = Entry(field.text());
    return InRange(v, range) ? v : std::nullopt;
}

// One byte on the link; a signed byte goes as its value plus 256 when negative. Empty when the value
// does not fit.
std::optional<std::string> OneByte(long long v, bool isSigned = false) {
    if (isSigned ? v < -128 || v > 127 : v < 0 || v > 255)
        return std::nullopt;
    if (v < 0)
        v += 256;
    return std::string(1, static_cast<char>(static_cast<unsigned char>(v)));
}

// Two bytes, most significant first.
std::optional<std::string> TwoBytes(long long v) {
    if (v < 0 || v > 0xFFFF)
        return std::nullopt;
    std::string out;
    out += static_cast<char>(static_cast<unsigned char>(v >> 8));
    out += static_cast<char>(static_cast<unsigned char>(v & 0xFF));
    return out;
}

std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out += static_cast<char>(static_cast<unsigned char>(v));
    return out;
}

std::string WholeText(long long v) {
    return FormatFixedOf(static_cast<std::int32_t>(v), false, 0);
}

} // namespace

struct HyperUser::CalibrationField {
    TextBox& field;
    ScrollBar* bar;  // none for the gains
    bool barIsMinus; // the bar stands at minus the value
    Range range;
    std::int16_t* value16;
    std::uint8_t* value8;
    void store(long long v) const {
        if (value16)
            *value16 = static_cast<std::int16_t>(v); // within its range, which fits
        else
            *value8 = static_cast<std::uint8_t>(v);
    }
};

struct HyperUser::IdentityField {
    TextBox& field;
    int DeviceIdentity::*value; // HwMajor, HwMinor, FwMajor, FwMinor; none for the serial
    bool onlyVersionDevices;
};

HyperUser::HyperUser(Program& program) : editionValues(program.edition.service), p_(program) {
    window.setVisible(false);
    window.setCaption("Hyper User Window");

    mnuFile.setCaption("&File");
    mnuOpen.setCaption("&Open");
    mnuSave.setCaption("&Save");
    mnuSaveAs.setCaption("&save as");
    Exit.setCaption("&Exit");
    Exit.onClick = [this] { Exit_Click(); };

    Scroll_Vgnd.setRange(-4095, 0);
    Scroll_OffVout.setRange(127, -128);
    Scroll_GVout.setRange(127, -128);
    Scroll_VDD.setRange(-5100, 0);
    Scroll_Vgnd.onChange = [this] { Scroll_Vgnd_Change(); };
    Scroll_VDD.onChange = [this] { Scroll_VDD_Change(); };
    Scroll_OffVout.onChange = [this] { Scroll_OffVout_Change(); };
    Scroll_GVout.onChange = [this] { Scroll_GVout_Change(); };
    Scroll_Vs.setRange(-4095, 0);
    Scroll_Vs.onChange = [this] { Scroll_Vs_Change(); };

    GainVout.setCaption("Gain Vout");
    GainVout.setTooltip("Double click pour lire la valeur. Ajustert avec valeur  =4500");
    OffsetVout.setCaption("Offset Vout");
    OffsetVout.setTooltip("Double click pour lire la valeur. Ajuster avec valeur = 100");
    OffsetVgnd.setCaption("Offset Vgnd");
    OffsetVgnd.setTooltip("Double click pour lire la valeur dans le controleur");
    VDD.setTooltip("Double click pour lire la valeur dans le controleur");
    OffsetVs.setCaption("Offset Vs");
    OffsetVs.setTooltip("Double click pour lire la valeur dans le controleur");
    SendVs.setCaption("Send Vs");
    SendGVout.setCaption("Send Gain Vout");
    SendOffVout.setCaption("Send Off Vout");
    SendVgnd.setCaption("Send Vgnd");
    SendVDD.setCaption("Send VDD");
    Set100mV.setCaption("100mV");
    Set4500mV.setCaption("4500mV");
    W_Tprop.setCaption("Tprop");
    if (editionValues.slowGains)
        W_Tprop.setTooltip("Facteur de gain multiplieur (fast)");
    W_Tprop_Sl.setTooltip("Facteur de gain multiplieur (slow)");
    W_Tint.setCaption("Tint");
    if (editionValues.slowGains)
        W_Tint.setTooltip("Facteur de gain diviseur (fast)");
    W_Tint_Sl.setTooltip("Facteur de gain diviseur (slow)");
    SendTpropInt.setCaption("Send Tprop et Tint");
    for (TextBox* t : {&SeuilG, &SeuilD, &SIteration})
        t->setTooltip("Click droit pour envoyer");

    W_HW.setCaption("Version HW");
    W_HW.setTooltip("Ecrire le num\xE9ro avec une d\xE9"
                    "cimale ex: 1.0");
    W_RHW.setTooltip(W_HW.tooltip());
    W_SW.setCaption("Version SW");
    W_SW.setTooltip("Ecrire le num\xE9ro avec une d\xE9"
                    "cimale ex : 1.2");
    W_RSW.setTooltip(W_SW.tooltip());
    W_SN.setCaption("S/N");
    Send2.setCaption("Send HW SW S/N");
    W_Userlevel.setCaption("User Level");
    SendUser.setCaption("Send UserLevel");

    Time_setup.setCaption("Time SETUP");
    Set_Time.setTooltip("Set probe used time (hhhh:mm:ss)");
    Send_Time.setCaption("SEND TIME");
    Read_All.setCaption("READ ALL");
    WDT_CNT.setCaption("WDT");

    DEBUG_RX.setCaption("RX FRAME");
    DEBUG_TX.setCaption("TX FRAME");
    BufferLevel.setCaption("TX buff level");
    CNTErrCAN.setCaption("CAN errors");
    const char* diagCaptions[] = {" Warning",          "RX Warn (>95)",     "TX Warn (>95)",
                                  "RX Passive (>127)", "TX Passive (>127)", "TX Bus Off (>255)"};
    for (size_t i = 0; i < DiagCan.size(); ++i)
        DiagCan[i].setCaption(diagCaptions[i]);
    Check1.setCaption("Chksum");
    Check2.setCaption("Blank");
    Check3.setCaption("Verify");
    Check4.setCaption("OverRun");
    Check5.setCaption("Perte de trame");
    for (TextBox* t : {&DEBUG_RX, &DEBUG_TX, &W_DIAG, &CNTErrCAN, &W_Log})
        t->locked = true;

    StartWlog.setCaption("Start");
    StopWlog.setCaption("Stop");
    ClearWlog.setCaption("Clear");
    W_Log.onChange = [this] {
        if (!appending_)
            logLinesKnown_ = false;
    };

    SendGVout.onClick = [this] { SendGVout_Click(); };
    SendOffVout.onClick = [this] { SendOffVout_Click(); };
    SendVgnd.onClick = [this] { SendVgnd_Click(); };
    SendVDD.onClick = [this] { SendVDD_Click(); };
    SendVs.onClick = [this] { SendVs_Click(); };
    Set100mV.onClick = [this] { Set100mV_Click(); };
    Set4500mV.onClick = [this] { Set4500mV_Click(); };
    SendTpropInt.onClick = [this] { SendTpropInt_Click(); };
    Send2.onClick = [this] { Send2_Click(); };
    SendUser.onClick = [this] { SendUser_Click(); };
    Send_Time.onClick = [this] { Send_Time_Click(); };
    Read_All.onClick = [this] { Read_All_Click(); };
    StartWlog.onClick = [this] { StartWlog_Click(); };
    StopWlog.onClick = [this] { StopWlog_Click(); };
    ClearWlog.onClick = [this] { ClearWlog_Click(); };

    ResetControls();
}

// ---- Lifetime ----

void HyperUser::ResetControls() {
    // What a freshly loaded window shows: its design texts. The program-wide values stay.
    VDD.setCaption(editionValues.vddCaption);
    for (TextBox* t :
         {&GainVout, &OffsetVout, &OffsetVs, &OffsetVgnd, &VDD, &W_Tprop, &W_Tprop_Sl, &W_Tint, &W_Tint_Sl,
          &W_HW, &W_RHW, &W_SW, &W_RSW, &W_SN, &W_Userlevel, &WDT_CNT, &DEBUG_RX, &DEBUG_TX, &CNTErrCAN})
        t->setText("");
    SeuilG.setText(kSeuilGText);
    SeuilD.setText(kSeuilDText);
    SIteration.setText(kSIterationText);
    W_DIAG.setText("diag");
    Set_Time.setText(kTimePrompt);
    W_Log.setText("Log window\r\n");
    // The bars keep their places: like the values, they outlive a reload.
    BufferLevel.setValue(0);
    for (CheckBox& c : DiagCan)
        c.setValue(0);
    for (CheckBox* c : {&Check1, &Check2, &Check3, &Check4, &Check5})
        c->setValue(0);
}

void HyperUser::Form_Load() {
    if (!loaded)
        ResetControls();
    loaded = true;
    window.setVisible(true);
    if (p_.svc.windows)
        p_.svc.windows->show(WindowId::Service, false);
}

void HyperUser::Form_Unload() {
    if (!loaded)
        return;
    loaded = false;
    window.setVisible(false);
    if (p_.svc.windows)
        p_.svc.windows->close(WindowId::Service);
}

void HyperUser::UnloadForGood() {
    ended_ = true;
    Form_Unload();
}

bool HyperUser::Visible() {
    if (!loaded && !ended_)
        Form_Load();
    return isVisible();
}

void HyperUser::Show() {
    if (ended_)
        return;
    if (!loaded)
        Form_Load();
    window.setVisible(true);
    if (p_.svc.windows)
        p_.svc.windows->show(WindowId::Service, false);
}

void HyperUser::Hide() {
    if (ended_)
        return;
    if (!loaded)
        Form_Load();
    window.setVisible(false);
    if (p_.svc.windows)
        p_.svc.windows->hide(WindowId::Service);
}

void HyperUser::Exit_Click() {
    Form_Unload();
}

// ---- Calibration fields ----

void HyperUser::CheckCalibration(const CalibrationField& f) {
    std::optional<long long> v = Entry(f.field.text());
    if (!InRange(v, f.range)) {
        // The field shows again what it showed, never the stored value: that may be one nothing showed
        // (0 before anything was read), which the send would then take. The bar has not moved.
        f.field.giveBack();
        return;
    }
    // The bar first: when it moves, its handler writes the value's text back.
    if (f.bar)
        f.bar->setValue(static_cast<int>(f.barIsMinus ? -*v : *v));
    f.store(*v);
    f.field.keepTyped();
}

#define VX_CALIBRATION(name, ...)                                                                            \
    void HyperUser::name##_KeyPress(int key) {                                                               \
        if (key == kEnter)                                                                                   \
            CheckCalibration(__VA_ARGS__);                                                                   \
    }                                                                                                        \
    void HyperUser::name##_Validate() {                                                                      \
        CheckCalibration(__VA_ARGS__);                                                                       \
    }

VX_CALIBRATION(GainVout, {GainVout, &Scroll_GVout, false, kOutputRange, &p_.config.VoutGain, nullptr})
VX_CALIBRATION(OffsetVout, {OffsetVout, &Scroll_OffVout, false, kOutputRange, &p_.config.VoutOffset, nullptr})
VX_CALIBRATION(OffsetVs, {OffsetVs, &Scroll_Vs, true, kOffsetRange, &p_.config.VsOffset, nullptr})
VX_CALIBRATION(OffsetVgnd, {OffsetVgnd, &Scroll_Vgnd, true, kOffsetRange, &p_.config.VgndOffset, nullptr})
VX_CALIBRATION(VDD, {VDD, &Scroll_VDD, true, kVddRange, &p_.config.VddAdjust, nullptr})
VX_CALIBRATION(W_Tprop, {W_Tprop, nullptr, false, kTpropRange, nullptr, &p_.config.TpropFast})
VX_CALIBRATION(W_Tprop_Sl, {W_Tprop_Sl, nullptr, false, kTpropRange, nullptr, &p_.config.TpropSlow})
VX_CALIBRATION(W_Tint, {W_Tint, nullptr, false, kTintRange, nullptr, &p_.config.TintFast})
VX_CALIBRATION(W_Tint_Sl, {W_Tint_Sl, nullptr, false, kTintRange, nullptr, &p_.config.TintSlow})
#undef VX_CALIBRATION

// The two voltage bars stand upside down (minus the value), so their fields show the magnitude.
void HyperUser::Scroll_Vgnd_Change() {
    OffsetVgnd.setText(NumberText(std::fabs(static_cast<double>(Scroll_Vgnd.value()))));
}
void HyperUser::Scroll_Vs_Change() {
    OffsetVs.setText(NumberText(std::fabs(static_cast<double>(Scroll_Vs.value()))));
}
void HyperUser::Scroll_VDD_Change() {
    VDD.setText(NumberText(std::fabs(static_cast<double>(Scroll_VDD.value()))));
}
void HyperUser::Scroll_OffVout_Change() {
    OffsetVout.setText(NumberText(Scroll_OffVout.value()));
}
void HyperUser::Scroll_GVout_Change() {
    GainVout.setText(NumberText(Scroll_GVout.value()));
}

// ---- Calibration records: the send buttons take the values their fields show ----

void HyperUser::SendGVout_Click() {
    std::optional<long long> v = Shown(GainVout, kOutputRange);
    std::optional<std::string> b = v ? OneByte(*v, true) : std::nullopt;
    if (!b)
        return;
    QueueParameterArea(p_);
    WriteParameter(p_, 0x37, *b);
    RequestParameter(p_, 0x37, 1);
}

void HyperUser::SendOffVout_Click() {
    std::optional<long long> v = Shown(OffsetVout, kOutputRange);
    std::optional<std::string> b = v ? OneByte(*v, true) : std::nullopt;
    if (!b)
        return;
    QueueParameterArea(p_);
    WriteParameter(p_, 0x36, *b);
    RequestParameter(p_, 0x36, 1);
}

void HyperUser::SendVgnd_Click() {
    std::optional<long long> v = Shown(OffsetVgnd, kOffsetRange);
    std::optional<std::string> w = v ? TwoBytes(*v) : std::nullopt;
    if (!w)
        return;
    QueueParameterArea(p_);
    WriteParameter(p_, 0x34, *w);
    RequestParameter(p_, 0x34, 2);
    SendCommand(p_, 1);
}

void HyperUser::SendVDD_Click() {
    std::optional<long long> v = Shown(VDD, kVddRange);
    std::optional<std::string> w = v ? TwoBytes(*v) : std::nullopt;
    if (!w)
        return;
    QueueParameterArea(p_);
    WriteParameter(p_, 0x38, *w);
    RequestParameter(p_, 0x38, 2);
    if (editionValues.vddCommand)
        SendCommand(p_, editionValues.vddCommand);
}

void HyperUser::SendVs_Click() {
    std::optional<long long> v = Shown(OffsetVs, kOffsetRange);
    std::optional<std::string> w = v ? TwoBytes(*v) : std::nullopt;
    if (!w)
        return;
    QueueParameterArea(p_);
    WriteParameter(p_, 0x36, *w);
    RequestParameter(p_, 0x36, 2);
    SendCommand(p_, 2);
}

// The output test set-points go without the select record and without a read-back.
void HyperUser::Set100mV_Click() {
    WriteParameter(p_, 0x32, Bytes({0x00, 0x64}));
}
void HyperUser::Set4500mV_Click() {
    WriteParameter(p_, 0x32, Bytes({0x11, 0x94}));
}

void HyperUser::SendTpropInt_Click() {
    // The gains the fields show, each one its field would take; a field blank, worded or beyond its
    // range sends nothing at all, rather than a stored gain the window does not show.
    const std::optional<long long> tprop = Entry(W_Tprop.text()), tint = Entry(W_Tint.text());
    if (!InRange(tprop, kTpropRange) || !InRange(tint, kTintRange))
        return;
    if (!editionValues.slowGains) {
        QueueParameterArea(p_);
        WriteParameter(p_, 0x28, *OneByte(*tprop));
        WriteParameter(p_, 0x2A, *OneByte(*tint));
        RequestParameter(p_, 0x28, 1);
        RequestParameter(p_, 0x2A, 1);
        return;
    }
    const std::optional<long long> tpropSlow = Entry(W_Tprop_Sl.text()), tintSlow = Entry(W_Tint_Sl.text());
    if (!InRange(tpropSlow, kTpropRange) || !InRange(tintSlow, kTintRange))
        return;
    QueueParameterArea(p_);
    WriteParameter(p_, 0x28, *OneByte(*tprop) + *OneByte(*tpropSlow));
    WriteParameter(p_, 0x2A, *OneByte(*tint) + *OneByte(*tintSlow));
    RequestParameter(p_, 0x28, 2);
    RequestParameter(p_, 0x2A, 2);
}

void HyperUser::SendThreshold(TextBox& field, int address) {
    std::optional<long long> v = Entry(field.text());
    if (!InRange(v, 0, 255)) {
        field.giveBack();
        return;
    }
    field.keepTyped();
    QueueParameterArea(p_);
    WriteParameter(p_, address, *OneByte(*v));
    RequestParameter(p_, address, 1);
}

void HyperUser::SeuilG_MouseDown(int, int, int, int) {
    SendThreshold(SeuilG, 0x28);
}
void HyperUser::SeuilD_MouseDown(int button, int, int, int) {
    if (button == kRightButton)
        SendThreshold(SeuilD, 0x29);
}
void HyperUser::SIteration_MouseDown(int, int, int, int) {
    SendThreshold(SIteration, 0x2A);
}

// ---- Identity ----

void HyperUser::TakeIdentity(const DeviceIdentity& device) {
    identity_ = device;
    // Every field shows the device linked now, whether the window is shown or not yet: no number of a
    // device linked before stands beside it, and the fields show what "Send HW SW S/N" would send. A
    // window loaded later starts from its design texts.
    if (!loaded)
        return;
    const auto& tenths = editionValues.tenthVersionDevices;
    const int majorDecimals =
        std::find(tenths.begin(), tenths.end(), device.DeviceType) != tenths.end() ? 1 : 0;
    W_HW.setText(FormatFixedOf(device.HwMajor, false, majorDecimals));
    W_RHW.setText(FormatFixedOf(device.HwMinor, false, 0));
    W_SW.setText(FormatFixedOf(device.FwMajor, false, majorDecimals));
    W_RSW.setText(FormatFixedOf(device.FwMinor, false, 0));
    W_SN.setText(editionValues.serialLeadingBlank ? NumberText(static_cast<double>(device.DeviceSerial))
                                                  : std::to_string(device.DeviceSerial));
}

void HyperUser::CheckIdentity(const IdentityField& f) {
    // Which fields take an entry, and how a version is kept, is the linked device type's rule.
    const std::string& type = p_.link.identity().DeviceType;
    DeviceIdentity& id = identity_;
    if (f.onlyVersionDevices) {
        const auto& codes = editionValues.versionDevices;
        if (std::find(codes.begin(), codes.end(), type) == codes.end())
            return;
    }
    if (f.onlyVersionDevices) {
        const auto& tenths = editionValues.tenthVersionDevices;
        if (std::find(tenths.begin(), tenths.end(), type) != tenths.end()) {
            // Kept as version x 10 in one byte: 1.2 is stored as 12 and shown as 1.2.
            std::optional<long long> v = Entry(f.field.text(), 10);
            if (!InRange(v, 0, 255)) {
                f.field.giveBack();
                return;
            }
            id.*f.value = static_cast<int>(*v);
            f.field.setText(FormatFixedOf(id.*f.value, false, 1));
            return;
        }
    }
    // A refused entry shows again what the field showed, not the identity held: after a reload that is
    // blank, and "Send HW SW S/N" sends nothing while it is.
    std::optional<long long> v = Entry(f.field.text());
    if (!InRange(v, 0, f.value ? 255 : 0xFFFF)) {
        f.field.giveBack();
        return;
    }
    if (f.value) {
        id.*f.value = static_cast<int>(*v);
        f.field.setText(WholeText(id.*f.value));
        return;
    }
    id.DeviceSerial = static_cast<std::uint32_t>(*v);
    f.field.setText(NumberText(static_cast<double>(id.DeviceSerial)));
}

#define VX_IDENTITY(name, ...)                                                                               \
    void HyperUser::name##_KeyPress(int key) {                                                               \
        if (key == kEnter)                                                                                   \
            CheckIdentity(__VA_ARGS__);                                                                      \
    }                                                                                                        \
    void HyperUser::name##_Validate() {                                                                      \
        CheckIdentity(__VA_ARGS__);                                                                          \
    }

VX_IDENTITY(W_HW, {W_HW, &DeviceIdentity::HwMajor, true})
VX_IDENTITY(W_SW, {W_SW, &DeviceIdentity::FwMajor, true})
VX_IDENTITY(W_RHW, {W_RHW, &DeviceIdentity::HwMinor, false})
VX_IDENTITY(W_RSW, {W_RSW, &DeviceIdentity::FwMinor, false})
VX_IDENTITY(W_SN, {W_SN, nullptr, false})
#undef VX_IDENTITY

void HyperUser::Send2_Click() {
    p_.edition.procedures().Send2_Click(p_);
}

bool ShowNumbers(std::initializer_list<const TextBox*> fields) {
    return std::all_of(fields.begin(), fields.end(),
                       [](const TextBox* f) { return WholeTextNumber(f->text()).has_value(); });
}

void WriteIdentityThirdGeneration(Program& p) {
    const HyperUser& h = p.hyper;
    if (!p.svc.port.isOpen() || !ShowNumbers({&h.W_SN, &h.W_HW, &h.W_RHW}))
        return;
    const DeviceIdentity& id = h.IdentityToSend();
    // The identity comes from the device or from the checked fields; a value that does not fit its
    // bytes is not sent at all rather than cut.
    std::optional<std::string> serial = TwoBytes(id.DeviceSerial);
    std::optional<std::string> hw = OneByte(id.HwMajor), hwMinor = OneByte(id.HwMinor);
    if (!serial || !hw || !hwMinor)
        return;
    QueueParameterArea(p);
    WriteParameter(p, 0x0E, *serial);
    WriteParameter(p, 0x0C, *hw + *hwMinor);
    // The firmware version is not the window's to write: the device keeps its own.
    DeviceIdentity sent = p.link.identity();
    sent.DeviceSerial = id.DeviceSerial;
    sent.HwMajor = id.HwMajor;
    sent.HwMinor = id.HwMinor;
    RenameLinkedDevice(p, sent);
    SendIdentify(p);
}

void RenameLinkedDevice(Program& p, const DeviceIdentity& sent) {
    // Records queued with no device linked wait for whichever links next: that one is no rename.
    if (p.link.LinkUp)
        p.link.device.Renaming(sent);
}

void HyperUser::SendUser_Click() {
    // The device keeps levels 1 to 4 only; it would take any other byte, and every later
    // identification would drop the program to Basic. A level is whole: "4.5" is no level, not 4.
    const std::optional<double> typed = WholeTextNumber(W_Userlevel.text());
    const std::optional<long long> v =
        typed && std::trunc(*typed) == *typed ? RoundTo<long long>(*typed) : std::nullopt;
    if (!InRange(v, 1, 4)) {
        W_Userlevel.giveBack();
        return;
    }
    W_Userlevel.keepTyped();
    const int address = editionValues.userLevelParameter;
    QueueParameterArea(p_);
    WriteParameter(p_, address, *OneByte(*v));
    RequestParameter(p_, address, 1);
}

// ---- Probe used time ----

namespace {
// Hundredths of a second in a complete "hhhh:mm:ss" text; empty when a place is not a digit.
std::optional<long long> UsedTime(const std::string& t) {
    if (t.size() != 10 || t[4] != ':' || t[7] != ':')
        return std::nullopt;
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (t[i] < '0' || t[i] > '9')
            return std::nullopt;
    auto number = [&t](size_t from, size_t count) { return std::stoll(t.substr(from, count)); };
    return (number(0, 4) * 3600 + number(5, 2) * 60 + number(8, 2)) * 100;
}
} // namespace

void HyperUser::Set_Time_ValidationError() {
    // One box at a time, however many refused characters arrive behind it.
    if (timeBoxOpen_)
        return;
    timeBoxOpen_ = true;
    struct Reset {
        bool& open;
        ~Reset() { open = false; }
    } reset{timeBoxOpen_};
    p_.MsgBox("Invalid time format(hhhhh:mm:ss)", MsgButtons::Ok, MsgIcon::Exclamation, "ERROR");
}

void HyperUser::Send_Time_Click() {
    std::optional<long long> hundredths = UsedTime(Set_Time.text());
    if (!hundredths) {
        Set_Time_ValidationError();
        return;
    }
    if (*hundredths > 0xFFFFFFFFLL)
        return;
    auto v = static_cast<std::uint32_t>(*hundredths);
    QueueParameterArea(p_);
    WriteParameter(p_, 0x44,
                   Bytes({static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xFF),
                          static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)}));
    SendCommand(p_, 4);
    RequestParameter(p_, 0x44, 4);
}

// ---- Read all ----

void HyperUser::Read_All_Click() {
    SendIdentify(p_);
    for (auto [address, count] : editionValues.readAllRequests)
        RequestParameter(p_, address, count);
}

// ---- Service log ----

void HyperUser::AppendHyperLog(const std::string& text) {
    if (!isVisible() || !WlogRunning || text.empty())
        return;
    // Lines are counted as the box shows them, a lone CR in device text included, so that what the
    // model drops is what the box drops.
    if (!logLinesKnown_) {
        logLines_ = CountLineEnds(W_Log.text());
        logLinesKnown_ = true;
    }
    appending_ = true;
    const size_t from = W_Log.text().size();
    W_Log.appendText(text);
    logLines_ += CountLineEnds(W_Log.text(), from);
    if (logLines_ >= kLogMaxLines)
        logLines_ -= W_Log.dropLines(logLines_ - kLogKeepLines);
    appending_ = false;
}

void HyperUser::StartWlog_Click() {
    WlogRunning = true;
}
void HyperUser::StopWlog_Click() {
    WlogRunning = false;
}
void HyperUser::ClearWlog_Click() {
    W_Log.setText("new");
}

} // namespace vx
