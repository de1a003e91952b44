#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/time/Routine.h"

namespace bm {

class Text;

/// A typewriter: types one text into one text field, a character at a time.
class KorvoAutoType : public Component {
public:
    static void Bind(TypeBuilder<KorvoAutoType>& t);

    float letterPause = 0.2f;  ///< seconds between characters (after a frame), default 0.2

    /// Types `messg` into `txt`: clears it, then adds each character after a frame and `letterPause`.
    void typeText(Text* txt, std::string messg);

private:
    Routine TypeRoutine(Ref<Text> txt);

    std::string message;  // the text being typed
};

}  // namespace bm
