/*
 * Steps the frame loop until a quit is requested or the beforeFrame hook returns false, with a
 * fixed time step or in real time.
 */
#include "app/HeadlessRun.h"

#include <chrono>
#include <thread>

#include "platform/time/FrameLoop.h"

namespace bm {

void RunHeadless(const HeadlessOptions& options) {
    using Clock = std::chrono::steady_clock;
    const auto frame = std::chrono::duration<double>(options.frameTime);
    float dt = static_cast<float>(options.frameTime);
    while (!FrameLoop::Get().QuitRequested()) {
        if (options.beforeFrame && !options.beforeFrame(dt)) break;
        // Taken after the hook, so the hook's own time is not part of the frame.
        const Clock::time_point start = Clock::now();
        FrameLoop::Get().Step(dt);
        if (options.realtime) {
            std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(frame));
            // The next step gets the measured length: with frameTime 0.02, a frame that took 0.05
            // s passes on 0.05.
            dt = static_cast<float>(std::chrono::duration<double>(Clock::now() - start).count());
        }
    }
}

}  // namespace bm
