// Form model of the main window: live panel, lamps, menus, toolbar, status bar, timers.
#pragma once

#include <array>
#include <string>

#include "forms/Fields.h"

namespace vx {

class Program;

class Main {
public:
    explicit Main(Program& program);

    Control window; // caption, size

    // Status bar panels 1..8: port, link, device identity, user level, usage time, memory, date, time.
    std::array<StatusPanel, 8> StatusBar1;
    StatusPanel& Panel(int n) { return StatusBar1[static_cast<size_t>(n - 1)]; }

    TimerField Timer1;           // monitor tick, 330 ms
    TimerField Timer2;           // usage-time poll, 1000 ms
    TimerField Timer_SearchPort; // COM-port search, 50..500 ms

    // Start-up and exit
    void Form_Load();
    void Form_Unload();

    // Timers and link buttons
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer_SearchPort_Timer();
    void SearchPort_Click();

    // Panel and layout
    void ConfigurePanelForDevice();
    void Form_Resize();
    void UpdateAfLabel();
    void ApplyUserLevel();

private:
    Program& p_;
};

} // namespace vx
