#pragma once
#include "platform/core/Component.h"
#include "platform/time/Routine.h"

namespace bm {

/// The splash screen: shows the busy indicator until the main menu is there, waits 3 s of game
/// time and opens the main menu.
class SplashScene : public Component {
public:
    static void Bind(TypeBuilder<SplashScene>& t);

    void Started() override;

private:
    Routine OpenMenu();
};

}  // namespace bm
