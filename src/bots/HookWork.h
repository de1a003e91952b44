#pragma once
#include <string>

namespace bm {

class Transform;

/// What a crane bot works towards next with the hook at LEVEL/Hook, read from the scene: while the
/// hook carries a kit, the kit's site (LEVEL/Sites/KIT) until the site's mark goes out as the kit
/// arrives; otherwise the next kit to pick, once its collider is on. No target: hold still.
struct HookWork {
    Transform* target = nullptr;
    bool carrying = false;

    static HookWork Next(const std::string& level);
};

}  // namespace bm
