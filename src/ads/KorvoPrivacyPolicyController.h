#pragma once
#include <string>

#include "platform/core/Component.h"

namespace bm {

/// The privacy-consent panel (the component sits on the panel itself). On first launch it holds
/// the player until Continue; once agreed ("PolicyAgreed" 1 in the store) every later launch
/// passes straight on to the next scene of the build order.
class KorvoPrivacyPolicyController : public Component {
public:
    static void Bind(TypeBuilder<KorvoPrivacyPolicyController>& t);

    /// Store key holding 1 once the player has agreed.
    static constexpr const char* kPolicyAgreedKey = "PolicyAgreed";
    /// Path of the privacy-policy page on the maker's web host.
    static constexpr const char* kPolicyPage = "privacy-policy.html";
    /// The privacy-policy page on a host ("https://host" + "/privacy-policy.html").
    static std::string PolicyLinkFor(const std::string& webHost);

    /// Address of the maker's privacy-policy page, built from the "webHost" setting.
    std::string PrivacyPolicyLink;

    void Created() override;
    void Started() override;

    /// The player agrees: the next scene loads, the agreement is stored, the panel goes.
    void OnClickContinueButton();
    /// The player declines: the app quits and nothing is stored.
    void OnClickQuitButton();
    /// Opens the privacy-policy page; the panel stays.
    void OnClickPrivayButton();

private:
    void LoadNextScene();
};

}  // namespace bm
