#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace bm {

/// The keys of the machines in use, shown beside the briefing when the player asks for help: one
/// line per machine of the running level, through the HudNotice on the same object (its box and
/// its time). The same table lists every machine's keys for the command line's help.
class KeyHelp : public Component {
public:
    static void Bind(TypeBuilder<KeyHelp>& t);

    /// Shows the keys of the machines active now (a drag level says so instead).
    void Show();
    /// One line per machine kind active in the loaded scenes: "Crane: Q E turn, ...".
    static std::vector<std::string> LinesInUse();
    /// Every machine's keys, one indented line each, for --help.
    static std::string AllMachines();

private:
    std::string shown;
};

}  // namespace bm
