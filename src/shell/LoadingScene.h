#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/SceneManager.h"

namespace bm {

class Image;

/// The loading screen: loads the game scene in the background behind two bars for at least 5 s,
/// shows a black cover, and lets the loaded scene take over 0.2 s later.
class LoadingScene : public Component {
public:
    static void Bind(TypeBuilder<LoadingScene>& t);

    Ref<bm::Image> fill;        ///< the timed bar, filled from 0 to 1 in 5 s
    Ref<bm::Image> Image;       ///< the progress bar, following the background load
    Ref<bm::Image> blackImage;  ///< black cover shown just before the switch
    std::string level;          ///< name of the scene to load (the game scene)

    void Created() override;
    void Started() override;
    void FixedStep() override;

    /// Lets the background-loaded scene replace the loading scene.
    void activation();
    /// Shows the black cover.
    void onblackscreen();
    /// Reads the background load's progress onto the progress bar; polls again next frame
    /// until the load waits for activation.
    void LoadProgress();

private:
    void BeginLoad();

    std::shared_ptr<SceneLoad> async;
    bool allow1 = false;  // the 5-second bar has finished
    bool allow2 = false;  // the background load has reached its ready point
};

}  // namespace bm
