#pragma once
#include <string>

namespace bm {

/// `--autoplay` from the very start: a player's hand on the screens around the levels. It agrees
/// on the consent panel, presses Play in the main menu, picks the first open level of the level
/// selection, answers the rate-us question with Later and, when a level's time has run out,
/// presses Replay; the level bots play the levels and press Next. It presses only what is shown,
/// by input, a moment after it showed, so a person watching can follow.
class MenuBot {
public:
    /// Presses the button the screen asks for now, if any has been shown long enough.
    void Step();

    /// Seconds a button is shown before the bot presses it.
    static constexpr double kPressAfter = 1.0;

private:
    std::string shown_;        // path of the button waiting to be pressed
    double shownSince_ = -1;   // unscaled time it came up
    double lastPress_ = -1e9;  // unscaled time of the last press
};

}  // namespace bm
