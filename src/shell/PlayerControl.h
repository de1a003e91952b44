#pragma once

namespace bm {

/// The game's one answer to "does the player have control now?": yes while a level is played,
/// no while one of its conversations runs (from the characters' walk on until its end), once the
/// level is complete and once it is over (until a Continue reward resumes it). Outside a level
/// (menus, tests without a level) the answer is yes. The engine asks it through
/// Input::PlayerHasControl, so vehicles, machines and drags all hear the same answer.
class PlayerControl {
public:
    /// The answer now.
    static bool Now();
    /// Makes Now the engine's answer (once, with the game's types).
    static void Install();
};

}  // namespace bm
