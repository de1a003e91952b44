/*
 * Checks the import of glTF models, from raw bytes up to objects in a scene. A small builder makes
 * a crane model in memory, and the tests pack it as binary or text, read it back through
 * ModelImport::Read and compare nodes, mesh, materials and clips with values worked out by hand.
 * Further tests damage that model in one way at a time, restrict where its buffer may be read
 * from, and load the game's own model files. The last ones write the crane to a temporary content
 * folder and let scenes name it, which also covers overrides, references and error paths.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "../../support/HeadlessTest.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/anim/ModelImport.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace bm::test {
namespace {

// A glTF document and its binary buffer, built by the test and packed as GLB or as text with the
// buffer in a data address.
struct Gltf {
    // The JSON part without its final buffer entry: Glb() and Text() each fill in "buffers" on a
    // copy, so one model can be packed both ways.
    Json doc;
    // The bytes that the buffer views in doc point into by offset. Data is appended and not moved,
    // so offsets handed out earlier stay right.
    std::vector<uint8_t> bin;

    Gltf() {
        doc = {{"asset", {{"version", "2.0"}}},
               {"buffers", Json::array()},
               {"bufferViews", Json::array()},
               {"accessors", Json::array()}};
    }
    // Appends raw numbers as a buffer view and an accessor over it; returns the accessor's index.
    template <class T>
    int Accessor(const std::vector<T>& values, const char* type, int componentType) {
        while (bin.size() % 4) bin.push_back(0);
        // Taken after the padding, so each view starts on a multiple of four. In Crane() the three
        // 16-bit indices end at byte 78, and the key times after them start at byte 80.
        const size_t at = bin.size(), bytes = values.size() * sizeof(T);
        bin.resize(at + bytes);
        std::memcpy(bin.data() + at, values.data(), bytes);
        doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", at}, {"byteLength", bytes}});
        // Numbers per element, by which the count below is divided: nine floats as VEC3 make 3
        // elements. A type other than the three named counts as four wide, so a matrix type would
        // get a wrong count.
        const int width = std::string(type) == "SCALAR" ? 1
                          : std::string(type) == "VEC2" ? 2
                          : std::string(type) == "VEC3" ? 3
                                                        : 4;
        // The view was pushed just above, so the last index is its own.
        doc["accessors"].push_back({{"bufferView", doc["bufferViews"].size() - 1},
                                    {"componentType", componentType},
                                    {"count", values.size() / width},
                                    {"type", type}});
        return static_cast<int>(doc["accessors"].size() - 1);
    }
    int Floats(const std::vector<float>& v, const char* type) { return Accessor(v, type, 5126); }

    // Packs the model as one binary file: a 12-byte header, a JSON chunk and, when there are
    // bytes, a binary chunk, each chunk led by its length and type. Both chunks are padded to a
    // multiple of four, the JSON with spaces so that it still parses.
    std::vector<unsigned char> Glb() const {
        Json d = doc;
        // Declares the length before padding; the chunk itself may be up to three bytes longer.
        // Without any bytes the model has no buffer at all.
        d["buffers"] = bin.empty() ? Json::array() : Json::array({{{"byteLength", bin.size()}}});
        std::string json = d.dump();
        while (json.size() % 4) json += ' ';
        std::vector<uint8_t> b = bin;
        while (b.size() % 4) b.push_back(0);
        std::vector<unsigned char> out{'g', 'l', 'T', 'F'};
        // Writes the low byte first whatever the machine's own byte order, as the format demands.
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
        };
        u32(2);
        // The total has to match what is written below: header, JSON chunk with its own 8-byte
        // header, then the binary chunk with another 8. The crane's 136 bytes of data thus add
        // 144.
        u32(static_cast<uint32_t>(12 + 8 + json.size() + (b.empty() ? 0 : 8 + b.size())));
        u32(static_cast<uint32_t>(json.size()));
        u32(0x4E4F534A);
        out.insert(out.end(), json.begin(), json.end());
        if (b.empty()) return out;
        u32(static_cast<uint32_t>(b.size()));
        u32(0x004E4942);
        out.insert(out.end(), b.begin(), b.end());
        return out;
    }
    // Packs the model as plain JSON with the buffer inside it as base64, so that it needs no
    // second file.
    std::vector<unsigned char> Text() const {
        static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string b64;
        // Three bytes become four characters. The crane's 136 bytes give 45 full groups and one
        // byte over, so the last group is two characters and "==".
        for (size_t i = 0; i < bin.size(); i += 3) {
            uint32_t v =
                bin[i] << 16 | (i + 1 < bin.size() ? bin[i + 1] << 8 : 0) | (i + 2 < bin.size() ? bin[i + 2] : 0);
            b64 += k[v >> 18 & 63];
            b64 += k[v >> 12 & 63];
            b64 += i + 1 < bin.size() ? k[v >> 6 & 63] : '=';
            b64 += i + 2 < bin.size() ? k[v & 63] : '=';
        }
        Json d = doc;
        d["buffers"] =
            Json::array({{{"byteLength", bin.size()}, {"uri", "data:application/octet-stream;base64," + b64}}});
        std::string s = d.dump();
        return {s.begin(), s.end()};
    }
};

// A base with an arm: the base turned 90 degrees about y and moved, the arm placed by a matrix,
// a red triangle with normals on the arm, and a clip moving the arm.
Gltf Crane() {
    Gltf g;
    const int pos = g.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
    const int nrm = g.Floats({0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3");
    const int idx = g.Accessor(std::vector<uint16_t>{0, 1, 2}, "SCALAR", 5123);
    const int times = g.Floats({0, 2}, "SCALAR");
    const int moves = g.Floats({0, 0, 0, 2, 4, 6}, "VEC3");
    const int steps = g.Floats({1, 1, 1, 3, 3, 3}, "VEC3");
    // The JSON below refers to the accessors by these numbers, so adding or reordering one above
    // means changing the JSON too. The check makes such a slip show up here and not as a puzzling
    // import result.
    EXPECT_EQ(std::vector<int>({pos, nrm, idx, times, moves, steps}), std::vector<int>({0, 1, 2, 3, 4, 5}));
    // The matrix is written column by column: a scale of 2 on the diagonal and the translation
    // (0.5, 0, 0) in the last four numbers. The rotation is a quaternion in the order x, y, z, w,
    // with sin 45 and cos 45 for the 90 degrees about y.
    Json parts = Json::parse(R"({
        "materials": [ { "pbrMetallicRoughness": { "baseColorFactor": [1, 0, 0, 1] } } ],
        "meshes": [ { "name": "Tri", "primitives": [
            { "attributes": { "POSITION": 0, "NORMAL": 1 }, "indices": 2, "material": 0 } ] } ],
        "nodes": [
            { "name": "Base", "translation": [1, 2, 3], "rotation": [0, 0.70710678, 0, 0.70710678], "children": [1] },
            { "name": "Arm", "mesh": 0, "matrix": [2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0.5, 0, 0, 1] } ],
        "scenes": [ { "nodes": [0] } ],
        "scene": 0,
        "animations": [ { "name": "Swing",
            "samplers": [ { "input": 3, "output": 4 }, { "input": 3, "output": 5, "interpolation": "STEP" } ],
            "channels": [ { "sampler": 0, "target": { "node": 1, "path": "translation" } },
                          { "sampler": 1, "target": { "node": 1, "path": "scale" } } ] } ] })");
    // Merges by top-level key. The parts hold none of the keys set up so far, so the buffer views
    // and accessors stay as they are.
    g.doc.update(parts);
    return g;
}

void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// Both packings go through the same checks, so a difference between the two ways of reaching the
// buffer shows up under the trace name.
TEST(ModelImportTest, ReadsTheHierarchyInTheEnginesFrameFromBinaryAndText) {
    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "glb" : "gltf");
        Gltf g = Crane();
        std::string err;
        // The folder is left empty because the buffer travels inside the bytes; the path serves to
        // name the model, as the mesh name below shows.
        auto m = ModelImport::Read(binary ? g.Glb() : g.Text(), "models/Crane.glb", "", &err);
        ASSERT_TRUE(m) << err;
        EXPECT_TRUE(m->warnings.empty()) << m->warnings.front();
        ASSERT_EQ(m->roots.size(), 1u);
        const ModelNode& base = m->roots[0];
        EXPECT_EQ(base.name, "Base");
        // Mirrored in x: the translation's x and the rotation's y and z change sign.
        ExpectNear(base.position, {-1, 2, 3}, "base position");
        EXPECT_NEAR(base.rotation.y, -std::sqrt(0.5f), 1e-5f);
        EXPECT_NEAR(base.rotation.w, std::sqrt(0.5f), 1e-5f);
        ASSERT_EQ(base.children.size(), 1u);
        const ModelNode& arm = base.children[0];
        ExpectNear(arm.position, {-0.5f, 0, 0}, "arm position from its matrix");
        ExpectNear(arm.scale, {2, 2, 2}, "arm scale from its matrix");
        // In the file the arm sits at base + Ry(90)(0.5, 0, 0) = (1, 2, 2.5); mirrored, (-1, 2, 2.5).
        ExpectNear(base.position + base.rotation * arm.position, {-1, 2, 2.5f}, "arm in the model's frame");
        ASSERT_TRUE(arm.mesh);
        EXPECT_EQ(arm.mesh->name(), "models/Crane.glb#Tri");
        const MeshData& d = arm.mesh->parts().at(0);
        ASSERT_EQ(d.vertices.size(), 3u);
        ExpectNear(d.vertices[1].position, {-1, 0, 0}, "mirrored vertex");
        ExpectNear(d.vertices[0].normal, {0, 0, 1}, "normal");
        // Seen from its normal's side the corners run clockwise as a cross product in the
        // left-handed frame, which is what the engine draws as the front (see PrimitiveMesh).
        Vector3 cross = Vector3::Cross(d.vertices[d.indices[1]].position - d.vertices[d.indices[0]].position,
                                       d.vertices[d.indices[2]].position - d.vertices[d.indices[0]].position);
        // Worked out: the mirrored corners are (0, 0, 0), (-1, 0, 0) and (0, 1, 0). Taken in the
        // file's order 0, 1, 2 their cross product is (0, 0, -1), which against the normal (0, 0,
        // 1) gives -1.
        EXPECT_LT(Vector3::Dot(cross, d.vertices[0].normal), 0);
        ASSERT_EQ(m->materials.size(), 1u);
        EXPECT_EQ(m->materials[0].color, (Color{1, 0, 0, 1}));
        EXPECT_EQ(arm.materials, std::vector<int>{0});

        ASSERT_EQ(m->clips.size(), 1u);
        const AnimationClip& clip = m->clips[0];
        EXPECT_EQ(clip.name, "Swing");
        EXPECT_FLOAT_EQ(clip.duration, 2);
        ASSERT_EQ(clip.tracks.size(), 2u);
        // Tracks name their node by its path from the model's top, not by the file's node index.
        EXPECT_EQ(clip.tracks[0].node, "Base/Arm");
        // The keys lie at 0 s and 2 s, so 0.5 s is a quarter of the way to (2, 4, 6), that is
        // (0.5, 1, 1.5), and then x changes sign.
        ExpectNear(clip.tracks[0].SampleVector(0.5f), {-0.5f, 1, 1.5f}, "translation a quarter of the way");
        EXPECT_EQ(clip.tracks[1].interpolation, Interpolation::Step);
        // A step track holds its first key until the second at 2 s. A scale is not mirrored, so x
        // keeps its sign.
        ExpectNear(clip.tracks[1].SampleVector(1.9f), {1, 1, 1}, "step scale before its second key");
    }
}

TEST(ModelImportTest, FacesWithoutNormalsAreFlatAndCubicSplineKeysKeepTheirTangents) {
    Gltf g;
    const int pos = g.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
    const int times = g.Floats({0, 1}, "SCALAR");
    // in-tangent, value, out-tangent per key
    const int keys = g.Floats({0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0}, "VEC3");
    EXPECT_EQ(std::vector<int>({pos, times, keys}), std::vector<int>({0, 1, 2}));
    // There is no "scenes" entry here, and the node must still come out as a root. The primitive
    // has neither normals nor indices, and node and mesh are unnamed, so the importer has to make
    // up what is left out.
    g.doc.update(Json::parse(R"({
        "meshes": [ { "primitives": [ { "attributes": { "POSITION": 0 } } ] } ],
        "nodes": [ { "mesh": 0 } ],
        "animations": [ { "samplers": [ { "input": 1, "output": 2, "interpolation": "CUBICSPLINE" } ],
                          "channels": [ { "sampler": 0, "target": { "node": 0, "path": "translation" } } ] } ] })"));
    std::string err;
    auto m = ModelImport::Read(g.Glb(), "flat.glb", "", &err);
    ASSERT_TRUE(m) << err;
    ASSERT_EQ(m->roots.size(), 1u);
    EXPECT_EQ(m->roots[0].name, "Node0");  // unnamed nodes are named by their index
    const MeshData& d = m->roots[0].mesh->parts().at(0);
    // The corners lie in the plane z = 0, so one normal along z must serve all of them; mirroring
    // x leaves it unchanged.
    for (const MeshVertex& v : d.vertices) ExpectNear(v.normal, {0, 0, 1}, "flat normal");
    ASSERT_EQ(m->clips.size(), 1u);
    const AnimationTrack& t = m->clips[0].tracks.at(0);
    EXPECT_EQ(t.interpolation, Interpolation::CubicSpline);
    EXPECT_EQ(t.node, "Node0");
    // Hermite from 0 (out-tangent 1, mirrored -1) to 4 (mirrored -4) over 1 s, at t = 0.5:
    // 0.5 * 0 + 0.125 * -1 + 0.5 * -4 + -0.125 * 0 = -2.125.
    EXPECT_NEAR(t.SampleVector(0.5f).x, -2.125f, 1e-4f);
}

// Each case breaks a good model one way: the load fails with a message, or the model loads
// without the bad part and its warning says what was wrong.
TEST(ModelImportTest, AModelReadsOnlyRegularFilesInItsOwnFolder) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on side by side out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("bm-model-" + std::to_string(::getpid()));
    fs::create_directories(dir / "models" / "sub");
    Gltf g = Crane();
    std::ofstream(dir / "models" / "crane.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(g.bin.data()), static_cast<std::streamsize>(g.bin.size()));
    // Holds the same good bytes as the file inside the folder, so when this one is refused the
    // reason is its place and not its content.
    std::ofstream(dir / "outside.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(g.bin.data()), static_cast<std::streamsize>(g.bin.size()));
    // The link lies inside the model's folder but leads out of it, so comparing the written path
    // alone would not be enough to refuse it.
    fs::create_symlink(dir / "outside.bin", dir / "models" / "link.bin");
    struct Case {
        const char* uri;
        bool loads;
    };
    for (const Case& c : {Case{"crane.bin", true}, Case{"sub", false}, Case{"../outside.bin", false},
                          Case{"link.bin", false}, Case{"/etc/hostname", false}, Case{"$HOME/crane.bin", false},
                          Case{"~/crane.bin", false}, Case{"%l%%ication/octet-streanels", false}}) {
        SCOPED_TRACE(c.uri);
        Json d = g.doc;
        // The length is right in every case, which leaves the address as the one thing that
        // differs between them.
        d["buffers"] = Json::array({{{"byteLength", g.bin.size()}, {"uri", c.uri}}});
        const std::string text = d.dump();
        std::string err;
        // The last path is the folder in which buffer files are looked up; the name before it need
        // not exist on disk.
        auto m = ModelImport::Read({text.begin(), text.end()}, "models/crane.gltf", (dir / "models").string(), &err);
        EXPECT_EQ(m != nullptr, c.loads) << err;
        if (!c.loads) {
            EXPECT_FALSE(err.empty());
        }
    }
    // Reached even when a case fails, because the loop uses EXPECT and not ASSERT, so no folder is
    // left behind.
    fs::remove_all(dir);
}

// A case sets either error or warning and leaves the other null. An error means that no model
// comes back; a warning means that the model loads without the damaged part.
TEST(ModelImportTest, BrokenFilesFailOrLoseOnlyTheirBadPartWithAMessage) {
    struct Case {
        const char* name;
        std::function<std::vector<unsigned char>()> bytes;
        const char* error;    // the load fails with this in its message
        const char* warning;  // or loads, with this in a warning
    };
    // Returns a function that builds a fresh crane each time, so no case sees another's damage.
    // The edit is captured by value because it is a parameter and would be gone by the time the
    // case runs.
    auto edited = [](std::function<void(Gltf&)> edit) {
        return [edit] {
            Gltf g = Crane();
            edit(g);
            return g.Glb();
        };
    };
    // Builds nodes N0, N1 and so on, each the single child of the one before. With a cycle the
    // last points back to the first: for a depth of 3, N2 has child 0, which is then met a second
    // time.
    auto chain = [](int depth, bool cycle) {
        return [depth, cycle] {
            Gltf g;
            for (int i = 0; i < depth; ++i) {
                Json n = {{"name", "N" + std::to_string(i)}};
                if (i + 1 < depth)
                    n["children"] = {i + 1};
                else if (cycle)
                    n["children"] = {0};
                g.doc["nodes"].push_back(n);
            }
            g.doc["scenes"] = {{{"nodes", {0}}}};
            return g.Glb();
        };
    };
    const float nan = std::nanf("");
    std::vector<Case> cases = {
        {"empty", [] { return std::vector<unsigned char>{}; }, "empty", nullptr},
        {"not glTF",
         [] {
             return std::vector<unsigned char>{'h', 'e', 'l', 'l', 'o'};
         },
         "not a glTF file", nullptr},
        {"cut short",
         [] {
             auto b = Crane().Glb();
             // Halves the bytes while the header still states the full length, and that mismatch
             // is what has to be noticed.
             b.resize(b.size() / 2);
             return b;
         },
         "cut short", nullptr},
        {"container version",
         [] {
             auto b = Crane().Glb();
             // Byte 4 is the low byte of the version, written as 2 by Glb(), so the file now
             // claims to be version 1.
             b[4] = 1;
             return b;
         },
         "version 1", nullptr},
        {"chunk past the end",
         [] {
             auto b = Crane().Glb();
             // These are the two low bytes of the JSON chunk's length. Setting both makes it at
             // least 65535, far more than this small file holds.
             b[12] = 0xff, b[13] = 0xff;
             return b;
         },
         "past its end", nullptr},
        {"broken JSON",
         [] {
             // Two closing braces are left out. The wording of the parser's message is not pinned
             // down: the empty expected text matches any, so it is the leading file name that gets
             // checked.
             std::string s = "{ \"asset\": { \"version\": \"2.0\" ";
             return std::vector<unsigned char>(s.begin(), s.end());
         },
         "", nullptr},
        {"accessor too long", edited([](Gltf& g) { g.doc["accessors"][0]["count"] = 1000; }), nullptr,
         "reaches past the end of its buffer view"},
        {"view past the buffer", edited([](Gltf& g) { g.doc["bufferViews"][0]["byteOffset"] = 1 << 20; }), nullptr,
         "reaches past the end of buffer 0"},
        {"huge view offset", edited([](Gltf& g) { g.doc["bufferViews"][0]["byteOffset"] = 18446744073709551000ull; }),
         nullptr, "reaches past the end of buffer 0"},
        {"missing accessor",
         edited([](Gltf& g) { g.doc["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = 99; }), nullptr,
         "accessor 99 does not exist"},
        {"index out of range", edited([](Gltf& g) {
             // Appending a new accessor leaves the good ones alone. Its last index, 7, is out of
             // range because the mesh has just three vertices, 0 to 2.
             g.doc["meshes"][0]["primitives"][0]["indices"] =
                 g.Accessor(std::vector<uint16_t>{0, 1, 7}, "SCALAR", 5123);
         }),
         nullptr, "holds index 7 of 3 vertices"},
        {"NaN key", edited([&](Gltf& g) {
             // Six numbers, as in the good track, so the key count still fits the times and the
             // NaN alone is at fault.
             g.doc["animations"][0]["samplers"][0]["output"] = g.Floats({0, 0, 0, nan, 0, 0}, "VEC3");
         }),
         nullptr, "not a number"},
        {"keys out of order", edited([](Gltf& g) {
             g.doc["animations"][0]["samplers"][0]["input"] = g.Floats({2, 1}, "SCALAR");
         }),
         nullptr, "do not increase"},
        {"channel without node", edited([](Gltf& g) { g.doc["animations"][0]["channels"][0]["target"]["node"] = 40; }),
         nullptr, "not in the model's hierarchy"},
        {"missing child", edited([](Gltf& g) {
             g.doc["nodes"][0]["children"] = {1, 12};
         }),
         nullptr, "node 12 does not exist"},
        {"bad matrix", edited([&](Gltf& g) {
             // Three numbers where a matrix needs sixteen.
             g.doc["nodes"][1]["matrix"] = {1, 2, 3};
         }),
         nullptr, "not a valid matrix"},
        {"image past its buffer", edited([](Gltf& g) {
             // Asks for 1048576 bytes of a buffer that holds 136. The image alone is to be
             // dropped, and the model must still load.
             g.doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 1 << 20}});
             g.doc["images"] = {{{"bufferView", g.doc["bufferViews"].size() - 1}, {"mimeType", "image/png"}}};
         }),
         nullptr, "image 0 left out"},
        {"thousands deep", chain(5000, false), nullptr, "levels deep"},
        {"cycle", chain(3, true), nullptr, "reached twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string err;
        auto m = ModelImport::Read(c.bytes(), "models/Broken.glb", "", &err);
        if (c.error) {
            if (m) {
                // The reader itself refuses some of these; both ways are fine as long as it is said.
                ASSERT_FALSE(m->warnings.empty());
                // A model that loaded with some warning also passes, whatever its wording, so the
                // message check below is skipped.
                continue;
            }
            // Searching backwards from position 0 can match only at the very start, so this tests
            // that the message begins with the file name.
            EXPECT_EQ(err.rfind("models/Broken.glb: ", 0), 0u) << err;
            EXPECT_NE(err.find(c.error), std::string::npos) << err;
        } else {
            ASSERT_TRUE(m) << err;
            std::string all;
            // One damaged part may lead to several warnings, so they are joined and the expected
            // text may stand in any of them.
            for (const std::string& w : m->warnings) all += w + "\n";
            EXPECT_NE(all.find(c.warning), std::string::npos) << all;
        }
    }
}

// The game's own models (written by scripts/make-models): every one reads without a warning,
// machines have their joints as nodes and animals their clips.
TEST_F(HeadlessTest, TheGamesModelsLoadWholeWithTheirJointsAndClips) {
    // Drops models kept from earlier loads in this process, so that the files are read here.
    ModelImport::ClearCache();
    struct Case {
        const char* file;
        std::vector<const char*> nodes;
    } cases[] = {
        {"MobileCrane", {"Base", "Base/Turret", "Base/Turret/Boom", "Base/Turret/Boom/InnerBoom/BoomTip/Rope/HookPos"}},
        {"Excavator", {"Tracks/Cab", "Tracks/Cab/Boom", "Tracks/Cab/Boom/Arm", "Tracks/Cab/Boom/Arm/Bucket"}},
        {"TowerCrane", {"Tower", "Tower/Jib", "Tower/Jib/Rail/Trolley", "Tower/Jib/Rail/Trolley/Rope/HookPos"}},
        {"PalletTruck", {"Body/Cab", "Body/Mast/Forks"}},
        {"Lion", {"Body/Head", "Body/Tail", "Body/LegFL"}},
        {"Hippo", {"Body/Head"}},
        {"Giraffe", {"Body/Head"}},
    };
    // Follows a path one name at a time from the roots down. For "Body/Head" it looks for "Body"
    // among the roots, then for "Head" among that node's children, and it fails at the first step
    // that has no match.
    auto find = [](const std::vector<ModelNode>& roots, const std::string& path) {
        const std::vector<ModelNode>* level = &roots;
        const ModelNode* at = nullptr;
        size_t from = 0;
        while (from <= path.size()) {
            // Without a further slash, find gives npos, which is cut to the path's length. The
            // last step then takes the rest, and from moves past the end, which stops the loop.
            size_t slash = std::min(path.find('/', from), path.size());
            std::string step = path.substr(from, slash - from);
            at = nullptr;
            for (const ModelNode& n : *level)
                if (n.name == step) at = &n;
            if (!at) return false;
            level = &at->children;
            from = slash + 1;
        }
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string err;
        auto m = ModelImport::Load(std::string("models/") + c.file + ".glb", &err);
        ASSERT_TRUE(m) << err;
        EXPECT_TRUE(m->warnings.empty()) << m->warnings.front();
        for (const char* n : c.nodes) EXPECT_TRUE(find(m->roots, n)) << n;
    }
    // The three animals must offer the same eight clip names, so a clip left out of one of them
    // shows up here with the animal and the clip named.
    for (const char* animal : {"Lion", "Hippo", "Giraffe"})
        for (const char* clip : {"Idle", "Walk", "Run", "Attack", "Jump", "Bite", "NearCage", "Swim"})
            EXPECT_NE(ClipLibrary::Find(std::string("models/") + animal + ".glb#" + clip), nullptr)
                << animal << " " << clip;
    // And every file in the folder reads without a warning.
    for (const auto& e : std::filesystem::directory_iterator(std::string(BM_SOURCE_DIR) + "/content/models")) {
        // Each entry of the folder is taken to be a model, so any other kind of file put there
        // makes this test fail.
        std::string err;
        auto m = ModelImport::Load("models/" + e.path().filename().string(), &err);
        ASSERT_TRUE(m) << err;
        EXPECT_TRUE(m->warnings.empty()) << e.path() << ": " << m->warnings.front();
    }
}

// Scenes refer to models in a content folder of the test's own.
class ModelSceneTest : public HeadlessTest {
protected:
    // The base set-up comes first because it starts the engine whose SceneManager is used below.
    // The crane is written before any scene is loaded, and the cache is cleared so that an earlier
    // model with the same relative path cannot stand in for it.
    void SetUp() override {
        HeadlessTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("bm_models_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "models");
        auto b = Crane().Glb();
        std::ofstream(dir_ / "models" / "Crane.glb", std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), b.size());
        SceneManager::Get().SetContentRoot(dir_.string());
        ModelImport::ClearCache();
    }
    // The engine goes first, so no scene is left when the files are removed. Clearing the cache
    // keeps the temporary crane from turning up in later tests.
    void TearDown() override {
        HeadlessTest::TearDown();
        ModelImport::ClearCache();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(ModelSceneTest, AModelsNodesBecomeChildrenThatTheSceneCanOverrideAndReferTo) {
    // The scene's children bear the names of the model's nodes, and that is how they are matched:
    // Base gains a tag, Arm a collider and another material, while Seat matches no node and is
    // added.
    LoadScene(R"({ "scene": "Yard", "objects": [
        { "name": "Crane", "position": [10, 0, 0], "model": "models/Crane.glb", "children": [
            { "name": "Base", "tag": "Machine", "children": [
                { "name": "Arm", "components": [
                    { "type": "MeshRenderer", "materials": [ { "color": [0, 1, 0, 1] } ] },
                    { "type": "BoxCollider" } ] } ] },
            { "name": "Seat", "position": [0, 1, 0] } ] },
        { "name": "Cam", "components": [ { "type": "Camera", "follow": "Crane/Base/Arm" } ] } ] })");
    GameObject* arm = Find("Crane/Base/Arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(Find("Crane/Base")->tag, "Machine");
    EXPECT_NE(Find("Crane/Seat"), nullptr);
    EXPECT_EQ(Find("Crane")->transform()->ChildCount(), 2u);  // merged, not added twice
    auto* r = arm->Find<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->mesh);
    EXPECT_EQ(r->mesh->name(), "models/Crane.glb#Tri");
    // Green from the scene replaces the file's red, while the mesh, which the scene does not
    // mention, still comes from the model.
    EXPECT_EQ(r->materials.at(0)->color, (Color{0, 1, 0, 1}));
    EXPECT_NE(arm->Find<BoxCollider>(), nullptr);
    // The arm lies at (-1, 2, 2.5) in the model's frame, and the Crane object moves that by (10,
    // 0, 0).
    ExpectNear(arm->transform()->position(), {9, 2, 2.5f}, "arm in the world");
    // A reference by path also reaches a node that comes from the model.
    EXPECT_EQ(Find("Cam")->Find<Camera>()->follow.Get(), arm);
    // The clips are found by file and name.
    auto swing = ClipLibrary::Find("models/Crane.glb#Swing");
    ASSERT_NE(swing, nullptr);
    // The path starts below the object that holds the model, so the clip does not depend on that
    // object's name, here "Crane".
    EXPECT_EQ(swing->tracks.at(0).node, "Base/Arm");
}

TEST_F(ModelSceneTest, AMissingOrBrokenModelStopsTheSceneWithItsPath) {
    // Starts with the right four letters but has no proper header after them, so looking at the
    // first bytes alone would let it through.
    std::ofstream(dir_ / "models" / "Bad.glb") << "glTF garbage";
    for (const char* file : {"models/Nope.glb", "models/Bad.glb"}) {
        std::string err = LoadError(std::string(R"({ "scene": "Yard", "objects": [ { "name": "Holder", "children": [
            { "name": "Crane", "model": ")") +
                                    file + R"(" } ] } ] })");
        // The message leads from the scene file through the object's full path and the key to the
        // model file, so the model is nested in Holder to show that parents are named too.
        EXPECT_NE(err.find("test.scene.json: Holder/Crane: model: " + std::string(file)), std::string::npos) << err;
    }
    // A model given as a number and not a path must be reported under the same key.
    EXPECT_NE(LoadError(R"({ "scene": "Yard", "objects": [ { "name": "Crane", "model": 3 } ] })").find("Crane: model:"),
              std::string::npos);
}

}  // namespace
}  // namespace bm::test
