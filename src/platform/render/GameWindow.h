#pragma once
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace bm {

/// How to open the game window.
struct WindowSettings {
    int width = 1280;  ///< size in screen pixels
    int height = 720;
    bool fullscreen = false;  ///< desktop-sized fullscreen
    bool hidden = false;      ///< no visible window (offscreen drawing, tests)
    bool vsync = true;        ///< wait for the display's refresh when presenting
    std::string title = "Brindlemoor";
};

class WindowEvents;

/// The desktop window with its OpenGL context (SDL2). Opening it attaches the render system;
/// its event pump feeds mouse, touch, keyboard and gamepad events to the event sink (the input
/// layer), keeps the screen size current and toggles fullscreen on F11.
class GameWindow {
public:
    /// Where every window's event pump sends device events (the engine sets the input system);
    /// nullptr drops them.
    static void SetEventSink(WindowEvents* sink);
    /// Opens the window and its GL context (3.3 core, else ES 3.0); nullptr with `error` set.
    static std::unique_ptr<GameWindow> Open(const WindowSettings& settings, std::string* error = nullptr);
    /// False when nothing can show a window: no DISPLAY, no WAYLAND_DISPLAY and no SDL_VIDEODRIVER.
    static bool DisplayAvailable();
    /// Seconds of a steady clock (for frame times).
    static double Now();
    ~GameWindow();

    /// Handles the pending events; false once the window was asked to close.
    bool PumpEvents();
    /// Shows the drawn frame.
    void Present();
    void SetFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    /// The window has the keyboard focus.
    bool focused() const { return focused_; }
    /// Called when the window gains (true) or loses (false) the focus.
    std::function<void(bool focused)> onFocusChanged;
    /// Size of the drawing surface in pixels (larger than the window on high-density displays).
    /// Hands the window's GL context and size to the running engine context's drawing. Open does it;
    /// call it again after a fresh engine context (Engine::ResetWorld) while the window stays open.
    bool AttachDrawing(std::string* error);
    int drawableWidth() const { return drawW_; }
    int drawableHeight() const { return drawH_; }
    /// Why nobody can see this window (it is drawn offscreen: SDL_VIDEODRIVER=offscreen, or no
    /// display answered), or empty when it is on a screen.
    std::string NotShown() const;

private:
    GameWindow() = default;
    void UpdateSize();
    int FingerIndex(long long fingerId, bool allocate);
    void* window_ = nullptr;   // SDL_Window
    void* context_ = nullptr;  // SDL_GLContext
    bool fullscreen_ = false;
    bool focused_ = true;
    int drawW_ = 0, drawH_ = 0;
    std::map<long long, int> fingers_;  // SDL finger id to the input layer's finger number
    std::set<int> tiltPads_;            // joystick instance ids of the open pads with an accelerometer
};

}  // namespace bm
