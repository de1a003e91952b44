/*
 * Turns glTF files, binary or text, into the engine's Model and lets scene objects be built from
 * them. Read checks the container, runs the glTF library with its own file and image hooks, and
 * then has Reader convert textures, materials, meshes, nodes and animations in that order, because
 * each step uses tables the earlier ones filled. A broken part is left out with a warning, while a
 * file that cannot be parsed fails as a whole. Load caches the result by path and provides its
 * assets by name, and ExpandSceneObject merges a scene's overrides into a copy of the cached
 * nodes.
 */
#include "platform/anim/ModelImport.h"

// The glTF reader is compiled here, once. Images are decoded by the engine's own stb (libstb holds
// its implementation), so the reader is built without its image code; its JSON is nlohmann's.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "platform/anim/ClipLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

namespace bm {
namespace {

namespace tg = tinygltf;

// Applied to the model's own bytes in Load and Read, and to each file beside it in FolderReadFile.
constexpr size_t kMaxFileBytes = 64u << 20;  // models are tens of KB; anything this big is not one
constexpr size_t kMaxCount = 1u << 24;       // elements of one accessor
// A root is at depth 1 and a node at depth 65 is left out. This bounds the recursion of Node and,
// through the tree it builds, that of NodeEntry.
constexpr int kMaxDepth = 64;                // node levels below the model's root

bool Finite(const std::vector<float>& v) {
    for (float f : v)
        if (!std::isfinite(f)) return false;
    return true;
}

// The reader's image hook: images stored in buffer views are decoded after their ranges are checked
// (the reader hands over a pointer into the buffer without checking it); images in data addresses
// arrive here already decoded from base64, and their bytes are kept for later.
bool KeepImageBytes(tg::Image* image, const int index, std::string*, std::string*, int, int, const unsigned char* bytes,
                    int size, void* user) {
    // The map is the local one in Read, keyed by image index, and moves into Reader::keptImages
    // after the load.
    auto& kept = *static_cast<std::map<int, std::vector<unsigned char>>*>(user);
    if (image->bufferView < 0 && bytes && size > 0) kept[index].assign(bytes, bytes + size);
    // True even when nothing was kept: the load goes on, and Textures later warns about an image
    // without data.
    return true;
}

// Reads from the model only after checking every index and range.
class Reader {
public:
    // Both models are held by reference and must outlive the reader. Warnings go into the output
    // model, which Load writes to the log.
    Reader(const tg::Model& m, Model& out) : m_(m), out_(out) {}

    void Warn(const std::string& what) { out_.warnings.push_back(what); }

    // The bytes of buffer view `index`, or nullptr with `why` set.
    const unsigned char* View(int index, size_t& length, std::string& why) const {
        if (index < 0 || static_cast<size_t>(index) >= m_.bufferViews.size()) {
            why = "buffer view " + std::to_string(index) + " does not exist";
            return nullptr;
        }
        const tg::BufferView& v = m_.bufferViews[index];
        if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m_.buffers.size()) {
            why = "buffer view " + std::to_string(index) + " names buffer " + std::to_string(v.buffer) +
                  ", which does not exist";
            return nullptr;
        }
        const std::vector<unsigned char>& data = m_.buffers[v.buffer].data;
        // Compares by subtraction, since offset plus length could wrap around. In a buffer of 100
        // bytes, offset 90 leaves 10, so a length of 20 is refused.
        if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset) {
            why = "buffer view " + std::to_string(index) + " reaches past the end of buffer " +
                  std::to_string(v.buffer) + " (" + std::to_string(data.size()) + " bytes)";
            return nullptr;
        }
        length = v.byteLength;
        // The pointer goes into the source model's buffer, so it holds only as long as that model
        // does.
        return data.data() + v.byteOffset;
    }

    // Accessor `index` as floats, `width` a value; integer components must be normalised (or
    // `integers` allowed, for indices). False with `why` set when it is missing or out of range.
    bool Floats(int index, int type, std::vector<float>& out, std::string& why, bool integers = false) const {
        const std::string name = "accessor " + std::to_string(index);
        if (index < 0 || static_cast<size_t>(index) >= m_.accessors.size()) {
            why = name + " does not exist";
            return false;
        }
        const tg::Accessor& a = m_.accessors[index];
        if (a.type != type) {
            why = name + " has the wrong element type";
            return false;
        }
        if (a.sparse.isSparse) {
            why = name + " is sparse, which is not read";
            return false;
        }
        const int width = tg::GetNumComponentsInType(static_cast<uint32_t>(a.type));
        const int size = tg::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
        const bool isFloat = a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
        const bool isIndex = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                             a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
                             a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
        // For plain values this takes floats and integers marked as normalised, except 32-bit
        // unsigned ones. With `integers` set it takes only the three unsigned types, so a float
        // accessor cannot serve as indices.
        if (width <= 0 || size <= 0 || (!isFloat && !(integers && isIndex) && !a.normalized) ||
            (integers && !isIndex) || (!integers && a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)) {
            why = name + " has a component type that cannot be read here";
            return false;
        }
        // An empty accessor is refused here, which also keeps a.count - 1 below from wrapping
        // around.
        if (a.count == 0 || a.count > kMaxCount) {
            why = name + " has " + std::to_string(a.count) + " elements";
            return false;
        }
        size_t length = 0;
        std::string viewWhy;
        const unsigned char* bytes = View(a.bufferView, length, viewWhy);
        if (!bytes) {
            why = name + ": " + viewWhy;
            return false;
        }
        const size_t element = static_cast<size_t>(width) * size;
        // A stride of 0 means the elements are tightly packed. Indexing the view is fine here
        // because View has just checked the same index.
        const size_t stride =
            m_.bufferViews[a.bufferView].byteStride ? m_.bufferViews[a.bufferView].byteStride : element;
        // A stride shorter than the element would make neighbours overlap; 252 is the largest
        // stride the glTF format allows.
        if (stride < element || stride > 252) {
            why = name + " has a byte stride of " + std::to_string(stride);
            return false;
        }
        // count and stride are bounded, so this cannot overflow.
        const size_t span = stride * (a.count - 1) + element;
        // The last element needs only its own bytes, not a whole stride: 3 elements of 12 bytes at
        // stride 16 take 2 x 16 + 12 = 44 bytes, not 48.
        if (a.byteOffset > length || span > length - a.byteOffset) {
            why = name + " reaches past the end of its buffer view";
            return false;
        }
        out.resize(a.count * width);
        const unsigned char* p = bytes + a.byteOffset;
        for (size_t i = 0; i < a.count; ++i, p += stride)
            for (int c = 0; c < width; ++c) {
                const unsigned char* q = p + c * size;
                float v = 0;
                switch (a.componentType) {
                    case TINYGLTF_COMPONENT_TYPE_FLOAT:
                        // Copied with memcpy because nothing checked above makes the address
                        // aligned for a float.
                        std::memcpy(&v, q, 4);
                        break;
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                        v = *q;
                        break;
                    case TINYGLTF_COMPONENT_TYPE_BYTE:
                        v = static_cast<float>(static_cast<int8_t>(*q));
                        break;
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                        uint16_t s;
                        std::memcpy(&s, q, 2);
                        v = s;
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_SHORT: {
                        int16_t s;
                        std::memcpy(&s, q, 2);
                        v = s;
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                        uint32_t s;
                        std::memcpy(&s, q, 4);
                        v = static_cast<float>(s);
                        break;
                    }
                }
                if (!isFloat && !integers) {
                    // Normalised integers, as the format defines them.
                    switch (a.componentType) {
                        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                            v /= 255.0f;
                            break;
                        case TINYGLTF_COMPONENT_TYPE_BYTE:
                            // Signed types have one more negative step than positive ones: -128 /
                            // 127 is about -1.008 and is clamped to -1.
                            v = std::max(v / 127.0f, -1.0f);
                            break;
                        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                            v /= 65535.0f;
                            break;
                        case TINYGLTF_COMPONENT_TYPE_SHORT:
                            v = std::max(v / 32767.0f, -1.0f);
                            break;
                    }
                }
                out[i * width + c] = v;
            }
        return true;
    }

    // Index accessor `index`, every index below `vertices`.
    bool Indices(int index, size_t vertices, std::vector<uint32_t>& out, std::string& why) const {
        std::vector<float> raw;
        // Indices up to 2^24 are exact in a float, and kMaxCount bounds the vertices.
        if (!Floats(index, TINYGLTF_TYPE_SCALAR, raw, why, true)) return false;
        out.resize(raw.size());
        for (size_t i = 0; i < raw.size(); ++i) {
            // A 32-bit index above 2^24 may be rounded in the float but still fails this test:
            // 16777217 becomes 16777216, which is not below any allowed vertex count.
            if (raw[i] >= static_cast<float>(vertices)) {
                // Printed through 64 bits because the largest 32-bit index, 4294967295, rounds up
                // to 4294967296 as a float.
                why = "accessor " + std::to_string(index) + " holds index " +
                      std::to_string(static_cast<uint64_t>(raw[i])) + " of " + std::to_string(vertices) + " vertices";
                return false;
            }
            out[i] = static_cast<uint32_t>(raw[i]);
        }
        return true;
    }

    // One triangle-list primitive as a mesh part in the engine's frame.
    bool Part(const tg::Primitive& p, MeshData& d, std::string& why) const {
        // A mode of -1 is one the file did not set, and glTF's default is a triangle list.
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) {
            why = "only triangle lists are drawn";
            return false;
        }
        // Gives the accessor index of an attribute, or -1 when the primitive lacks it.
        auto attr = [&](const char* n) {
            auto it = p.attributes.find(n);
            return it == p.attributes.end() ? -1 : it->second;
        };
        std::vector<float> pos, nrm, uv;
        if (attr("POSITION") < 0) {
            why = "it has no positions";
            return false;
        }
        if (!Floats(attr("POSITION"), TINYGLTF_TYPE_VEC3, pos, why)) return false;
        if (!Finite(pos)) {
            why = "a position is not a number";
            return false;
        }
        const size_t n = pos.size() / 3;
        if (attr("NORMAL") >= 0 && !Floats(attr("NORMAL"), TINYGLTF_TYPE_VEC3, nrm, why)) return false;
        if (attr("TEXCOORD_0") >= 0 && !Floats(attr("TEXCOORD_0"), TINYGLTF_TYPE_VEC2, uv, why)) return false;
        // Normals and texture coordinates are optional, but when present there must be one per
        // position, as the vertex lambda below reads all three arrays with the same index.
        if ((!nrm.empty() && (nrm.size() != n * 3 || !Finite(nrm))) ||
            (!uv.empty() && (uv.size() != n * 2 || !Finite(uv)))) {
            why = "its normals or texture coordinates do not match its positions";
            return false;
        }
        std::vector<uint32_t> idx;
        if (p.indices >= 0) {
            if (!Indices(p.indices, n, idx, why)) return false;
        } else {
            // Without an index list the positions are taken in order, three to a triangle, and the
            // check below applies to them as well.
            idx.resize(n);
            for (size_t i = 0; i < n; ++i) idx[i] = static_cast<uint32_t>(i);
        }
        if (idx.empty() || idx.size() % 3 != 0) {
            why = "its index count is not a whole number of triangles";
            return false;
        }
        // Mirror x into the engine's frame (see the header): the corner order stays.
        auto vertex = [&](uint32_t i, Vector3 normal) {
            MeshVertex v;
            v.position = {-pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]};
            // Taken as given: the caller has already mirrored the normal, while the position is
            // mirrored here.
            v.normal = normal;
            if (!uv.empty()) v.uv = {uv[i * 2], uv[i * 2 + 1]};
            return v;
        };
        if (!nrm.empty()) {
            d.vertices.reserve(n);
            for (size_t i = 0; i < n; ++i) {
                Vector3 nv{-nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]};
                d.vertices.push_back(vertex(static_cast<uint32_t>(i), nv.Normalized()));
            }
            d.indices = std::move(idx);
        } else {
            // No normals: flat faces, each triangle with its own corners and the face's normal
            // (in the file's frame the counter-clockwise cross product, then mirrored).
            d.vertices.reserve(idx.size());
            d.indices.reserve(idx.size());
            // Corners are no longer shared: a square of 4 positions and 6 indices becomes 6
            // vertices with the indices 0 to 5, so that each triangle can carry its own normal.
            for (size_t t = 0; t < idx.size(); t += 3) {
                auto at = [&](uint32_t i) { return Vector3{pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]}; };
                const Vector3 a = at(idx[t]), b = at(idx[t + 1]), c = at(idx[t + 2]);
                Vector3 fn = Vector3::Cross(b - a, c - a).Normalized();
                // A face whose cross product points along +x in the file has its normal along -x
                // here, in line with the mirrored positions.
                fn.x = -fn.x;
                for (int k = 0; k < 3; ++k) {
                    d.indices.push_back(static_cast<uint32_t>(d.vertices.size()));
                    d.vertices.push_back(vertex(idx[t + k], fn));
                }
            }
        }
        return true;
    }

    void Textures() {
        // One slot per image in the file, null where decoding fails, so that an image index from
        // the file can be used directly in Materials.
        out_.textures.assign(m_.images.size(), nullptr);
        out_.textureNames.assign(m_.images.size(), "");
        for (size_t i = 0; i < m_.images.size(); ++i) {
            const tg::Image& img = m_.images[i];
            const std::string name = "image " + std::to_string(i);
            std::string why, err;
            std::shared_ptr<Texture> t;
            if (img.bufferView >= 0) {
                size_t length = 0;
                if (const unsigned char* bytes = View(img.bufferView, length, why))
                    t = Texture::FromEncoded(bytes, length, &err);
            } else if (auto it = keptImages.find(static_cast<int>(i)); it != keptImages.end()) {
                // Images given as data addresses have no buffer view; their bytes were put aside
                // by KeepImageBytes during the load.
                t = Texture::FromEncoded(it->second.data(), it->second.size(), &err);
            } else {
                why = "no image data (images are read from the file itself or data addresses)";
            }
            if (!t) {
                // `why` tells of a range or source problem and `err` is what the decoder reported,
                // so the decoder's text is used only when the bytes were found.
                Warn(name + " left out: " + (why.empty() ? err : why));
                continue;
            }
            out_.textures[i] = t;
            // A model named "models/Lion.glb" gives "models/Lion.glb#image0"; materials refer to
            // the texture by this name, and ProvideAssets registers it.
            out_.textureNames[i] = out_.name + "#image" + std::to_string(i);
        }
    }

    void Materials() {
        for (size_t i = 0; i < m_.materials.size(); ++i) {
            const tg::Material& src = m_.materials[i];
            ModelMaterial mat;
            const auto& f = src.pbrMetallicRoughness.baseColorFactor;
            bool ok = f.size() == 4;
            for (double v : f) ok = ok && std::isfinite(v);
            if (ok)
                mat.color = {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                             static_cast<float>(f[3])};
            else
                Warn("material " + std::to_string(i) + ": base colour factor is not four numbers; white is used");
            const int ti = src.pbrMetallicRoughness.baseColorTexture.index;
            if (ti >= 0) {
                // A material names a texture, and the texture names the image. Either step can be
                // out of range, which leaves -1 or fails the test below.
                const int image = static_cast<size_t>(ti) < m_.textures.size() ? m_.textures[ti].source : -1;
                if (image >= 0 && static_cast<size_t>(image) < out_.textures.size() && out_.textures[image])
                    mat.texture = out_.textureNames[image];
                else
                    Warn("material " + std::to_string(i) + ": base colour texture " + std::to_string(ti) +
                         " has no readable image; left out");
            }
            // Added even when the colour or texture was unusable, since primitives refer to
            // materials by their position in this list.
            out_.materials.push_back(mat);
        }
    }

    void Meshes() {
        std::set<std::string> used;
        // Indexed by the file's mesh index. An entry stays null when none of its primitives could
        // be read, and Node then warns instead of attaching a mesh.
        meshes.assign(m_.meshes.size(), nullptr);
        meshMaterials.assign(m_.meshes.size(), {});
        for (size_t i = 0; i < m_.meshes.size(); ++i) {
            const tg::Mesh& src = m_.meshes[i];
            std::vector<MeshData> parts;
            std::vector<int> mats;
            for (size_t k = 0; k < src.primitives.size(); ++k) {
                MeshData d;
                std::string why;
                if (!Part(src.primitives[k], d, why)) {
                    Warn("mesh " + std::to_string(i) + " primitive " + std::to_string(k) + " left out: " + why);
                    continue;
                }
                int mat = src.primitives[k].material;
                // The file's materials must have been converted by now, because the index is
                // checked against that list.
                if (mat >= static_cast<int>(out_.materials.size())) {
                    Warn("mesh " + std::to_string(i) + " primitive " + std::to_string(k) + ": material " +
                         std::to_string(mat) + " does not exist; white is used");
                    mat = -1;
                }
                parts.push_back(std::move(d));
                // One entry per part that was kept, in the same order as parts. Skipped primitives
                // add to neither list, so the two stay aligned; -1 stands for no material.
                mats.push_back(mat < 0 ? -1 : mat);
            }
            if (parts.empty()) continue;
            // An unnamed mesh, or one whose name was already used, is called by its index: a
            // second "Body" at index 4 becomes "Mesh4".
            std::string name = src.name.empty() || used.count(src.name) ? "Mesh" + std::to_string(i) : src.name;
            used.insert(name);
            meshes[i] = std::make_shared<Mesh>(out_.name + "#" + name, std::move(parts));
            meshMaterials[i] = std::move(mats);
        }
    }

    // Node `index` and what hangs below it; `depth` levels below the model's root.
    void Node(int index, int depth, const std::string& parentPath, std::vector<ModelNode>& siblings) {
        if (index < 0 || static_cast<size_t>(index) >= m_.nodes.size()) {
            Warn("node " + std::to_string(index) + " does not exist; left out");
            return;
        }
        // A node has one place in the tree. Without this test a cycle would recurse down to the
        // depth limit, and a shared child would get two paths while nodePaths holds one.
        if (placed_.count(index)) {
            Warn("node " + std::to_string(index) + " is reached twice (a cycle or a shared child); left out there");
            return;
        }
        // Tested before the node is marked as placed, so one that is too deep here can still be
        // placed through a shallower parent.
        if (depth > kMaxDepth) {
            Warn("node " + std::to_string(index) + " is more than " + std::to_string(kMaxDepth) +
                 " levels deep; it and its children are left out");
            return;
        }
        // Marked before its children are visited, so a cycle that leads back to this node finds
        // it.
        placed_.insert(index);
        const tg::Node& src = m_.nodes[index];
        ModelNode node;
        // Names are path steps: no slashes, unique among siblings.
        std::string name = src.name.empty() ? "Node" + std::to_string(index) : src.name;
        for (char& c : name)
            if (c == '/') c = '_';
        std::string unique = name;
        // Tries numbered names until no earlier sibling has the same one: three nodes called
        // "Wheel" become "Wheel", "Wheel (2)" and "Wheel (3)". The clash is tested after slashes
        // were replaced, as "a/b" and "a_b" end up equal.
        for (int k = 2;; ++k) {
            bool clash = false;
            for (const ModelNode& s : siblings) clash = clash || s.name == unique;
            if (!clash) break;
            unique = name + " (" + std::to_string(k) + ")";
        }
        node.name = unique;
        Pose(src, node, index);
        if (src.mesh >= 0) {
            if (static_cast<size_t>(src.mesh) < meshes.size() && meshes[src.mesh]) {
                node.mesh = meshes[src.mesh];
                node.materials = meshMaterials[src.mesh];
            } else {
                Warn("node " + std::to_string(index) + ": mesh " + std::to_string(src.mesh) +
                     " is missing or unreadable");
            }
        }
        const std::string path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
        // Holds the final name steps, such as "Body/Wheel (2)", so an animation channel finds the
        // node under the name it has in the scene.
        nodePaths[index] = path;
        for (int child : src.children) Node(child, depth + 1, path, node.children);
        // Added only once its children are complete. Until then the node is a local, so no
        // reference into siblings is held while that vector grows.
        siblings.push_back(std::move(node));
    }

    void Pose(const tg::Node& src, ModelNode& node, int index) {
        auto finite = [](const std::vector<double>& v) {
            for (double d : v)
                if (!std::isfinite(d)) return false;
            return true;
        };
        Vector3 t, s{1, 1, 1};
        Quaternion r;
        bool ok = true;
        if (!src.matrix.empty()) {
            ok = src.matrix.size() == 16 && finite(src.matrix);
            if (ok) {
                const auto& m = src.matrix;  // column-major
                t = {float(m[12]), float(m[13]), float(m[14])};
                Vector3 c0{float(m[0]), float(m[1]), float(m[2])}, c1{float(m[4]), float(m[5]), float(m[6])},
                    c2{float(m[8]), float(m[9]), float(m[10])};
                // The length of each basis column is the scale along that axis. A zero length is
                // refused below because the columns are divided by it.
                s = {c0.Magnitude(), c1.Magnitude(), c2.Magnitude()};
                ok = s.x > 0 && s.y > 0 && s.z > 0;
                if (ok) {
                    // Lengths cannot show a mirror, so a left-handed basis gets a negative x
                    // scale. With columns (-2,0,0), (0,1,0), (0,0,1) the scale becomes (-2,1,1),
                    // and dividing by it leaves the identity as rotation.
                    if (Vector3::Dot(Vector3::Cross(c0, c1), c2) < 0) s.x = -s.x;  // a mirror
                    c0 = c0 / s.x, c1 = c1 / s.y, c2 = c2 / s.z;
                    r = Quaternion::FromBasis(c0, c1, c2);
                }
            }
        } else {
            // Each of the three may be absent and then keeps its default; one that is present
            // needs its exact number of finite values.
            ok = (src.translation.empty() || src.translation.size() == 3) &&
                 (src.rotation.empty() || src.rotation.size() == 4) && (src.scale.empty() || src.scale.size() == 3) &&
                 finite(src.translation) && finite(src.rotation) && finite(src.scale);
            if (ok) {
                if (!src.translation.empty())
                    t = {float(src.translation[0]), float(src.translation[1]), float(src.translation[2])};
                if (!src.rotation.empty())
                    r = Quaternion(float(src.rotation[0]), float(src.rotation[1]), float(src.rotation[2]),
                                   float(src.rotation[3]))
                            .Normalized();
                if (!src.scale.empty()) s = {float(src.scale[0]), float(src.scale[1]), float(src.scale[2])};
            }
        }
        if (!ok) {
            // Returns before anything is written, so the node keeps its default transform while
            // its mesh and children are still read.
            Warn("node " + std::to_string(index) +
                 ": its transform is not a valid matrix or translation, "
                 "rotation and scale; it is placed at its parent's origin");
            return;
        }
        // The same mirror in x as for the vertices. It turns the rotation sense about y and z but
        // not about x: a quarter turn about y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0,
        // 0.707). Scale runs along the axes and is unchanged.
        node.position = {-t.x, t.y, t.z};
        node.rotation = {r.x, -r.y, -r.z, r.w};
        node.scale = s;
    }

    void Animations() {
        std::set<std::string> used;
        for (size_t ai = 0; ai < m_.animations.size(); ++ai) {
            const tg::Animation& a = m_.animations[ai];
            AnimationClip clip;
            // Unnamed or repeated animations are called by their index: a second "Walk" at index 3
            // becomes "Animation3".
            clip.name = a.name.empty() || used.count(a.name) ? "Animation" + std::to_string(ai) : a.name;
            for (size_t ci = 0; ci < a.channels.size(); ++ci) {
                std::string why;
                AnimationTrack track;
                if (Channel(a, a.channels[ci], track, why))
                    clip.tracks.push_back(std::move(track));
                else
                    Warn("animation \"" + clip.name + "\" channel " + std::to_string(ci) + " left out: " + why);
            }
            if (clip.tracks.empty()) {
                Warn("animation \"" + clip.name + "\" has no readable channel; left out");
                continue;
            }
            // Noted only for clips that are kept, so a dropped animation does not use up its name.
            used.insert(clip.name);
            clip.UpdateDuration();
            out_.clips.push_back(std::move(clip));
        }
    }

    bool Channel(const tg::Animation& a, const tg::AnimationChannel& ch, AnimationTrack& track, std::string& why) {
        auto node = nodePaths.find(ch.target_node);
        // nodePaths holds only nodes that Node has placed, so this also catches channels on nodes
        // left out for depth or outside the chosen scene. It is the reason the animations are read
        // last.
        if (node == nodePaths.end()) {
            why = "it drives node " + std::to_string(ch.target_node) + ", which is not in the model's hierarchy";
            return false;
        }
        track.node = node->second;
        int type = TINYGLTF_TYPE_VEC3;
        if (ch.target_path == "translation") {
            track.path = TrackPath::Translation;
        } else if (ch.target_path == "rotation") {
            track.path = TrackPath::Rotation;
            type = TINYGLTF_TYPE_VEC4;
        } else if (ch.target_path == "scale") {
            track.path = TrackPath::Scale;
        } else {
            // This is where the "weights" channels of morph targets end up; the other channels of
            // the animation are still used.
            why = "\"" + ch.target_path + "\" channels are not played";
            return false;
        }
        if (ch.sampler < 0 || static_cast<size_t>(ch.sampler) >= a.samplers.size()) {
            why = "sampler " + std::to_string(ch.sampler) + " does not exist";
            return false;
        }
        const tg::AnimationSampler& s = a.samplers[ch.sampler];
        // A sampler that names no interpolation counts as linear, which is glTF's default.
        if (s.interpolation == "STEP")
            track.interpolation = Interpolation::Step;
        else if (s.interpolation == "CUBICSPLINE")
            track.interpolation = Interpolation::CubicSpline;
        else if (s.interpolation == "LINEAR" || s.interpolation.empty())
            track.interpolation = Interpolation::Linear;
        else {
            why = "interpolation \"" + s.interpolation + "\" is unknown";
            return false;
        }
        if (!Floats(s.input, TINYGLTF_TYPE_SCALAR, track.times, why) || !Floats(s.output, type, track.values, why))
            return false;
        // Into the engine's frame, tangents of cubic splines alike (the mirror is linear).
        const int w = track.Width();
        // Goes through the values one vector or quaternion at a time. A cubic-spline key holds
        // three of them, so its tangents are mirrored too. The signs must match those in Pose, or
        // an animated node would leave its resting frame; scale values pass unchanged.
        for (size_t i = 0; i + w <= track.values.size(); i += w) {
            if (track.path == TrackPath::Translation) track.values[i] = -track.values[i];
            if (track.path == TrackPath::Rotation) {
                track.values[i + 1] = -track.values[i + 1];
                track.values[i + 2] = -track.values[i + 2];
            }
        }
        // The only place where the number of values is compared with the number of keys, as Floats
        // reads the two accessors independently.
        if (!track.Valid()) {
            why = "its key times do not increase, a value is not a number, or its values do not match its keys";
            return false;
        }
        return true;
    }

    // Must be filled before Textures runs.
    std::map<int, std::vector<unsigned char>> keptImages;
    std::vector<MeshPtr> meshes;
    // For each mesh of the file, the material index of each part, or -1.
    std::vector<std::vector<int>> meshMaterials;
    // From the file's node index to the path below the model's root; written by Node and read by
    // Channel.
    std::map<int, std::string> nodePaths;

private:
    const tg::Model& m_;
    Model& out_;
    std::set<int> placed_;
};

// A model's GLB container, checked before the reader sees it: the reader trusts its lengths.
bool CheckGlb(const std::vector<unsigned char>& b, std::string& why) {
    // Reads at a byte offset without a range test, so each call must come after a check that four
    // bytes are there. memcpy is used because a chunk may start at an unaligned offset.
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    };
    // 20 bytes are the 12-byte header plus the 8-byte head of the first chunk, the least a
    // container can have.
    if (b.size() < 20) {
        why = "the binary container is cut short";
        return false;
    }
    if (u32(4) != 2) {
        why = "binary container version " + std::to_string(u32(4)) + " (2 is read)";
        return false;
    }
    const uint64_t total = u32(8);
    // The stated length may be shorter than the file, in which case the bytes after it are not
    // looked at. It may not be longer.
    if (total > b.size() || total < 20) {
        why = "the binary container says it is " + std::to_string(total) + " bytes but the file has " +
              std::to_string(b.size()) + " (cut short?)";
        return false;
    }
    // Walks the chunks from behind the header. With a total of 40 there are 28 bytes left, so the
    // first chunk can hold at most 20 after its own 8-byte head.
    uint64_t at = 12;
    for (int chunk = 0; at < total; ++chunk) {
        if (total - at < 8) {
            why = "chunk " + std::to_string(chunk) + " of the binary container is cut short";
            return false;
        }
        // Widened to 64 bits so that a length near the 32-bit limit cannot wrap around in the sums
        // below.
        const uint64_t len = u32(at), type = u32(at + 4);
        if (len > total - at - 8) {
            why = "chunk " + std::to_string(chunk) + " of the binary container reaches past its end";
            return false;
        }
        if (chunk == 0 && type != 0x4E4F534Au) {
            why = "the binary container does not start with its JSON chunk";
            return false;
        }
        // Moves on by at least 8 bytes even for an empty chunk, so the loop ends.
        at += 8 + len;
    }
    return true;
}

// The scene form is built once at loading; ExpandSceneObject copies it for each scene object that
// uses the model.
struct CacheEntry {
    std::shared_ptr<const Model> model;
    Json nodes;  // the root nodes as scene object entries
};

std::map<std::string, CacheEntry, std::less<>>& Cache() {
    // Lives as long as the process, while the clip library belongs to a context. Load therefore
    // provides the assets again on a cache hit.
    static std::map<std::string, CacheEntry, std::less<>> c;
    return c;
}

Json Vec(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }

Json NodeEntry(const Model& model, const ModelNode& n) {
    Json o = Json::object();
    o["name"] = n.name;
    o["position"] = Vec(n.position);
    o["euler"] = Vec(n.rotation.ToEuler());
    o["scale"] = Vec(n.scale);
    Json comps = Json::array();
    if (n.mesh) {
        Json mats = Json::array();
        for (int m : n.materials) {
            Json mj = Json::object();
            // A part without a material gets the default one. Other indices were checked in
            // Meshes, so they lie inside the model's list.
            const ModelMaterial mm = m >= 0 ? model.materials[m] : ModelMaterial{};
            mj["color"] = Json::array({mm.color.r, mm.color.g, mm.color.b, mm.color.a});
            if (!mm.texture.empty()) mj["texture"] = mm.texture;
            mats.push_back(std::move(mj));
        }
        // The mesh is written by name only, so ProvideAssets must have run before a scene resolves
        // the entry.
        comps.push_back({{"type", "MeshRenderer"}, {"mesh", n.mesh->name()}, {"materials", std::move(mats)}});
    }
    // Written even when empty, so that MergeNode finds an array to add a scene's components to.
    o["components"] = std::move(comps);
    if (!n.children.empty()) {
        Json kids = Json::array();
        for (const ModelNode& c : n.children) kids.push_back(NodeEntry(model, c));
        o["children"] = std::move(kids);
    }
    return o;
}

// Makes the model's meshes, textures and clips available by name (again, after a cache was cleared).
void ProvideAssets(const Model& m) {
    // Asks with Contains because Find could load the model file, which would lead back into Load
    // before the cache holds the model. A clip already registered under the name is kept.
    for (const AnimationClip& c : m.clips)
        if (!ClipLibrary::Contains(m.name + "#" + c.name)) ClipLibrary::Add(c, m.name + "#" + c.name);
    for (size_t i = 0; i < m.textures.size(); ++i)
        if (m.textures[i]) Texture::Provide(m.textureNames[i], m.textures[i]);
    std::vector<const ModelNode*> todo;
    for (const ModelNode& n : m.roots) todo.push_back(&n);
    // Walks the tree with its own stack; the pointers stay good because the model is const here.
    while (!todo.empty()) {
        const ModelNode* n = todo.back();
        todo.pop_back();
        if (n->mesh) Mesh::Provide(n->mesh);
        for (const ModelNode& c : n->children) todo.push_back(&c);
    }
}

void MergeNode(Json& node, const Json& over);

// Scene children over model nodes: a match by name merges, anything else is added.
void MergeChildren(Json& nodes, const Json& over) {
    // Entries without a string name cannot match and are added as they are. Where several nodes
    // share a name, the first one takes the override.
    for (const Json& o : over) {
        Json* match = nullptr;
        if (o.is_object() && o.contains("name") && o["name"].is_string())
            for (Json& n : nodes)
                if (n["name"] == o["name"]) {
                    match = &n;
                    break;
                }
        if (match)
            MergeNode(*match, o);
        else
            nodes.push_back(o);
    }
}

// Components are merged by type, children by name, and any other key replaces the model's value
// whole: a scene "position" takes the place of all three numbers.
void MergeNode(Json& node, const Json& over) {
    for (auto it = over.begin(); it != over.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        if (k == "components" && v.is_array() && node["components"].is_array()) {
            Json& comps = node["components"];
            // Without this bound, two scene components of one type that the model lacks would
            // merge into each other instead of both being added.
            const size_t own = comps.size();  // only the model's components take overrides
            for (const Json& c : v) {
                Json* same = nullptr;
                if (c.is_object() && c.contains("type"))
                    for (size_t i = 0; i < own; ++i)
                        if (comps[i]["type"] == c["type"]) same = &comps[i];
                // Only the fields the scene names are replaced. A MeshRenderer entry with just
                // "materials" keeps the model's "mesh".
                if (same)
                    for (auto f = c.begin(); f != c.end(); ++f) (*same)[f.key()] = f.value();
                else
                    comps.push_back(c);
            }
        } else if (k == "children" && v.is_array()) {
            // NodeEntry writes no "children" for a leaf, so the list is made here before scene
            // children go in.
            if (!node.contains("children")) node["children"] = Json::array();
            MergeChildren(node["children"], v);
        } else {
            node[k] = v;
        }
    }
}

// The files a model names beside itself (buffers, pictures): only regular files inside the model's
// own folder, read whole up to the size a model may have. The glTF reader's own file access would
// expand the name as a shell would and read whatever it points at (a folder, a device, any path).
struct ModelFolder {
    std::filesystem::path root;  // canonical, or empty when the model has no folder
};

std::optional<std::filesystem::path> InsideFolder(const std::string& file, const ModelFolder& folder) {
    namespace fs = std::filesystem;
    // An empty root means there is no folder to be inside of, so every file is refused. A null
    // character in the name would end it early once it reaches the system.
    if (folder.root.empty() || file.empty() || file.find('\0') != std::string::npos) return std::nullopt;
    std::error_code ec;
    // Resolves ".." steps and links first, so that the comparison is between real locations; an
    // error comes back in ec instead of being thrown.
    const fs::path resolved = fs::weakly_canonical(fs::path(file), ec);
    if (ec) return std::nullopt;
    // Compares whole path steps, not text: "/content/models2/a.bin" begins with the text
    // "/content/models" but differs in its second step. A path that ends where the root ends is
    // the folder itself and is refused.
    auto [inRoot, inFile] = std::mismatch(folder.root.begin(), folder.root.end(), resolved.begin(), resolved.end());
    if (inRoot != folder.root.end() || inFile == resolved.end()) return std::nullopt;
    if (!fs::is_regular_file(resolved, ec)) return std::nullopt;
    return resolved;
}

bool FolderFileExists(const std::string& file, void* user) {
    return InsideFolder(file, *static_cast<const ModelFolder*>(user)).has_value();
}

std::string FolderExpandPath(const std::string& file, void*) { return file; }

bool FolderReadFile(std::vector<unsigned char>* out, std::string* err, const std::string& file, void* user) {
    // Resolved again here instead of relying on an earlier FolderFileExists call.
    auto path = InsideFolder(file, *static_cast<const ModelFolder*>(user));
    if (!path) {
        if (err) *err += "\"" + file + "\" is not a file beside the model\n";
        return false;
    }
    std::error_code ec;
    // The size is checked before the buffer is allocated.
    const auto size = std::filesystem::file_size(*path, ec);
    if (ec || size > kMaxFileBytes) {
        if (err) *err += "\"" + file + "\" is larger than a model's file can be\n";
        return false;
    }
    std::ifstream in(*path, std::ios::binary);
    out->resize(static_cast<size_t>(size));
    // An empty file is accepted and gives an empty buffer.
    if (size > 0 && !in.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(size))) {
        if (err) *err += "\"" + file + "\" cannot be read\n";
        return false;
    }
    return true;
}

bool FolderWriteFile(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "a model writes no files\n";
    return false;
}

}  // namespace

std::shared_ptr<Model> ModelImport::Read(const std::vector<unsigned char>& bytes, const std::string& name,
                                         const std::string& baseDir, std::string* error) {
    // Puts the model's name in front of each message and returns null, so a failing check can end
    // in one return.
    auto fail = [&](const std::string& why) -> std::shared_ptr<Model> {
        if (error) *error = name + ": " + why;
        return nullptr;
    };
    if (bytes.empty()) return fail("the file is empty");
    if (bytes.size() > kMaxFileBytes) return fail("the file is larger than a model can be");
    // Decided by the first bytes, not by the file's extension.
    const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    std::string why;
    if (binary && !CheckGlb(bytes, why)) return fail(why);
    if (!binary) {
        // A text model is a JSON object: anything else is not one (and spares the reader).
        size_t i = 0;
        while (i < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[i]))) ++i;
        if (i == bytes.size() || bytes[i] != '{') return fail("not a glTF file (neither a binary container nor JSON)");
    }

    tg::TinyGLTF loader;
    std::map<int, std::vector<unsigned char>> kept;
    loader.SetImageLoader(KeepImageBytes, &kept);
    ModelFolder folder;
    if (!baseDir.empty()) {
        std::error_code ec;
        // InsideFolder compares against resolved paths, so the root has to be resolved too. If
        // that fails the root stays empty and files beside the model are refused, while a model
        // that holds all its data still loads.
        folder.root = std::filesystem::canonical(baseDir, ec);
        if (ec) folder.root.clear();
    }
    loader.SetFsCallbacks(
        tg::FsCallbacks{FolderFileExists, FolderExpandPath, FolderReadFile, FolderWriteFile, &folder});
    tg::Model src;
    std::string err, warn;
    bool ok = false;
    // An exception thrown while parsing becomes an ordinary failed read with its text as the
    // reason. The casts to unsigned fit because the size was limited above.
    try {
        ok = binary ? loader.LoadBinaryFromMemory(&src, &err, &warn, bytes.data(), static_cast<unsigned>(bytes.size()),
                                                  baseDir)
                    : loader.LoadASCIIFromString(&src, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<unsigned>(bytes.size()), baseDir);
    } catch (const std::exception& e) {
        err = e.what();
    }
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        return fail(err.empty() ? "not a readable glTF file" : err);
    }

    auto model = std::make_shared<Model>();
    model->name = name;
    Reader r(src, *model);
    // The images must be handed over before Textures. The calls after it keep their order:
    // Materials looks at textures, Meshes at materials, Node at meshes, and Animations at the node
    // paths.
    r.keptImages = std::move(kept);
    r.Textures();
    r.Materials();
    r.Meshes();
    std::vector<int> roots;
    // A default scene that is unset or out of range falls back to the first scene. Nodes outside
    // the chosen scene are not placed.
    if (!src.scenes.empty()) {
        int s =
            src.defaultScene >= 0 && static_cast<size_t>(src.defaultScene) < src.scenes.size() ? src.defaultScene : 0;
        roots = src.scenes[s].nodes;
    } else {
        // No scene: the nodes nobody holds as a child.
        std::vector<bool> child(src.nodes.size());
        // With node 0 holding node 1 and node 2 on its own, the roots are 0 and 2. Child indices
        // out of range are skipped here and reported by Node.
        for (const tg::Node& n : src.nodes)
            for (int c : n.children)
                if (c >= 0 && static_cast<size_t>(c) < child.size()) child[c] = true;
        for (size_t i = 0; i < src.nodes.size(); ++i)
            if (!child[i]) roots.push_back(static_cast<int>(i));
    }
    // Roots share one list, so their names are made unique among each other like those of other
    // siblings.
    for (int n : roots) r.Node(n, 1, "", model->roots);
    r.Animations();
    return model;
}

std::shared_ptr<const Model> ModelImport::Load(const std::string& path, std::string* error) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) {
        // The asset tables may have been cleared since the model was read, so a hit registers them
        // again.
        ProvideAssets(*it->second.model);
        return it->second.model;
    }
    namespace fs = std::filesystem;
    const std::string& root = SceneManager::Get().ContentRoot();
    // The cache and the asset names use the path as given; only opening the file adds the content
    // folder.
    const fs::path file = fs::path(root.empty() ? std::string("content") : root) / path;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot open the model file (" + file.string() + ")";
        return nullptr;
    }
    std::vector<unsigned char> bytes;
    in.seekg(0, std::ios::end);
    const auto size = static_cast<std::streamoff>(in.tellg());
    // A failed seek or tell gives -1, which ends up in this branch as well.
    if (size < 0 || static_cast<uint64_t>(size) > kMaxFileBytes) {
        if (error) *error = path + ": the file is larger than a model can be";
        return nullptr;
    }
    bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    // The path serves as the model's name and so as the prefix of its assets, and the file's own
    // folder is where its buffers and pictures are looked for.
    std::shared_ptr<Model> model = Read(bytes, path, file.parent_path().string(), error);
    // A failure is not cached, so the next Load tries the file again.
    if (!model) return nullptr;
    // Logged only when the file is really read, not on cache hits.
    for (const std::string& w : model->warnings) Log::Warning("model " + path + ": " + w);
    CacheEntry e;
    e.model = model;
    e.nodes = Json::array();
    for (const ModelNode& n : model->roots) e.nodes.push_back(NodeEntry(*model, n));
    ProvideAssets(*model);
    return cache.emplace(path, std::move(e)).first->second.model;
}

// Models still held elsewhere live on through their shared pointers, and clips already registered
// stay in the library. The next Load reads the file anew.
void ModelImport::ClearCache() { Cache().clear(); }

bool ModelImport::ExpandSceneObject(const Json& obj, Json& out, std::string& error) {
    // The caller must have made sure that "model" is present, as a const lookup of an absent key
    // is not allowed.
    const Json& path = obj["model"];
    if (!path.is_string()) {
        error = "expected the path of a model file";
        return false;
    }
    if (!Load(path.get<std::string>(), &error)) return false;
    // The entry exists because Load has just succeeded for the same path.
    const Json& nodes = Cache().find(path.get<std::string>())->second.nodes;
    // The object's own keys, such as its name and position, are kept; only "model" is replaced, by
    // the children it stands for.
    out = obj;
    out.erase("model");
    if (obj.contains("children") && !obj["children"].is_array()) return true;  // the scene reader says what is wrong
    // A copy, so one object's overrides do not reach the cached nodes or other objects using the
    // same model.
    Json children = nodes;
    if (obj.contains("children")) MergeChildren(children, obj["children"]);
    out["children"] = std::move(children);
    return true;
}

}  // namespace bm
