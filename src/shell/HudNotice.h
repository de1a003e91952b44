#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/time/Routine.h"

namespace bm {

/// A short line of the HUD of our own, beside the level's briefing: its first child (a box with
/// a Text on it or on its own first child) is shown with the text for `seconds` of game time. It
/// leaves the briefing and the help button's last message alone.
class HudNotice : public Component {
public:
    static void Bind(TypeBuilder<HudNotice>& t);

    float seconds = 3;  ///< how long a text stays, seconds of game time

    /// Shows `text` for `seconds`; a newer text replaces an older one and starts the time again.
    void Show(const std::string& text);
    /// The text shown last.
    const std::string& Shown() const { return shown; }

private:
    Routine HideAfter(float wait, int which);
    std::string shown;
    int shows = 0;  // counts Show calls, so only the newest one's timer hides the box
};

}  // namespace bm
