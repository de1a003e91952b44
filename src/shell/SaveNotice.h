#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/device/Store.h"

namespace bm {

class Text;

/// A line on the menu that tells the player when their progress is not being saved: another copy
/// of the game holds the save file, no file could be used at all, or the last save failed. The
/// box stays hidden while saving works, and follows the store from frame to frame.
class SaveNotice : public Component {
public:
    static void Bind(TypeBuilder<SaveNotice>& t);

    Ref<GameObject> box;  ///< shown only while there is something to tell
    Ref<Text> message;    ///< the line itself, inside the box

    /// What the player reads for `state`; empty while saving works.
    static std::string Line(Store::Saving state);

    void Started() override;
    void Frame() override;

private:
    void Show(Store::Saving state);

    bool shownOnce_ = false;
    Store::Saving shown_ = Store::Saving::Working;
};

}  // namespace bm
