#pragma once

namespace bm {

/// The engine's clocks, updated by the frame loop. Read-only for game code except timeScale.
struct Time {
    static inline float frameTime = 0;               ///< scaled seconds of this frame (fixedStepTime inside FixedStep)
    static inline float unscaledFrameTime = 0;       ///< real (or headless given) seconds of this frame, at most 1/3
    static inline double time = 0;                   ///< game time: sum of scaled frame times, seconds
    static inline double unscaledTime = 0;           ///< sum of unscaled frame times, seconds
    static inline double fixedTime = 0;              ///< game time of the last fixed step, seconds
    static inline float fixedStepTime = 0.02f;       ///< seconds per physics step
    static inline float timeScale = 1;               ///< multiplier of game time; 0 pauses
    static inline long frameCount = 0;               ///< frames started since launch
    static inline float maxFrameTime = 1.0f / 3.0f;  ///< longest frame counted, seconds
    static inline bool inFixedStep = false;          ///< true while FixedStep hooks and physics run

    /// Resets every clock to its start value (used between tests).
    static void Reset() {
        frameTime = unscaledFrameTime = 0;
        time = unscaledTime = fixedTime = 0;
        timeScale = 1;
        frameCount = 0;
        inFixedStep = false;
    }
};

}  // namespace bm
