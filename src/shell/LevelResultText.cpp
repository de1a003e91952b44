/*
 * Writes the result line once, on the first frame it is seen active in the tree. Started notes the
 * game time, and Frame turns the difference into text through Line and switches the finale object.
 */
#include "shell/LevelResultText.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "shell/LevelRecord.h"
#include "shell/Preferences.h"

namespace bm {

void LevelResultText::Bind(TypeBuilder<LevelResultText>& t) {
    FIELD(t, text);
    FIELD(t, lastLevel);
    FIELD(t, finale);
    t.Check("lastLevel", "must be at least 1", [](const LevelResultText& r) { return r.lastLevel >= 1; });
}

std::string LevelResultText::Line(int level, int lastLevel, double seconds) {
    // Rounds to the nearest second: 82.6 becomes 83 and reads "1:23".
    const std::string time = LevelRecord::Clock(static_cast<int>(std::lround(std::max(0.0, seconds))));
    if (level >= lastLevel) return "The zoo is finished! Opening day took " + time;
    return "Finished in " + time;
}

void LevelResultText::Started() {
    startedAt_ = Time::time;
    if (!text) Log::Warning("LevelResultText on \"" + gameObject()->Path() + "\": no text to fill");
}

void LevelResultText::Frame() {
    Text* t = text.Get();
    // Until the line is visible nothing is latched, so the time runs on to that frame. Once
    // `shown_` is set, reopening the panel does not change the text.
    if (!t || shown_ || !t->gameObject()->activeInTree()) return;
    shown_ = true;
    const int level = Preferences::Instance().Level();
    t->text = Line(level, lastLevel, Time::time - startedAt_);
    // The same test as in Line decides here, so the finale and the closing sentence go together.
    if (GameObject* f = finale.Get()) f->SetActive(level >= lastLevel);
}

}  // namespace bm
