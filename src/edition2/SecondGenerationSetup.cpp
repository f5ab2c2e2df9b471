// The second-generation setup window: the window leaves live data and the usage-time poll running,
// its table reads pause live data themselves, the heater time-out goes to 255, the ratio keeps its
// typed text; its design lacks the fuel frame, the heater delay and fast mode; the first-generation
// controller has no CAN channels, no table, no A/F word, no richness fallbacks and no filter.
#include "edition2/SecondGenerationSetup.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "apps/Program.h"
#include "setup/FilterOffer.h"

namespace vx {

SetupEditionValues SecondGenerationSetupValues() {
    SetupEditionValues v;
    v.loadPausesLiveData = false;
    v.stopsUsagePoll = false;
    v.tableReadsPauseLiveData = true;
    v.heaterTimeoutLimit = 255;
    v.stoichioTextTidied = false;
    return v;
}

void DesignSecondGenerationSetup(VexiSetup& s) {
    s.window.move(0, 0, 12780, 8295);
    for (Control* absent : std::initializer_list<Control*>{
             &s.Frame_FuelType, &s.Combo_FuelType, &s.Text_HC[0], &s.Text_HC[1], &s.Text_HC[2], &s.Label_C,
             &s.Label25, &s.Label26, &s.Heater_Delai, &s.Label6, &s.Check_FastMode})
        absent->setVisible(false);
    struct Place {
        Control& control;
        int left, top, width, height;
    };
    const Place places[] = {
        {s.Frame_Heater, 120, 6600, 2895, 1575},       {s.Linearisation_Vout, 9720, 600, 2895, 5655},
        {s.Time_setup, 9720, 7200, 2895, 975},         {s.Label13, 9840, 6600, 1335, 255},
        {s.W_Stoichio, 11400, 6600, 975, 285},         {s.ReadCfg_Selection, 3360, 6720, 2655, 495},
        {s.WriteCfg_selection, 6840, 6720, 2655, 495}, {s.ReadCfgCAN, 3360, 7560, 2655, 495},
        {s.WriteCfgCAN, 6840, 7560, 2655, 495},
    };
    for (const Place& at : places)
        at.control.move(at.left, at.top, at.width, at.height);
}

void LayOutSecondGenerationSetup(Program& p) {
    VexiSetup& s = p.setup;
    const bool firstGeneration = s.LaidOutType() == "QXA";
    if (firstGeneration) {
        s.GrilleCan.setEnabled(false);
        s.Linearisation_Vout.setEnabled(false);
        // Its fourth word cannot carry A/F; the richness chosen by the load stays.
        std::vector<std::string> words = s.TypeDataMSG1.items();
        if (words.size() == 5)
            words.pop_back();
        s.TypeDataMSG1.setItems(words);
        s.Rich_HS.setEnabled(false);
        s.Rich_NOT.setEnabled(false);
    }
    s.LayOutForDevice();
    if (firstGeneration) {
        // The load's fill loops chose and marked the filter before it was hidden; that mark goes.
        s.Combo_Filtre.setVisible(false);
        s.Combo_Filtre.setEnabled(FilterOffered(p));
        s.Combo_Filtre.setBackColour(colours::White);
        s.Label22.setVisible(false);
    }
}

} // namespace vx
