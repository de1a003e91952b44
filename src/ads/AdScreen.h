#pragma once
#include "platform/core/Component.h"

namespace bm {

class GameObject;
class Text;
class Image;

/// What a phone shows of the outside ads, drawn above every game layer: a full-screen panel while
/// an interstitial or video is up (its close button after a few seconds; a rewarded video with a
/// progress bar and a skip button) and a strip at the top while the banner shows. While the
/// panel is up it takes every press, the named axes read 0 (keys and sticks steer nothing) and
/// the game's sound is paused. Headless runs show nothing:
/// the ads close by themselves on their schedule. The first screen survives scene changes; a later
/// copy destroys its own object.
class AdScreen : public Component {
public:
    static void Bind(TypeBuilder<AdScreen>& t);

    Ref<GameObject> panel;           ///< the full-screen panel
    Ref<Text> title;                 ///< which ad is up
    Ref<Image> progress;             ///< the video's progress bar (fill amount)
    Ref<GameObject> closeButton;     ///< ends the ad; offered after closeAfterSeconds
    Ref<GameObject> skipButton;      ///< ends a rewarded video before its end, without the reward
    Ref<GameObject> banner;          ///< the banner strip
    float closeAfterSeconds = 1.5f;  ///< how long an interstitial stays before it can be closed
    bool showHeadless = false;       ///< shows the panels in a headless run too (tests)

    void Created() override;
    void LateFrame() override;
    void Removed() override;
    /// The close button: the ad ends as it would have at its end.
    void btnClose();
    /// The skip button: the video ends now, unrewarded.
    void btnSkip();

private:
    static inline Ref<AdScreen> instance;  ///< the screen kept across scene changes
    bool soundHeld = false;                ///< this screen paused the game's sound
    bool axesHeld = false;                 ///< this screen muted the named axes
};

}  // namespace bm
