#pragma once
#include <vector>

#include "ads/AdNetwork.h"
#include "platform/core/ReflectFwd.h"

namespace bm {

/// One configured order of ad networks for one kind of ad break.
struct AdSequence {
    static void Bind(TypeBuilder<AdSequence>& t);

    std::vector<AdNetwork> adSequence;  ///< networks in the order they are tried
    bool skipFirst = true;              ///< the first break on this sequence after launch shows nothing

    /// Position of the entry being tried.
    int Count() const { return count; }
    void SetCount(int v) { count = v; }
    /// True only on the first read after launch (a read-once flag).
    bool IsFirst() {
        bool v = isFirst;
        isFirst = false;
        return v;
    }

private:
    int count = 0;
    bool isFirst = true;
};

}  // namespace bm
