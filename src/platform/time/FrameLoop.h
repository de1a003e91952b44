#pragma once

namespace bm {

/// Runs frames in the engine's order: input, clocks, fixed steps with physics, Started, Frame,
/// scheduled calls and routines, tweens, LateFrame, drawing, end-of-frame removals and scene change.
class FrameLoop {
public:
    static FrameLoop& Get();
    /// Runs one frame that lasted `unscaledDt` seconds of real (or given) time.
    void Step(float unscaledDt);
    /// Asks the program to end after this frame.
    void RequestQuit() { quit_ = true; }
    bool QuitRequested() const { return quit_; }
    /// Resets clocks and the fixed-step accumulator (tests).
    void Reset();

private:
    double accumulator_ = 0;
    bool quit_ = false;
};

}  // namespace bm
