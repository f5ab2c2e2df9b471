// Opening and closing the secondary windows is decided in the core and carried out by the skin.
#pragma once

namespace vx {

enum class WindowId { Setup, Service, Firmware, LevelCode, About };

class WindowHost {
public:
    virtual ~WindowHost() = default;
    // Shows the window's view; a modal show returns when the window has closed.
    virtual void show(WindowId id, bool modal) = 0;
    virtual void hide(WindowId id) = 0;
    // Closes and destroys the window's view (the form model's unload has run or is running).
    virtual void close(WindowId id) = 0;
};

} // namespace vx
