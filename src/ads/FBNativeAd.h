#pragma once
#include <string>

#include "platform/core/Component.h"

namespace bm {

class GameObject;
class Text;
class Button;

/// An Audience Network native ad panel: each time its object becomes active it hides the panel,
/// loads a fresh ad and, once it has loaded, fills the panel's texts and shows it. The mediator
/// does not use it.
class FBNativeAd : public Component {
public:
    static void Bind(TypeBuilder<FBNativeAd>& t);

    Ref<GameObject> pannel;  ///< holds the native ad; hidden until an ad has loaded
    Ref<Text> advertiserName, socialContext, body, sponsored;
    Ref<GameObject> mediaView;       ///< area of the ad's media, registered for interaction
    Ref<GameObject> iconImage;       ///< area of the ad's icon, registered for interaction
    Ref<Button> callToActionButton;  ///< registered for interaction; its text is the call to action
    Ref<GameObject> adChoices;       ///< the ad-choices element, given the loaded ad
    std::string nativeAdId = "YOUR_PLACEMENT_ID";

    void Enabled() override;
    void Disabled() override;
    void Removed() override;

    /// Disposes the previous native ad and loads a new one.
    void LoadAd();
    /// Writes `s` to the log.
    void Log(const std::string& s);
    /// Disposes the current native ad.
    void Dispose_Native_();

    // The SDK's callbacks.
    void NativeAdDidLoad();
    void NativeAdDidDownloadMedia();
    void NativeAdDidFailWithError(const std::string& error);
    void NativeAdWillLogImpression();
    void NativeAdDidClick();

private:
    bool nativeAd = false;  ///< a native ad handle is held
};

}  // namespace bm
