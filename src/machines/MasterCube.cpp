/*
 * Registers the cube's mapping settings for reflection; UV and Face bind their own fields, because
 * the cube holds six faces and each face holds a list of UV entries.
 */
#include "machines/MasterCube.h"

#include "platform/core/Reflect.h"

namespace bm {

void MasterCube::UV::Bind(TypeBuilder<UV>& t) {
    FIELD(t, index);
    FIELD(t, position);
}

void MasterCube::Face::Bind(TypeBuilder<Face>& t) {
    FIELD(t, side);
    FIELD(t, offset);
    FIELD(t, scale);
    FIELD(t, rotation);
    FIELD(t, uvs);
}

void MasterCube::Bind(TypeBuilder<MasterCube>& t) {
    FIELD(t, mesh);
    FIELD(t, front);
    FIELD(t, back);
    FIELD(t, right);
    FIELD(t, left);
    FIELD(t, top);
    FIELD(t, bottom);
    FIELD(t, offset);
    FIELD(t, scale);
    FIELD(t, rotation);
    FIELD(t, oldScale);
}

}  // namespace bm
