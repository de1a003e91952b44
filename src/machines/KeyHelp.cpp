/*
 * Builds the key help for the machines from one constant table of names and key lists. Show asks
 * LinesInUse which machine kinds have an enabled component, joins their lines and hands the text
 * to the HudNotice on the same object. AllMachines formats the whole table without looking at a
 * scene.
 */
#include "machines/KeyHelp.h"

#include "machines/CranController.h"
#include "machines/ExcavatorControl.h"
#include "machines/MobileCrane.h"
#include "missions/MissionAI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/packages/VehicleController.h"
#include "shell/HudNotice.h"

namespace bm {

namespace {

// The keys as Input binds them to each machine's axes, and what the machine does with each.
struct MachineKeys {
    const char* machine;
    const char* keys;
};
constexpr MachineKeys kDrive{"Driving", "W S or Up Down drive and reverse, A D or Left Right steer, Space brakes"};
constexpr MachineKeys kMobileCrane{"Mobile crane",
                                   "Q E turn, R F boom up / down, G T boom in / out, H Y rope down / up"};
constexpr MachineKeys kTowerCrane{"Tower crane", "Q E turn the jib, G T trolley in / out, H Y rope down / up"};
constexpr MachineKeys kExcavator{"Excavator", "Q E turn the cab, R F boom up / down, G T arm, H Y bucket"};
// AllMachines walks this list, but LinesInUse does not: a new machine kind needs an entry here and
// its own test there.
constexpr MachineKeys kAll[] = {kDrive, kMobileCrane, kTowerCrane, kExcavator};

std::string Line(const MachineKeys& k) { return std::string(k.machine) + ": " + k.keys; }

template <class T>
bool InUse() {
    // One enabled component is enough, so two machines of a kind still give a single line.
    for (T* t : World::Get().FindAllInScenes<T>())
        if (t->enabled()) return true;
    return false;
}

}  // namespace

void KeyHelp::Bind(TypeBuilder<KeyHelp>& t) {
    STATE(t, shown);
    CALL(t, Show);
}

std::vector<std::string> KeyHelp::LinesInUse() {
    std::vector<std::string> lines;
    // A drag level may leave the truck standing out of view: its mission says nobody drives.
    const MissionAI* mission = MissionAI::instance.Get();
    // Without a mission the vehicle alone decides; with one, isCarControlActive must be set as
    // well.
    if (InUse<VehicleController>() && (!mission || mission->isCarControlActive)) lines.push_back(Line(kDrive));
    if (InUse<MobileCrane>()) lines.push_back(Line(kMobileCrane));
    if (InUse<CranController>()) lines.push_back(Line(kTowerCrane));
    if (InUse<ExcavatorControl>()) lines.push_back(Line(kExcavator));
    return lines;
}

std::string KeyHelp::AllMachines() {
    std::string out;
    for (const MachineKeys& k : kAll) out += "  " + Line(k) + "\n";
    return out;
}

void KeyHelp::Show() {
    HudNotice* notice = gameObject()->Find<HudNotice>();
    if (!notice) {
        Log::Error("KeyHelp on " + gameObject()->Path() + ": no HudNotice beside it to show the keys");
        return;
    }
    // The text is rebuilt on each call. The line break goes before every line but the first, so
    // two lines give "a\nb" with no break at the end.
    shown.clear();
    for (const std::string& l : LinesInUse()) shown += (shown.empty() ? "" : "\n") + l;
    if (shown.empty()) shown = "Drag with the mouse or a finger";
    notice->Show(shown);
}

}  // namespace bm
