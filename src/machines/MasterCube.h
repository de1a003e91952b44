#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/math/Vector.h"

namespace bm {

/// Texture-mapping settings of a cube, per face: values edited in the scene, with no behaviour.
class MasterCube : public Component {
public:
    static void Bind(TypeBuilder<MasterCube>& t);

    enum class FaceSide { Front, Back, Left, Right, Top, Bottom };

    /// One texture coordinate of a face: its index in the mesh's list and its value.
    struct UV {
        static void Bind(TypeBuilder<UV>& t);
        UV() = default;
        UV(int index, const std::vector<Vector2>& uvs)
            : index(index), position(index >= 0 && index < static_cast<int>(uvs.size()) ? uvs[index] : Vector2{}) {}
        int index = 0;
        Vector2 position;
    };

    /// The mapping of one face.
    struct Face {
        static void Bind(TypeBuilder<Face>& t);
        Face() = default;
        explicit Face(FaceSide side) : side(side) {}
        FaceSide side = FaceSide::Front;
        Vector2 offset;
        Vector2 scale{1, 1};
        float rotation = 0;
        std::vector<UV> uvs;
    };

    std::string mesh;  ///< the cube's mesh asset
    Face front{FaceSide::Front}, back{FaceSide::Back}, right{FaceSide::Right}, left{FaceSide::Left}, top{FaceSide::Top},
        bottom{FaceSide::Bottom};
    Vector2 offset;
    Vector2 scale{1, 1};
    float rotation = 0;
    Vector3 oldScale;
};

BM_ENUM_NAMES(MasterCube::FaceSide, "Front", "Back", "Left", "Right", "Top", "Bottom");

}  // namespace bm
