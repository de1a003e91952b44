/*
 * Opens the game window and drives the frame loop in it until something ends the run. Each pass
 * handles window events, measures the elapsed wall time, lets the caller's hook act, steps the
 * game and presents the result. A due screenshot is taken after that, so it shows a frame the game
 * has already stepped. Failures before the loop return 2; a failed screenshot only changes the
 * final status to 1.
 */
#include "app/WindowedRun.h"

#include <algorithm>
#include <cstdio>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/render/GameWindow.h"
#include "platform/render/Screenshot.h"
#include "platform/time/FrameLoop.h"
#include "platform/time/Time.h"

namespace bm {

bool CheckDisplay() {
    if (GameWindow::DisplayAvailable()) return true;
    std::fprintf(stderr,
                 "brindlemoor: no display (DISPLAY is not set): run headless with --headless --scenario FILE, "
                 "or draw offscreen with SDL_VIDEODRIVER=offscreen\n");
    return false;
}

int RunWindowed(const WindowOptions& options) {
    if (!CheckDisplay()) return 2;
    WindowSettings ws;
    ws.width = options.width;
    ws.height = options.height;
    ws.fullscreen = options.fullscreen;
    ws.vsync = options.vsync && options.screenshotFile.empty();
    std::string error;
    auto window = GameWindow::Open(ws, &error);
    if (!window) {
        std::fprintf(stderr, "brindlemoor: %s; run headless with --headless --scenario FILE\n", error.c_str());
        return 2;
    }

    if (std::string why = window->NotShown(); !why.empty())
        Log::Warning("the window is not shown: " + why + " (screenshots and scenarios still run)");

    // Sound stops while the player is in another window and goes on when they come back.
    window->onFocusChanged = [](bool focused) { AudioSystem::SetFocusPaused(!focused); };

    int status = 0;
    double last = GameWindow::Now();
    bool first = true;
    while (true) {
        if (!window->PumpEvents()) break;
        const double now = GameWindow::Now();
        // The first frame counts as a normal frame, not the time spent loading before it.
        float dt = first ? 1.0f / 60.0f : static_cast<float>(std::max(0.0, now - last));
        first = false;
        // A false return skips the step and the present, so a screenshot due on this frame is not
        // taken and the status stays 0.
        if (options.beforeFrame && !options.beforeFrame(dt)) break;
        // Time spent inside beforeFrame (a scenario waiting for its downloads) is not frame time.
        last = GameWindow::Now();
        FrameLoop::Get().Step(dt);
        window->Present();
        // The tolerance accepts a time that rounding left just short: 0.9999999999 counts as 1.
        if (!options.screenshotFile.empty() && Time::unscaledTime + 1e-9 >= options.screenshotAt) {
            if (Screenshot::Take(options.screenshotFile, window->drawableWidth(), window->drawableHeight(), &error)) {
                Log::Info("screenshot saved to " + options.screenshotFile);
            } else {
                std::fprintf(stderr, "brindlemoor: screenshot failed: %s\n", error.c_str());
                status = 1;
            }
            break;
        }
        // Checked after the screenshot, so a frame that is due and also quits still gets saved.
        if (FrameLoop::Get().QuitRequested()) break;
    }
    // The loop can end while the window is unfocused, which would leave the focus pause set.
    AudioSystem::SetFocusPaused(false);
    return status;
}

}  // namespace bm
