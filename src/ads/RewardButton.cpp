#include "ads/RewardButton.h"

#include <stdexcept>
#include <vector>

#include "ads/KorvoSdk.h"
#include "ads/RewardTaker.h"
#include "platform/core/Dispatch.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/services/AnalyticsService.h"

namespace bm {

namespace {
// The log label of each reward kind, followed in the log by the kind's name.
constexpr const char* kLabels[] = {"Boost 5 min ",     "continue game ", "Doubling coins ", "Double offline ",
                                   "Double level up ", "fly bird ",      "unlock next "};
}  // namespace

void RewardButton::Bind(TypeBuilder<RewardButton>& t) {
    FIELD(t, myRewardType);
    FIELD(t, child);
    CALL(t, enableMe);
    CALL(t, disableMe);
    CALL(t, btnOnClick);
    CALL(t, Rewarded);
}

void RewardButton::Started() {
    disableMe();
    // A button that starts after the mediator gathered (a later scene, a panel shown later) makes
    // it gather again, so it is offered the next ready video like the others.
    if (KorvoSdk* sdk = KorvoSdk::Available()) sdk->FindRewardedButtons();
}

// Showing or hiding a button without its visible part is reported and otherwise ignored.
static void SetChild(RewardButton& b, bool active, const char* operation) {
    try {
        if (!b.child)
            throw std::runtime_error("NullReferenceException: child of " + b.gameObject()->Path() + " is not set");
        b.child->SetActive(active);
    } catch (const std::exception& e) {
        Log::Error(std::string("RewardButton (") + b.gameObject()->Path() + "): " + e.what());
        AnalyticsService::RecordCustomException(operation, "at RewardButton", e.what());
    }
}

void RewardButton::enableMe() { SetChild(*this, true, "enableMe"); }

void RewardButton::disableMe() { SetChild(*this, false, "disableMe"); }

void RewardButton::btnOnClick() {
    if (Ref<KorvoSdk> sdk = KorvoSdk::Instance()) sdk->showRewPriority(this);
}

void RewardButton::Rewarded() {
    Log::Info("Rewarding and disabling my child " + gameObject()->name);
    const int v = static_cast<int>(myRewardType);
    if (v >= 0 && v < 7) Log::Info(std::string(kLabels[v]) + std::string(EnumNames<RewardType>::names[v]));
    // The button only reports; the components beside it give what the reward stands for.
    std::vector<Ref<Component>> takers;
    for (auto& c : gameObject()->components())
        if (c->IsRunning() && dynamic_cast<RewardTaker*>(c.get())) takers.emplace_back(c.get());
    for (const Ref<Component>& c : takers)
        if (c) Dispatch(c.Get(), "a reward", [&] { dynamic_cast<RewardTaker*>(c.Get())->TakeReward(myRewardType); });
}

}  // namespace bm
