#pragma once
#include <functional>
#include <memory>

#include "platform/core/Component.h"

namespace bm {

/// Reports the game's start and every level result to the analytics services.
class My_Game_Analytics : public Component {
public:
    static void Bind(TypeBuilder<My_Game_Analytics>& t);

    /// The reporter that the level play controller calls at the end of every level.
    static inline Ref<My_Game_Analytics> instance;

    /// The running reporter, or null when there is none (a run started at a later scene skips the
    /// opening scene that creates it); the first call without one says so once, at info level.
    static My_Game_Analytics* Available();

    void Created() override;
    void Started() override;

    /// Reports the game start (3 s after the reporter's scene starts).
    void Game_Start();
    /// Reports a completed level.
    void Level_Up(int Level_Number);
    /// Reports a failed level.
    void Level_Failed(int Level_Number);

private:
    /// Facebook's initialisation callback, made once and shared by every reporter object.
    static std::shared_ptr<std::function<void()>>& InitCallback();

    static inline bool absenceTold = false;  ///< Available() said there is no reporter
};

}  // namespace bm
