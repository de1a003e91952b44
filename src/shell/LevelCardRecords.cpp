/*
 * Copies the stored records onto the level cards, once at the start and again on every Refresh.
 * Keys, time format and star colours come from LevelRecord, so the cards match what it wrote.
 */
#include "shell/LevelCardRecords.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/device/Store.h"
#include "platform/ui/Text.h"
#include "shell/LevelRecord.h"

namespace bm {

void LevelCardRecords::Bind(TypeBuilder<LevelCardRecords>& t) {
    FIELD(t, cards);
    CALL(t, Refresh);
}

void LevelCardRecords::Started() { Refresh(); }

void LevelCardRecords::Refresh() {
    const Store& store = Store::Instance();
    for (size_t i = 0; i < cards.size(); ++i) {
        GameObject* card = cards[i].Get();
        if (!card) continue;
        // The number comes from the position in the list, so an unset card is skipped without
        // shifting the levels after it.
        const int level = static_cast<int>(i) + 1;
        if (GameObject* row = card->FindChild("Stars")) {
            std::vector<Text*> stars;
            // Children without a Text may leave a null here; Light skips it and still counts its
            // position.
            for (const auto& s : row->children()) stars.push_back(s->Find<Text>());
            LevelRecord::Light(stars, store.GetInt(LevelRecord::StarsKey(level), 0));
        }
        if (GameObject* best = card->FindChild("Best"))
            if (Text* text = best->Find<Text>()) {
                const int seconds = store.GetInt(LevelRecord::BestTimeKey(level), 0);
                // A stored 83 reads "Best 1:23"; 0 means no time yet and empties the line.
                text->text = seconds > 0 ? "Best " + LevelRecord::Clock(seconds) : "";
            }
    }
}

}  // namespace bm
