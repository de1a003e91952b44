#include "shell/KorvoAutoType.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Text.h"
#include "shell/TextCharacters.h"

namespace bm {

void KorvoAutoType::Bind(TypeBuilder<KorvoAutoType>& t) {
    FIELD(t, letterPause);
    STATE(t, message);
    CALL(t, typeText);
}

void KorvoAutoType::typeText(Text* txt, std::string messg) {
    message = std::move(messg);
    if (!txt) {
        Log::Warning(gameObject()->name + ": KorvoAutoType.typeText has no text field");
        return;
    }
    txt->text.clear();
    StartRoutine(TypeRoutine(Ref<Text>(txt)));
}

Routine KorvoAutoType::TypeRoutine(Ref<Text> txt) {
    // The message is copied so that a new typeText while this one runs does not change it midway.
    std::vector<std::string> chars = TextCharacters(message);
    for (const std::string& c : chars) {
        if (!txt) co_return;
        txt->text += c;
        co_await NextFrame{};
        co_await WaitSeconds{letterPause};
    }
}

}  // namespace bm
