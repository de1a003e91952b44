#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/time/Routine.h"

namespace bm {

/// The keys of the machines in use, shown beside the briefing when the player asks for help:
/// its first child (a box with a Text on it or on its own first child) shows one line per
/// machine of the running level for `seconds` of game time. The same table lists every
/// machine's keys for the command line's help.
class KeyHelp : public Component {
public:
    static void Bind(TypeBuilder<KeyHelp>& t);

    float seconds = 6;  ///< how long the keys stay, seconds of game time

    /// Shows the keys of the machines active now (a drag level says so instead).
    void Show();
    /// One line per machine kind active in the loaded scenes: "Crane: Q E turn, ...".
    static std::vector<std::string> LinesInUse();
    /// Every machine's keys, one indented line each, for --help.
    static std::string AllMachines();

private:
    Routine HideAfter(float wait, int which);
    std::string shown;
    int shows = 0;  // counts Show calls, so only the newest one's timer hides the box
};

}  // namespace bm
