#pragma once
#include "platform/core/Component.h"

namespace bm {

/// A second reporter that sends nothing: its scheduled call and its operations are empty.
class MyGameAnalytis : public Component {
public:
    static void Bind(TypeBuilder<MyGameAnalytis>& t);

    void Started() override;

    void executeNow() {}
    void resourceEvent() {}
    void EndLevel() {}
    void failLevel() {}
};

}  // namespace bm
