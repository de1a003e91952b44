#pragma once
#include <string_view>

#include "platform/core/Object.h"

namespace bm {

class Component;

/// Logs an empty reference that ended `operation` of `c`: the null-reference text, then what ended
/// ("GameManager.LevelComplete on Managers", or for described work "a routine of CageConstruction on ...").
void ReportEmptyReference(const EmptyReference& e, const Component* c, std::string_view operation);
/// Logs an empty reference that ended work the engine names itself (`where`).
void ReportEmptyReference(const EmptyReference& e, std::string_view where);

/// Runs `fn` as the operation `operation` of `c`, one of the places where the engine calls into
/// game code. An empty reference raised inside ends it there and is logged once; the caller goes
/// on. True when `fn` ran to its end.
template <class Fn>
bool Dispatch(const Component* c, std::string_view operation, Fn&& fn) {
    try {
        fn();
        return true;
    } catch (const EmptyReference& e) {
        ReportEmptyReference(e, c, operation);
        return false;
    }
}

/// Dispatch for work that belongs to no component (a tween's completion, an engine step).
template <class Fn>
bool Dispatch(std::string_view where, Fn&& fn) {
    try {
        fn();
        return true;
    } catch (const EmptyReference& e) {
        ReportEmptyReference(e, where);
        return false;
    }
}

}  // namespace bm
