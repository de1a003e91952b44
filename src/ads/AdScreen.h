#pragma once
#include <string>

#include "platform/core/Component.h"

namespace bm {

class GameObject;
class Text;
class Image;

/// What a phone shows of the outside ads, drawn above every game layer: a full-screen panel while
/// an interstitial or video is up (its close button after a few seconds; a rewarded video with a
/// progress bar and a skip button) and the banner in a band of its own at the bottom of the safe
/// area, which the game's safe-area layout keeps clear (Screen::SetBottomBand). While a full-screen
/// ad is up it is modal, in every run: presses and clicks reach only this screen's own elements
/// (nothing of the game under it, Input::SetModalLayer) and the banner is covered; where the panel
/// is drawn the named axes also read 0 (keys and sticks steer nothing) and the game's sound is
/// paused. Headless runs draw nothing: the ads close by themselves on their schedule. With
/// `bannerAfterConsent` the banner shows only once the player has agreed to the privacy policy and
/// the consent scene has gone. The first screen survives scene changes; a later copy destroys its
/// own object.
class AdScreen : public Component {
public:
    static void Bind(TypeBuilder<AdScreen>& t);

    Ref<GameObject> panel;            ///< the full-screen panel
    Ref<Text> title;                  ///< which ad is up
    Ref<Image> progress;              ///< the video's progress bar (fill amount)
    Ref<GameObject> closeButton;      ///< ends the ad; offered after closeAfterSeconds
    Ref<GameObject> skipButton;       ///< ends a rewarded video before its end, without the reward
    Ref<GameObject> banner;           ///< the banner strip
    float closeAfterSeconds = 1.5f;   ///< how long an interstitial stays before it can be closed
    bool showHeadless = false;        ///< shows the panels in a headless run too (tests)
    bool bannerAfterConsent = false;  ///< the banner waits for the privacy consent ("PolicyAgreed" 1)

    /// Height of the banner's band in canvas units on the current screen: a phone banner's share of
    /// the screen's short side.
    static float BannerBand();

    void Created() override;
    void LateFrame() override;
    void Removed() override;
    /// The close button: the ad ends as it would have at its end.
    void btnClose();
    /// The skip button: the video ends now, unrewarded.
    void btnSkip();

private:
    bool ConsentGiven();
    void PlaceBanner(float band);

    static inline Ref<AdScreen> instance;  ///< the screen kept across scene changes
    bool soundHeld = false;                ///< this screen paused the game's sound
    bool axesHeld = false;                 ///< this screen muted the named axes
    bool modalHeld = false;                ///< this screen takes the presses (a full-screen ad is up)
    float bandHeld = 0;                    ///< the bottom band this screen keeps clear
    bool agreed = false;                   ///< the consent was seen given
    std::string homeScene;                 ///< the scene this screen came with (the consent scene)
};

}  // namespace bm
