// Material assets, inline materials, shared materials versus per-object instances, and the errors
// a scene gets for a bad material.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../../support/HeadlessTest.h"
#include "platform/core/Codecs.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace bm::test {
namespace {

namespace fs = std::filesystem;

// A content folder of its own with two material assets and a damaged one.
class MaterialTest : public HeadlessTest {
protected:
    // The files are written before the content root points at them. The cache is cleared last, so
    // a material of the same name loaded by an earlier test can't stand in for the one in this
    // folder.
    void SetUp() override {
        HeadlessTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folders. Tests within one process reuse the name, so TearDown has to remove the folder.
        root_ = fs::temp_directory_path() / ("bm_materials_" + std::to_string(::getpid()));
        fs::create_directories(root_ / "materials");
        Write("Asphalt.json", R"({ "color": [0.2, 0.2, 0.2, 1] })");
        Write("Track.json", R"({ "color": [1, 1, 1, 1], "textureOffset": [0.5, 0], "textureScale": [2, 1] })");
        // Cut off on purpose, so that it fails to parse. Odd.json below parses well but holds a
        // key that materials don't know.
        Write("Broken.json", R"({ "color": [1, 1 )");
        Write("Odd.json", R"({ "colour": [1, 1, 1, 1] })");
        SceneManager::Get().SetContentRoot(root_.string());
        Material::ClearCache();
    }
    // Drops the cached test materials and points the root back at the real content before the
    // folder is deleted, so nothing is left looking for files in it.
    void TearDown() override {
        Material::ClearCache();
        SceneManager::Get().SetContentRoot(std::string(BM_SOURCE_DIR) + "/content");
        fs::remove_all(root_);
        HeadlessTest::TearDown();
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before anything reads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(root_ / "materials" / name) << text; }

    // The text is pasted in as a raw JSON value, not as a string. Callers pass a whole list, or
    // something that is not a list to provoke an error.
    static std::string SceneWith(const std::string& materials) {
        return R"({ "scene": "M", "objects": [ { "name": "Road", "components": [
                     { "type": "MeshRenderer", "materials": )" +
               materials + " } ] } ] }";
    }
    MeshRenderer* Renderer(const std::string& path) { return Find(path)->Find<MeshRenderer>(); }

    fs::path root_;
};

TEST_F(MaterialTest, AnAssetIsSharedAndMaterialGivesEachRendererItsOwnCopy) {
    // A names its asset with a bare string and B with an object holding "asset". Both spellings
    // must lead to the same material.
    LoadScene(R"({ "scene": "M", "objects": [
        { "name": "A", "components": [ { "type": "MeshRenderer", "materials": [ "Asphalt", "Track" ] } ] },
        { "name": "B", "components": [ { "type": "MeshRenderer", "materials": [ { "asset": "Asphalt" } ] } ] } ] })");
    MeshRenderer* a = Renderer("A");
    MeshRenderer* b = Renderer("B");
    // Compares the pointers, not the contents: both renderers must hold the very same object.
    ASSERT_EQ(a->sharedMaterial(), b->sharedMaterial());
    // Kept before material() replaces the slot, so the asset can still be compared and later put
    // back.
    const MaterialPtr shared = a->sharedMaterial();

    MaterialPtr own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->material(), own) << "the copy is made once";
    EXPECT_EQ(own->name(), "Asphalt (Instance)");
    // Painting the copy red must leave the asset at 0.2 grey, and with it renderer B, which still
    // uses the asset.
    own->SetColor({1, 0, 0, 1});
    EXPECT_EQ(shared->color, (Color{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_EQ(b->sharedMaterial()->color, (Color{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_EQ(a->materials[1]->name(), "Track") << "only the first slot is copied";

    // Setting a shared material puts the asset itself back; the next material() copies it again.
    a->SetSharedMaterial(shared);
    EXPECT_EQ(a->sharedMaterial(), shared);
    EXPECT_NE(a->material(), shared);
}

TEST_F(MaterialTest, ACopiedObjectMakesItsOwnInstanceInsteadOfSharingTheOriginals) {
    LoadScene(SceneWith(R"([ "Asphalt" ])"));
    MeshRenderer* original = Renderer("Road");
    // Makes the original's slot hold an instance before cloning. From here on sharedMaterial()
    // returns that instance, as it gives whatever the slot holds.
    MaterialPtr first = original->material();
    GameObject* copy = World::Get().Clone(Find("Road"));
    MeshRenderer* r = copy->Find<MeshRenderer>();
    EXPECT_EQ(r->sharedMaterial(), first) << "the copy starts with the same slots";
    // The slot already holds an instance, but one made for another renderer. Being an instance is
    // thus not enough to skip the copy; it has to be this renderer's own.
    MaterialPtr second = r->material();
    EXPECT_NE(second, first);
    second->SetColor({0, 0, 1, 1});
    EXPECT_NE(first->color, second->color);
}

TEST_F(MaterialTest, TextureOffsetScrollsTheMainTexture) {
    LoadScene(SceneWith(R"([ "Track" ])"));
    // Working on the instance keeps the scroll away from the asset. The copy starts with the
    // asset's offset and scale, as the next two checks show.
    MaterialPtr m = Renderer("Road")->material();
    EXPECT_EQ(m->GetTextureOffset("_MainTex"), (Vector2{0.5f, 0}));
    EXPECT_EQ(m->textureScale, (Vector2{2, 1}));
    // 3.25 is more than three whole widths of the texture, yet it is stored as given and not
    // wrapped to 0.25.
    m->SetTextureOffset("_MainTex", {3.25f, 0});
    EXPECT_EQ(m->textureOffset, (Vector2{3.25f, 0}));
    EXPECT_EQ(Material::Load("Track")->textureOffset, (Vector2{0.5f, 0})) << "the asset keeps its offset";
}

TEST_F(MaterialTest, InlineMaterialsReadEveryKey) {
    LoadScene(SceneWith(R"([ { "color": [0, 1, 0], "textureOffset": [0.25, 0.5] }, null,
                             { "plainColor": [0.4, 0.6, 0.3, 1], "textureNearest": true } ])"));
    MeshRenderer* r = Renderer("Road");
    // The null entry keeps its place, so three entries give three slots and later ones don't move
    // up. ASSERT stops the test before the indexing below could run past the end.
    ASSERT_EQ(r->materials.size(), 3u);
    EXPECT_EQ(r->materials[0]->color, (Color{0, 1, 0, 1})) << "alpha defaults to 1";
    EXPECT_EQ(r->materials[0]->textureOffset, (Vector2{0.25f, 0.5f}));
    EXPECT_FALSE(r->materials[0]->textureNearest) << "filtered unless asked";
    EXPECT_EQ(r->materials[1], nullptr);
    EXPECT_EQ(r->materials[2]->plainColor, (Color{0.4f, 0.6f, 0.3f, 1}));
    EXPECT_TRUE(r->materials[2]->textureNearest);
    EXPECT_EQ(r->materials[2]->ToJson()["textureNearest"], true) << "the dump keeps it";
    EXPECT_TRUE(r->materials[2]->Clone()->textureNearest) << "an instance keeps it";
}

TEST_F(MaterialTest, TheDumpNamesSharedAssetsAndSpellsOutInstances) {
    LoadScene(SceneWith(R"([ "Asphalt", "Track" ])"));
    MeshRenderer* r = Renderer("Road");
    // Only slot 0 becomes an instance; slot 1 still holds the Track asset, so the dump has one of
    // each kind to write.
    r->material()->SetColor({1, 0, 0, 1});
    Json j = Codec<std::vector<MaterialPtr>>::Write(r->materials);
    EXPECT_EQ(j[1], "Track");
    // Has to hold before going on, because the checks below read keys that only an object has. An
    // instance can't be written as a bare name, since its changed colour would be lost.
    ASSERT_TRUE(j[0].is_object());
    EXPECT_EQ(j[0]["name"], "Asphalt (Instance)");
    EXPECT_EQ(j[0]["color"], Json::parse("[1.0, 0.0, 0.0, 1.0]"));
}

TEST_F(MaterialTest, ABadMaterialStopsTheSceneWithAMessageNamingIt) {
    // The rows go from faults in asset files, through faults in inline values, to entries and
    // lists of the wrong kind. mustSay is a fragment of the message, so the wording around it may
    // change freely.
    struct Case {
        const char* materials;
        const char* mustSay;
    } cases[] = {
        {R"([ "Missing" ])", "material \"Missing\" not found"},
        {R"([ "Broken" ])", "Broken.json: bad JSON"},
        {R"([ "Odd" ])", "unknown material key \"colour\""},
        {R"([ { "color": "red" } ])", "color: expected an array"},
        {R"([ { "textureNearest": "yes" } ])", "textureNearest: "},
        {R"([ { "texture": "NoSuchPicture" } ])", "texture \"NoSuchPicture\" not found"},
        {R"([ 12 ])", "a material must be an object or an asset name"},
        {R"("Asphalt")", "expected an array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.materials);
        std::string err = LoadError(SceneWith(c.materials));
        // The message must lead from the object to the field to the reason. For "Odd" that means
        // it contains Road, materials and the unknown key "colour", although the fault lies in a
        // separate file.
        EXPECT_NE(err.find("Road"), std::string::npos) << err;
        EXPECT_NE(err.find("materials"), std::string::npos) << err;
        EXPECT_NE(err.find(c.mustSay), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace bm::test
