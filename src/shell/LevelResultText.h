#pragma once
#include "platform/core/Component.h"

namespace bm {

class Text;

/// Fills the level-complete panel's result line when the panel shows: the game time the level
/// took ("Finished in 1:23"), and on the last level that the zoo is finished. The clock starts
/// when the level starts (this component's Started) and stands still while the game is paused.
class LevelResultText : public Component {
public:
    static void Bind(TypeBuilder<LevelResultText>& t);

    Ref<Text> text;          ///< the result line, on (or under) the level-complete panel
    int lastLevel = 1;       ///< number of the game's last level
    Ref<GameObject> finale;  ///< optional: shown with the line on the last level (where Next is hidden), else hidden

    /// The line for a level of `level` finished after `seconds` of game time.
    static std::string Line(int level, int lastLevel, double seconds);

    void Started() override;
    void Frame() override;

private:
    double startedAt_ = 0;
    bool shown_ = false;
};

}  // namespace bm
