/*
 * Keeps meshes in one cache keyed by name and resolves the names found in data through it. The
 * codec's Read calls Find, which on a miss passes the file part of the name to the installed
 * loader and then searches the cache again, relying on the loader to have called Provide.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>

#include "platform/core/Codecs.h"

namespace bm {
namespace {
std::map<std::string, MeshPtr, std::less<>>& Cache() {
    static std::map<std::string, MeshPtr, std::less<>> c;
    return c;
}
Mesh::FileLoader g_loader = nullptr;
}  // namespace

void Mesh::SetFileLoader(FileLoader loader) { g_loader = loader; }

Mesh::Mesh(std::string name, std::vector<MeshData> parts) : name_(std::move(name)), parts_(std::move(parts)) {
    static std::atomic<uint64_t> next{1};
    id_ = next++;
    // Squared lengths are compared so that only one square root is taken; a mesh without vertices
    // gets reach 0.
    float r2 = 0;
    for (const MeshData& d : parts_)
        for (const MeshVertex& v : d.vertices) r2 = std::max(r2, v.position.SqrMagnitude());
    reach_ = std::sqrt(r2);
}

void Mesh::Provide(MeshPtr mesh) {
    // A null mesh is ignored, and a repeated name replaces the earlier entry.
    if (mesh) Cache()[mesh->name()] = std::move(mesh);
}

MeshPtr Mesh::Find(const std::string& name, std::string* error) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    const auto hash = name.find('#');
    if (hash == std::string::npos) {
        if (error) *error = "mesh \"" + name + "\" not found (a model's mesh is named \"FILE#MESH\")";
        return nullptr;
    }
    std::string err = "no model reader installed";
    // For "models/Crane.glb#Boom" the loader gets "models/Crane.glb"; with no loader installed,
    // err keeps its preset text.
    if (!g_loader || !g_loader(name.substr(0, hash), &err)) {
        if (error) *error = err;
        return nullptr;
    }
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    if (error) *error = "mesh \"" + name + "\" not found in its model";
    return nullptr;
}

void Mesh::ClearCache() { Cache().clear(); }

Json Codec<MeshPtr>::Write(const MeshPtr& v) { return v ? Json(v->name()) : Json(nullptr); }

bool Codec<MeshPtr>::Read(MeshPtr& v, const Json& j, LoadContext& c) {
    if (j.is_null()) {
        v = nullptr;
        return true;
    }
    if (!j.is_string()) return c.Fail("expected a mesh name, got " + JsonKind(j));
    std::string err;
    v = Mesh::Find(j.get<std::string>(), &err);
    if (!v) return c.Fail(err);
    return true;
}

}  // namespace bm
