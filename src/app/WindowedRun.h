#pragma once
#include <functional>
#include <string>

namespace bm {

/// How the windowed run goes.
struct WindowOptions {
    int width = 1280;  ///< window size in screen pixels
    int height = 720;
    bool fullscreen = false;     ///< start fullscreen (F11 toggles)
    bool vsync = true;           ///< wait for the display's refresh
    std::string screenshotFile;  ///< when set: save a PNG of the frame at `screenshotAt`, then quit
    double screenshotAt = 1.0;   ///< seconds of run time before the screenshot
    /// Called before every frame with the frame's length in seconds; returning false ends the run
    /// (the scenario runner drives a window this way).
    std::function<bool(float dt)> beforeFrame;
};

/// True when a window can be opened here (a display, or SDL_VIDEODRIVER set); else false after
/// one line on stderr saying how to run without a display.
bool CheckDisplay();

/// Runs the loaded game in a window until it is closed, the game asks to quit, `beforeFrame`
/// says stop or the screenshot is saved. Engine::Init (not headless) and the first scene load come
/// first. Returns 0 on a normal end; 1 when the screenshot could not be saved; 2 when no window can
/// be opened (with one line on stderr saying how to run without a display).
int RunWindowed(const WindowOptions& options);

}  // namespace bm
