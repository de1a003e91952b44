// Screenshot checks: small scenes drawn offscreen, saved as PNG files in the build folder and
// checked for what must be seen. No pixel-exact references, so another Mesa version still passes.
// The same hidden window also takes the device events a test pushes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "../../support/HeadlessTest.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/device/Settings.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/GameWindow.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Particles.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Texture.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UILayout.h"

namespace bm::test {
namespace {

constexpr int kW = 320, kH = 180;

struct Rgb {
    float r, g, b;
    float Luma() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    Rgb At(int x, int y) const {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    // Mean over a box of pixels [x0, x1) x [y0, y1).
    Rgb Mean(int x0, int y0, int x1, int y1) const {
        Rgb s{0, 0, 0};
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Rgb c = At(x, y);
                s.r += c.r, s.g += c.g, s.b += c.b, ++n;
            }
        return n ? Rgb{s.r / n, s.g / n, s.b / n} : s;
    }
};

// One hidden window (offscreen driver when there is no display) for the whole test program.
class RenderTest : public HeadlessTest {
protected:
    // One window for the process; the drawing of each test's fresh context attaches to its GL
    // context and lets go of it when the test ends.
    static void OpenWindow() {
        if (window_) {
            std::string err;
            if (!RenderSystem::Get().Attach(&err)) skip_ = "no OpenGL context: " + err;
            RenderSystem::Get().SetFramebufferSize(window_->drawableWidth(), window_->drawableHeight());
            return;
        }
        if (!skip_.empty()) return;
        if (!GameWindow::DisplayAvailable()) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowSettings s;
        s.width = kW;
        s.height = kH;
        s.hidden = true;
        s.vsync = false;
        std::string err;
        window_ = GameWindow::Open(s, &err).release();
        if (!window_) skip_ = "no OpenGL context: " + err;
    }

    void SetUp() override {
        HeadlessTest::SetUp();
        OpenWindow();
        if (!window_ || !skip_.empty()) GTEST_SKIP() << skip_;
        Screen::SetSize(kW, kH);
    }
    void TearDown() override {
        if (window_) RenderSystem::Get().Detach();
        Screen::SetSize(1280, 720);
        HeadlessTest::TearDown();
    }

    // Runs a frame (so Started and LateFrame hooks have run) and draws it; saves NAME.png.
    Picture Shoot(const std::string& name) {
        Step();
        Picture p;
        p.w = kW;
        p.h = kH;
        EXPECT_TRUE(RenderSystem::Get().RenderToImage(kW, kH, p.px));
        namespace fs = std::filesystem;
        fs::path dir = fs::path(BM_BINARY).parent_path() / "screenshots";
        fs::create_directories(dir);
        std::string err;
        EXPECT_TRUE(Screenshot::SavePng((dir / (name + ".png")).string(), kW, kH, p.px, &err)) << err;
        return p;
    }

    static inline GameWindow* window_ = nullptr;
    static inline std::string skip_;
};

// Camera 6 m behind the origin looking along +z; the sky is a plain blue.
constexpr const char* kStage = R"(
    { "name": "Camera", "position": [0, 0, -6], "components": [ { "type": "Camera", "fieldOfView": 40 } ] },
    { "name": "Settings", "components": [ { "type": "Atmosphere", "skyColor": [0.1, 0.1, 0.4, 1],
                                            "ambientColor": [0.1, 0.1, 0.1, 1] } ] })";

std::string Scene(const std::string& objects) {
    return std::string(R"({ "scene": "Shot", "objects": [)") + kStage + "," + objects + "] }";
}

TEST_F(RenderTest, AnObjectIsBrighterOnTheSideFacingTheLight) {
    // The sun shines along -x (from the right of the picture) onto a white sphere.
    LoadScene(Scene(R"(
        { "name": "Sun", "euler": [0, -90, 0], "components": [ { "type": "Light", "kind": "directional" } ] },
        { "name": "Ball", "components": [ { "type": "MeshRenderer", "shape": "sphere", "size": [2, 2, 2] } ] })"));
    Picture p = Shoot("lit_sphere");
    // The sphere is about 88 px across in the middle of the picture.
    Rgb right = p.Mean(kW / 2 + 15, kH / 2 - 10, kW / 2 + 35, kH / 2 + 10);
    Rgb left = p.Mean(kW / 2 - 35, kH / 2 - 10, kW / 2 - 15, kH / 2 + 10);
    EXPECT_GT(right.Luma(), 0.6f);
    EXPECT_LT(left.Luma(), 0.25f);
    // Far outside the sphere is sky.
    Rgb sky = p.At(5, 5);
    EXPECT_NEAR(sky.b, 0.4f, 0.02f);
    EXPECT_NEAR(sky.r, 0.1f, 0.02f);
}

TEST_F(RenderTest, TheDirectionalLightCastsAShadowOnTheGround) {
    // Sun straight down; a slab hangs over the ground's middle. The camera looks down at 45°.
    LoadScene(R"({ "scene": "Shadow", "objects": [
        { "name": "Camera", "position": [0, 8, -8], "euler": [45, 0, 0], "components": [ { "type": "Camera" } ] },
        { "name": "Sun", "euler": [90, 0, 0], "components": [ { "type": "Light" } ] },
        { "name": "Ground", "components": [ { "type": "MeshRenderer", "shape": "plane", "size": [20, 1, 20] } ] },
        { "name": "Slab", "position": [0, 2, 0], "components": [
            { "type": "MeshRenderer", "shape": "box", "size": [2, 0.2, 2] } ] } ] })");
    Step();
    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    Vector3 under = cam->WorldToScreenPoint({0, 0, 0});
    Vector3 open = cam->WorldToScreenPoint({4, 0, 0});
    Picture p = Shoot("shadow");
    Rgb shaded = p.Mean(int(under.x) - 2, int(under.y) - 2, int(under.x) + 3, int(under.y) + 3);
    Rgb sunlit = p.Mean(int(open.x) - 2, int(open.y) - 2, int(open.x) + 3, int(open.y) + 3);
    EXPECT_GT(sunlit.Luma(), 0.8f);
    EXPECT_LT(shaded.Luma(), sunlit.Luma() * 0.7f);
}

TEST_F(RenderTest, GroundBeyondTheShadowMapStaysInTheSun) {
    // A low sun from behind the camera's left and a long ground: the far ground lies beside the
    // shadow map (which covers the stretch just ahead) and far beyond its depth range, and must
    // not darken; the post's shadow, falling to the right behind it, still shows.
    LoadScene(R"({ "scene": "FarGround", "objects": [
        { "name": "Camera", "position": [0, 3, 0], "euler": [8, 0, 0], "components": [ { "type": "Camera", "far": 800 } ] },
        { "name": "Sun", "euler": [30, 45, 0], "components": [ { "type": "Light" } ] },
        { "name": "Ground", "components": [ { "type": "MeshRenderer", "shape": "plane", "size": [1200, 1, 1200] } ] },
        { "name": "Post", "position": [0, 1, 12], "components": [
            { "type": "MeshRenderer", "shape": "box", "size": [1, 2, 1] } ] } ] })");
    RenderSystem::Get().SetShadowDistance(20);
    Step();
    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    Picture p = Shoot("far_ground");
    RenderSystem::Get().SetShadowDistance(60);
    auto luma = [&](Vector3 world) {
        Vector3 at = cam->WorldToScreenPoint(world);
        return p.Mean(int(at.x) - 1, int(at.y) - 1, int(at.x) + 2, int(at.y) + 2).Luma();
    };
    const float near = luma({4, 0, 8});
    EXPECT_GT(near, 0.5f);
    for (float z : {40.0f, 150.0f, 400.0f}) EXPECT_NEAR(luma({4, 0, z}), near, 0.1f) << "ground at z=" << z;
    EXPECT_LT(luma({1.5f, 0, 13.5f}), near * 0.7f) << "the post's shadow";
}

// A tall thin post in the sun, 45 degrees up and shining along +x, seen from above and behind.
constexpr const char* kLongShadow = R"({ "scene": "LongShadow", "objects": [
    { "name": "Camera", "position": [0, 10, -10], "euler": [45, 0, 0], "components": [ { "type": "Camera" } ] },
    { "name": "Sun", "euler": [45, 90, 0], "components": [ { "type": "Light" } ] },
    { "name": "Ground", "components": [ { "type": "MeshRenderer", "shape": "plane", "size": [40, 1, 40] } ] },
    { "name": "Post", "position": [-4, 3, 0], "components": [
        { "type": "MeshRenderer", "shape": "box", "size": [0.6, 6, 0.6] } ] } ] })";

TEST_F(RenderTest, ALongShadowIsWholeAndTheGroundRoundItUnbroken) {
    // Shadows are looked up only where casters can throw them: this checks that the whole of a
    // long shadow, falling far across the picture, is inside that part, and that the ground
    // drawn in pieces round it has no gaps or seams.
    LoadScene(kLongShadow);
    Step();
    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    Picture p = Shoot("long_shadow");
    auto luma = [&](Vector3 world) {
        Vector3 at = cam->WorldToScreenPoint(world);
        return p.Mean(int(at.x) - 1, int(at.y) - 1, int(at.x) + 2, int(at.y) + 2).Luma();
    };
    const float sunlit = luma({0, 0, 3});
    EXPECT_GT(sunlit, 0.8f);
    // The 6 m post's shadow runs 6 m along +x from its foot.
    for (float x : {-3.0f, -1.0f, 1.0f, 1.6f}) EXPECT_LT(luma({x, 0, 0}), sunlit * 0.7f) << "shadow at x=" << x;
    EXPECT_NEAR(luma({3.0f, 0, 0}), sunlit, 0.05f) << "past the shadow's end";
    // Rows of ground in front of the post and beyond the shadow (the post itself hides some
    // ground behind it on the left).
    for (float z : {-3.0f, -1.2f})
        for (float x = -9; x <= 9; x += 0.5f)
            EXPECT_NEAR(luma({x, 0, z}), sunlit, 0.05f) << "ground at " << x << ", " << z;
    for (float x = -2; x <= 9; x += 0.5f) EXPECT_NEAR(luma({x, 0, 4}), sunlit, 0.05f) << "ground at " << x << ", 4";
}

TEST_F(RenderTest, AShadowMovesWithItsCaster) {
    // Only the part of the shadow map round the casters is redrawn each frame. The post moves
    // 1.5 m towards the camera: its old shadow lies where the new one may reach on the screen,
    // but away from it in the shadow map, and must be gone.
    LoadScene(kLongShadow);
    Step();
    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    auto luma = [&](const Picture& p, Vector3 world) {
        Vector3 at = cam->WorldToScreenPoint(world);
        return p.Mean(int(at.x) - 1, int(at.y) - 1, int(at.x) + 2, int(at.y) + 2).Luma();
    };
    Picture before = Shoot("moving_shadow_before");
    World::Get().FindPath("Post")->transform()->SetPosition({-4, 3, -1.5f});
    Picture after = Shoot("moving_shadow_after");
    const float sunlit = luma(after, {0, 0, 3});
    EXPECT_LT(luma(before, {0, 0, 0}), sunlit * 0.7f);
    EXPECT_GT(luma(after, {0, 0, 0}), sunlit * 0.9f) << "the old shadow is gone";
    EXPECT_LT(luma(after, {0, 0, -1.5f}), sunlit * 0.7f) << "the new one shows";
}

TEST_F(RenderTest, ShadowEdgesFadeOverAFewPixelsWithTheSoftFilterAndStepWithoutIt) {
    // Sun straight down; a slab over x < 0 throws a shadow whose edge runs along z at x = 0, and
    // a second one, over z > 0.9 on the right, an edge running along x. The camera, low and
    // close, sees the edges so near that one shadow texel (7 cm) spans several pixels. Across
    // each edge the ground goes from shadow to sun; both directions must blend the same way.
    LoadScene(R"({ "scene": "SoftEdge", "objects": [
        { "name": "Camera", "position": [0.3, 1.2, -0.2], "euler": [60, 0, 0], "components": [ { "type": "Camera" } ] },
        { "name": "Settings", "components": [ { "type": "Atmosphere", "ambientColor": [0.1, 0.1, 0.1, 1] } ] },
        { "name": "Sun", "euler": [90, 0, 0], "components": [ { "type": "Light" } ] },
        { "name": "Ground", "components": [ { "type": "MeshRenderer", "shape": "plane", "size": [20, 1, 20] } ] },
        { "name": "Slab", "position": [-1.5, 2, 0.5], "components": [
            { "type": "MeshRenderer", "shape": "box", "size": [3, 0.1, 3] } ] },
        { "name": "Slab2", "position": [1.85, 2, 2.4], "components": [
            { "type": "MeshRenderer", "shape": "box", "size": [3, 0.1, 3] } ] } ] })");
    Step();
    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    const nlohmann::json saved = Settings::All();
    // Lumas of the pixels along the ground from `shade` (0.4 m inside a shadow) to `sun` (0.4 m
    // out), each pixel once.
    auto line = [&](const Picture& p, Vector3 shade, Vector3 sun) {
        std::vector<float> row;
        int lastX = -1, lastY = -1;
        for (int i = 0; i <= 400; ++i) {
            const Vector3 at = cam->WorldToScreenPoint(shade + (sun - shade) * (i / 400.0f));
            if (int(at.x) == lastX && int(at.y) == lastY) continue;
            lastX = int(at.x), lastY = int(at.y);
            row.push_back(p.At(lastX, lastY).Luma());
        }
        return row;
    };
    auto shoot = [&](const char* filter) {
        nlohmann::json all = saved.is_object() ? saved : nlohmann::json::object();
        all["render"]["shadowFilter"] = filter;
        Settings::Set(all);
        Picture p = Shoot(std::string("shadow_edge_") + filter);
        return std::vector<std::vector<float>>{line(p, {-0.4f, 0, 0.5f}, {0.4f, 0, 0.5f}),
                                               line(p, {0.6f, 0, 1.3f}, {0.6f, 0, 0.5f})};
    };
    const auto soft = shoot("pcf"), hard = shoot("hard");
    Settings::Set(saved);
    // Pixels between shadow and sun, well clear of both (a quarter of the step from each).
    auto between = [](const std::vector<float>& row) {
        const float lo = row.front(), hi = row.back(), slack = 0.25f * (hi - lo);
        int n = 0;
        for (float l : row) n += l > lo + slack && l < hi - slack;
        return n;
    };
    for (int edge = 0; edge < 2; ++edge) {
        SCOPED_TRACE(edge == 0 ? "edge along z" : "edge along x");
        ASSERT_GT(soft[edge].size(), 8u);
        for (const auto* row : {&soft[edge], &hard[edge]}) {
            EXPECT_LT(row->front(), 0.3f) << "inside the shadow";
            EXPECT_GT(row->back(), 0.8f) << "in the sun";
        }
        EXPECT_GE(between(soft[edge]), 2) << "the soft edge fades over more than a pixel";
        EXPECT_EQ(between(hard[edge]), 0) << "the hard edge steps from shadow to sun";
        // And the fade only ever brightens towards the sun.
        for (size_t i = 1; i < soft[edge].size(); ++i)
            EXPECT_GE(soft[edge][i], soft[edge][i - 1] - 0.02f) << "pixel " << i;
    }
}

TEST_F(RenderTest, TheSkyGradientRunsFromTheHorizonColourUpToTheZenithColour) {
    // A camera looking level at the horizon with nothing in view, then one looking straight up.
    const char* scene = R"({ "scene": "Sky", "objects": [
        { "name": "Camera", "euler": [%d, 0, 0], "components": [ { "type": "Camera" } ] },
        { "name": "Settings", "components": [ { "type": "Atmosphere", "skyGradient": true,
            "skyColor": [1, 0, 0, 1], "skyHorizonColor": [0.9, 0.9, 0.9, 1], "skyZenithColor": [0.1, 0.2, 0.8, 1] } ] },
        { "name": "Box", "position": [0, -1, 4], "components": [ { "type": "MeshRenderer", "shape": "box" } ] } ] })";
    char level[1024], up[1024];
    std::snprintf(level, sizeof level, scene, 0);
    std::snprintf(up, sizeof up, scene, -90);
    LoadScene(level);
    Picture p = Shoot("sky_level");
    const Rgb middle = p.At(kW / 2, kH / 2 - 2), top = p.At(kW / 2, 2);
    EXPECT_NEAR(middle.r, 0.9f, 0.05f) << "the horizon's colour at eye level";
    EXPECT_LT(top.r, middle.r - 0.1f) << "deeper towards the zenith";
    EXPECT_GT(top.b, top.r);
    EXPECT_LT(p.At(kW / 2, kH - 30).Luma(), 0.6f) << "the box in front is drawn over the sky";
    LoadScene(up);
    p = Shoot("sky_up");
    const Rgb zenith = p.At(kW / 2, kH / 2);
    EXPECT_NEAR(zenith.r, 0.1f, 0.05f);
    EXPECT_NEAR(zenith.b, 0.8f, 0.05f);
    // The plain sky colour is not used at all under the gradient.
    for (const Rgb& c : {middle, top, zenith}) EXPECT_LT(c.r - c.b, 0.2f);
}

TEST_F(RenderTest, AGamepadsAccelerometerTiltsLikeAPhone) {
    // The window turns a pad's accelerometer reading (what the pad feels, m/s²) into the tilt
    // the "Tilt" steering mode reads (gravity's pull in g): a pad rolled 30 degrees to the right
    // feels the push of the ground up and to its left.
    Input::SetTilt({});
    SDL_Event e{};
    e.type = SDL_CONTROLLERSENSORUPDATE;
    e.csensor.sensor = SDL_SENSOR_ACCEL;
    e.csensor.data[0] = -0.5f * SDL_STANDARD_GRAVITY;
    e.csensor.data[1] = 0.866f * SDL_STANDARD_GRAVITY;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    e.csensor.sensor = SDL_SENSOR_GYRO;  // turning rates are not a tilt
    e.csensor.data[0] = 5;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    window_->PumpEvents();
    EXPECT_NEAR(Input::Tilt().x, 0.5f, 1e-4f);
    EXPECT_NEAR(Input::Tilt().y, -0.866f, 1e-4f);
    EXPECT_NEAR(Input::Tilt().z, 0.0f, 1e-4f);
    Input::SetTilt({});
}

TEST_F(RenderTest, MaterialColoursAndInstancesShowPerObject) {
    // Two boxes share one inline material; one of them takes its own instance and turns green.
    LoadScene(Scene(R"(
        { "name": "Sun", "euler": [0, 0, 0], "components": [ { "type": "Light", "shadows": false } ] },
        { "name": "A", "position": [-1.2, 0, 0], "components": [
            { "type": "MeshRenderer", "materials": [ { "color": [1, 0, 0, 1] } ] } ] },
        { "name": "B", "position": [1.2, 0, 0], "components": [
            { "type": "MeshRenderer", "materials": [ { "color": [1, 0, 0, 1] } ] } ] })"));
    Find("B")->Find<MeshRenderer>()->material()->SetColor({0, 1, 0, 1});
    Camera* cam = Camera::Main();
    Vector3 a = cam->WorldToScreenPoint({-1.2f, 0, -0.5f});
    Vector3 b = cam->WorldToScreenPoint({1.2f, 0, -0.5f});
    Picture p = Shoot("materials");
    Rgb ca = p.At(int(a.x), int(a.y)), cb = p.At(int(b.x), int(b.y));
    EXPECT_GT(ca.r, 0.8f);
    EXPECT_LT(ca.g, 0.2f);
    EXPECT_GT(cb.g, 0.8f);
    EXPECT_LT(cb.r, 0.2f);
}

TEST_F(RenderTest, ParticlePiecesAreDrawn) {
    LoadScene(Scene(R"(
        { "name": "Sun", "components": [ { "type": "Light", "shadows": false } ] },
        { "name": "Spill", "position": [0, -1, 0], "components": [
            { "type": "Particles", "burstCount": 40, "color": [1, 1, 0, 1], "size": 0.3, "speed": 2 } ] })"));
    Picture before = Shoot("particles_none");
    Find("Spill")->Find<Particles>()->Play();
    Picture after = Shoot("particles_burst");
    auto yellow = [](const Picture& p) {
        int n = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                Rgb c = p.At(x, y);
                n += c.r > 0.6f && c.g > 0.6f && c.b < 0.3f;
            }
        return n;
    };
    EXPECT_EQ(yellow(before), 0);
    EXPECT_GT(yellow(after), 50);
}

// A 4x1 texture: two red texels, then two blue ones.
void ProvideStripes() {
    std::vector<uint8_t> px = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    Texture::Provide("test-stripes", Texture::FromPixels(4, 1, std::move(px)));
}

TEST_F(RenderTest, TexturesShowOnShapesAndScrollWithTheirOffset) {
    ProvideStripes();
    // A 2 m quad facing the camera, lit from the camera's side.
    LoadScene(Scene(R"(
        { "name": "Sun", "components": [ { "type": "Light", "shadows": false } ] },
        { "name": "Belt", "components": [ { "type": "MeshRenderer", "shape": "quad", "size": [2, 2, 1],
            "materials": [ { "texture": "test-stripes" } ] } ] })"));
    Camera* cam = Camera::Main();
    Vector3 left = cam->WorldToScreenPoint({-0.5f, 0, 0}), right = cam->WorldToScreenPoint({0.5f, 0, 0});
    auto redLeftBlueRight = [&](const Picture& p) {
        Rgb l = p.At(int(left.x), int(left.y)), r = p.At(int(right.x), int(right.y));
        return l.r > 0.8f && l.b < 0.2f && r.b > 0.8f && r.r < 0.2f;
    };
    auto blueLeftRedRight = [&](const Picture& p) {
        Rgb l = p.At(int(left.x), int(left.y)), r = p.At(int(right.x), int(right.y));
        return l.b > 0.8f && l.r < 0.2f && r.r > 0.8f && r.b < 0.2f;
    };
    EXPECT_TRUE(redLeftBlueRight(Shoot("texture")));
    // Half a texture along u: the stripes trade places, as a track's belt scrolls.
    Find("Belt")->Find<MeshRenderer>()->material()->SetTextureOffset("_MainTex", {0.5f, 0});
    EXPECT_TRUE(blueLeftRedRight(Shoot("texture_scrolled")));
    Texture::ClearCache();
}

// With ground textures left out by the settings, a material with a plain colour draws that colour
// instead of its texture; one without keeps its texture either way.
TEST_F(RenderTest, GroundTexturesGiveWayToTheirPlainColourWhenTheSettingsLeaveThemOut) {
    ProvideStripes();
    LoadScene(Scene(R"(
        { "name": "Sun", "components": [ { "type": "Light", "shadows": false } ] },
        { "name": "Lawn", "position": [-0.6, 0, 0], "components": [ { "type": "MeshRenderer", "shape": "quad",
            "materials": [ { "texture": "test-stripes", "plainColor": [0, 1, 0, 1] } ] } ] },
        { "name": "Belt", "position": [0.6, 0, 0], "components": [ { "type": "MeshRenderer", "shape": "quad",
            "materials": [ { "texture": "test-stripes" } ] } ] })"));
    Camera* cam = Camera::Main();
    // The left quarter of each quad, where the stripes are red.
    const Vector3 lawn = cam->WorldToScreenPoint({-0.85f, 0, 0}), belt = cam->WorldToScreenPoint({0.35f, 0, 0});
    const nlohmann::json saved = Settings::All();
    for (bool textures : {true, false}) {
        SCOPED_TRACE(textures);
        nlohmann::json all = saved.is_object() ? saved : nlohmann::json::object();
        all["render"]["groundTextures"] = textures;
        Settings::Set(all);
        Picture p = Shoot(textures ? "ground_textured" : "ground_plain");
        const Rgb l = p.At(int(lawn.x), int(lawn.y)), b = p.At(int(belt.x), int(belt.y));
        EXPECT_GT(b.r, 0.6f) << "the texture without a plain colour stays";
        if (textures)
            EXPECT_TRUE(l.r > 0.6f && l.g < 0.3f) << "textured: red stripe";
        else
            EXPECT_TRUE(l.g > 0.6f && l.r < 0.3f) << "plain: green";
    }
    Settings::Set(saved);
    Texture::ClearCache();
}

// A material reading its texture unfiltered shows each texel as a block with hard edges; another
// material on the same texture, drawn in the same frame, keeps its filtering.
TEST_F(RenderTest, ANearestMaterialShowsTexelsUnfilteredAndLeavesOthersFiltered) {
    ProvideStripes();
    LoadScene(Scene(R"(
        { "name": "Sun", "components": [ { "type": "Light", "shadows": false } ] },
        { "name": "Nearest", "position": [-0.6, 0, 0], "components": [ { "type": "MeshRenderer", "shape": "quad",
            "materials": [ { "texture": "test-stripes", "textureNearest": true } ] } ] },
        { "name": "Smooth", "position": [0.6, 0, 0], "components": [ { "type": "MeshRenderer", "shape": "quad",
            "materials": [ { "texture": "test-stripes" } ] } ] })"));
    Camera* cam = Camera::Main();
    Picture p = Shoot("texture_nearest");
    // Pixels blending the red and the blue texel, along a row through the middle of each quad
    // (the stripes repeat, so each row crosses red to blue and blue to red).
    auto blended = [&](float centre) {
        const Vector3 from = cam->WorldToScreenPoint({centre - 0.45f, 0, 0}),
                      to = cam->WorldToScreenPoint({centre + 0.45f, 0, 0});
        int n = 0;
        for (int x = int(from.x); x <= int(to.x); ++x) {
            const Rgb c = p.At(x, int(from.y));
            n += c.r > 0.25f && c.r < 0.75f && c.b > 0.25f && c.b < 0.75f;
        }
        return n;
    };
    EXPECT_EQ(blended(-0.6f), 0) << "nearest: red and blue meet without a blend";
    EXPECT_GE(blended(0.6f), 4) << "filtered: the texels blend across their boundary";
    Texture::ClearCache();
}

// ---- UI on top of the scene ----

std::string UiScene(const std::string& children) {
    return Scene(R"({ "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [)" + children + "] }");
}

TEST_F(RenderTest, FillBarsShowTheirFill) {
    // A 640x80 green bar (canvas units: 160x20 px in the picture) filled to a quarter, and a
    // square radial pie filled to a quarter: the upper right quadrant only.
    LoadScene(UiScene(R"(
        { "name": "Bar", "position": [0, 200, 0], "components": [
            { "type": "UIRect", "size": [640, 80] }, { "type": "Image", "color": [0, 1, 0, 1], "fill": 0.25 } ] },
        { "name": "Pie", "position": [0, -100, 0], "components": [
            { "type": "UIRect", "size": [240, 240] },
            { "type": "Image", "color": [1, 1, 0, 1], "fill": 0.25, "fillMethod": "Radial" } ] })"));
    Picture p = Shoot("fill_bars");
    auto bar = *UILayout::ScreenRectOf(Find("Canvas/Bar"));
    const int y = int(bar.Center().y);
    for (float f : {0.05f, 0.15f, 0.22f}) {
        Rgb c = p.At(int(bar.x + bar.width * f), y);
        EXPECT_GT(c.g, 0.9f) << "filled part at " << f;
        EXPECT_LT(c.r, 0.1f);
    }
    for (float f : {0.28f, 0.5f, 0.95f})
        EXPECT_LT(p.At(int(bar.x + bar.width * f), y).g, 0.3f) << "empty part at " << f;

    auto pie = *UILayout::ScreenRectOf(Find("Canvas/Pie"));
    Vector2 c = pie.Center();
    const float q = pie.width * 0.25f;
    auto isYellow = [&](float dx, float dy) {
        Rgb v = p.At(int(c.x + dx), int(c.y + dy));
        return v.r > 0.9f && v.g > 0.9f;
    };
    EXPECT_TRUE(isYellow(q, -q));    // upper right
    EXPECT_FALSE(isYellow(q, q));    // lower right
    EXPECT_FALSE(isYellow(-q, q));   // lower left
    EXPECT_FALSE(isYellow(-q, -q));  // upper left
}

TEST_F(RenderTest, ImagesBlendByAlphaAndLaterCanvasesDrawOnTop) {
    LoadScene(Scene(R"(
        { "name": "Back", "components": [ { "type": "Canvas", "drawOrder": 5 } ], "children": [
            { "name": "Red", "components": [ { "type": "UIRect", "size": [400, 400] },
                                             { "type": "Image", "color": [1, 0, 0, 1] } ] } ] },
        { "name": "Front", "components": [ { "type": "Canvas", "drawOrder": 1 } ], "children": [
            { "name": "Veil", "position": [-300, 0, 0], "components": [ { "type": "UIRect", "size": [400, 400] },
                                             { "type": "Image", "color": [1, 1, 1, 0.5] } ] } ] })"));
    Picture p = Shoot("alpha_order");
    // The half-white veil sits on the sky at the left; the red square of the higher layer covers it
    // where they overlap.
    Rgb veil = p.At(kW / 2 - 300 / 4 - 20, kH / 2);
    EXPECT_NEAR(veil.r, 0.55f, 0.05f);
    EXPECT_NEAR(veil.b, 0.70f, 0.05f);
    Rgb overlap = p.At(120, kH / 2);  // inside both squares
    EXPECT_GT(overlap.r, 0.95f);
    EXPECT_LT(overlap.g, 0.05f);
}

TEST_F(RenderTest, UiImagesShowTheirTexture) {
    ProvideStripes();
    LoadScene(UiScene(R"(
        { "name": "Picture", "components": [ { "type": "UIRect", "size": [800, 400] },
            { "type": "Image", "texture": "test-stripes" } ] })"));
    Picture p = Shoot("ui_texture");
    auto r = *UILayout::ScreenRectOf(Find("Canvas/Picture"));
    Rgb l = p.At(int(r.x + r.width * 0.25f), int(r.Center().y));
    Rgb rr = p.At(int(r.x + r.width * 0.75f), int(r.Center().y));
    EXPECT_GT(l.r, 0.9f);
    EXPECT_LT(l.b, 0.1f);
    EXPECT_GT(rr.b, 0.9f);
    EXPECT_LT(rr.r, 0.1f);
    Texture::ClearCache();
}

TEST_F(RenderTest, TextPixelsAppearInsideTheTextRect) {
    LoadScene(UiScene(R"(
        { "name": "Label", "components": [ { "type": "UIRect", "size": [800, 200] },
            { "type": "Text", "text": "Level Complete", "fontSize": 96, "color": [1, 1, 1, 1] } ] },
        { "name": "Empty", "position": [0, 250, 0], "components": [ { "type": "UIRect", "size": [800, 100] },
            { "type": "Text", "text": "", "fontSize": 96 } ] })"));
    Picture p = Shoot("text");
    auto rect = *UILayout::ScreenRectOf(Find("Canvas/Label"));
    int inside = 0, outside = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            bool white = p.At(x, y).Luma() > 0.8f;
            if (!white) continue;
            (rect.Contains({float(x), float(y)}) ? inside : outside)++;
        }
    EXPECT_GT(inside, 150);
    EXPECT_EQ(outside, 0);
}

TEST_F(RenderTest, RoundedButtonsHaveSoftCornersShadowsAndGradients) {
    // A red rounded button with a shadow over a light grey background, and a white icon on a
    // black square; canvas units are a quarter of the picture's pixels.
    LoadScene(UiScene(R"(
        { "name": "Back", "components": [ { "type": "UIRect", "stretch": true, "size": [0, 0] },
            { "type": "Image", "color": [0.8, 0.8, 0.8, 1] } ] },
        { "name": "IconBack", "position": [0, 300, 0], "components": [ { "type": "UIRect", "size": [120, 120] },
            { "type": "Image", "color": [0, 0, 0, 1] } ] },
        { "name": "Btn", "components": [ { "type": "UIRect", "size": [800, 400] },
            { "type": "Image", "color": [1, 0, 0, 1], "cornerRadius": 120, "shadow": 60, "gradient": 0.2 },
            { "type": "Button" } ] },
        { "name": "Icon", "position": [0, 300, 0], "components": [ { "type": "UIRect", "size": [120, 120] },
            { "type": "Text", "icon": "pause", "fontSize": 100, "color": [1, 1, 1, 1] } ] })"));
    Picture p = Shoot("rounded_button");
    auto r = *UILayout::ScreenRectOf(Find("Canvas/Btn"));
    const Rgb sky = p.At(5, 5);
    // The corner pixel of the rectangle lies outside the rounded outline: the background (a
    // little shaded) shows there, grey, not red; the centre is the button's red.
    Rgb corner = p.At(int(r.x + 1), int(r.y + 1));
    EXPECT_NEAR(corner.r, corner.g, 0.05f);
    EXPECT_GT(corner.g, 0.5f);
    Rgb centre = p.At(int(r.Center().x), int(r.Center().y));
    EXPECT_GT(centre.r, 0.85f);
    EXPECT_LT(centre.g + centre.b, 0.1f);
    // The gradient: lighter near the top than near the bottom.
    Rgb top = p.At(int(r.Center().x), int(r.y + 4)), bottom = p.At(int(r.Center().x), int(r.y + r.height - 4));
    EXPECT_GT(top.r, bottom.r);
    // Below the button the shadow darkens the sky and fades out step by step, not at once.
    const int x = int(r.Center().x);
    std::vector<float> lumas;
    for (int y = int(r.y + r.height) + 1; y < int(r.y + r.height) + 20 && y < kH; ++y)
        lumas.push_back(p.At(x, y).Luma());
    ASSERT_GE(lumas.size(), 8u);
    EXPECT_LT(lumas.front(), sky.Luma() - 0.04f) << "shadow right under the edge";
    int between = 0;
    for (size_t i = 0; i < lumas.size(); ++i) {
        if (i) {
            EXPECT_GE(lumas[i] + 0.01f, lumas[i - 1]) << "lighter further away";
        }
        if (lumas[i] > lumas.front() + 0.01f && lumas[i] < sky.Luma() - 0.01f) ++between;
    }
    EXPECT_GE(between, 3) << "intermediate shades between shadow and sky";
    {
        // Switched off in the settings (for slow renderers), the shadows go and the rest stays.
        const nlohmann::json saved = Settings::All();
        nlohmann::json off = saved;
        off["ui"] = {{"shadows", false}};
        Settings::Set(off);
        Picture flat = Shoot("rounded_button_no_shadow");
        Settings::Set(saved);
        EXPECT_NEAR(flat.At(x, int(r.y + r.height) + 2).Luma(), sky.Luma(), 0.01f);
        EXPECT_GT(flat.At(int(r.Center().x), int(r.Center().y)).r, 0.85f);
    }
    // The icon font's glyph shows inside its rect.
    auto ir = *UILayout::ScreenRectOf(Find("Canvas/Icon"));
    int white = 0;
    for (int y = int(ir.y); y < int(ir.y + ir.height); ++y)
        for (int xx = int(ir.x); xx < int(ir.x + ir.width); ++xx) white += p.At(xx, y).Luma() > 0.9f;
    EXPECT_GT(white, 40);
}

TEST_F(RenderTest, APressedButtonIsDrawnSmallerForAMoment) {
    LoadScene(UiScene(R"(
        { "name": "Btn", "components": [ { "type": "UIRect", "size": [600, 300] },
            { "type": "Image", "color": [1, 1, 0, 1] }, { "type": "Button" } ] })"));
    auto r = *UILayout::ScreenRectOf(Find("Canvas/Btn"));
    // Yellow pixels along the middle row: the button's drawn width.
    auto width = [&](const Picture& p) {
        int n = 0;
        for (int x = 0; x < kW; ++x) {
            Rgb c = p.At(x, int(r.Center().y));
            n += c.r > 0.9f && c.g > 0.9f && c.b < 0.2f;
        }
        return n;
    };
    const int rest = width(Shoot("button_rest"));
    EXPECT_NEAR(rest, r.width, 2);
    Input::PointerDown(r.Center());
    Step(8);
    const int held = width(Shoot("button_pressed"));
    EXPECT_LT(held, rest - 4);
    Input::PointerUp(r.Center());
    RunFor(0.3);
    EXPECT_NEAR(width(Shoot("button_released")), rest, 1);
}

// The game's HUD on four window shapes: pause in the upper left corner, the timer in the upper
// right, the steering wheel in the lower left and the throttle in the lower right, each within a
// small margin of its corner and drawn there (its dark or coloured body over the 3D view).
TEST_F(RenderTest, TheHudHugsTheCornersOnEveryWindowShape) {
    ASSERT_TRUE(SceneManager::Get().LoadBuildOrder());
    std::string loadError;
    ASSERT_TRUE(SceneManager::Get().LoadSceneNow("Game", &loadError)) << loadError;
    Find("Canvas/HUD/TimerBG")->SetActive(true);
    Find("Canvas/Fade")->SetActive(false);
    struct Shape {
        int w, h;
    } shapes[] = {{320, 240}, {320, 180}, {390, 180}, {180, 390}};
    for (const Shape& s : shapes) {
        const std::string name = std::to_string(s.w) + "x" + std::to_string(s.h);
        SCOPED_TRACE(name);
        Screen::SetSize(s.w, s.h);
        Step();
        // The view with the HUD and without it, to tell the HUD's pixels from what lies behind.
        std::vector<uint8_t> px, behindPx;
        ASSERT_TRUE(RenderSystem::Get().RenderToImage(s.w, s.h, px));
        Find("Canvas/HUD")->SetActive(false);
        ASSERT_TRUE(RenderSystem::Get().RenderToImage(s.w, s.h, behindPx));
        Find("Canvas/HUD")->SetActive(true);
        Picture p{s.w, s.h, px}, behind{s.w, s.h, behindPx};
        std::string err;
        namespace fs = std::filesystem;
        fs::path dir = fs::path(BM_BINARY).parent_path() / "screenshots";
        fs::create_directories(dir);
        EXPECT_TRUE(Screenshot::SavePng((dir / ("hud_" + name + ".png")).string(), s.w, s.h, px, &err)) << err;
        const float margin = 0.12f * std::min(s.w, s.h);  // what the safe area and a gap may take
        struct Corner {
            const char* path;
            bool right, bottom;
        } corners[] = {{"Canvas/HUD/PauseButton", false, false},
                       {"Canvas/HUD/TimerBG", true, false},
                       {"Canvas/HUD/Steering/Wheel", false, true},
                       {"Canvas/HUD/Steering/Accelerate", true, true}};
        for (const Corner& c : corners) {
            SCOPED_TRACE(c.path);
            auto r = *UILayout::ScreenRectOf(Find(c.path));
            const float dx = c.right ? s.w - (r.x + r.width) : r.x;
            const float dy = c.bottom ? s.h - (r.y + r.height) : r.y;
            EXPECT_GE(dx, 0);
            EXPECT_GE(dy, 0);
            EXPECT_LT(dx, margin);
            EXPECT_LT(dy, margin);
            // Inside its rounded edge its body shows instead of the world behind it.
            const int x0 = int(r.x + r.width * 0.25f), y0 = int(r.y + r.height * 0.35f);
            const int x1 = std::max(x0 + 1, int(r.x + r.width * 0.35f)),
                      y1 = std::max(y0 + 1, int(r.y + r.height * 0.45f));
            Rgb body = p.Mean(x0, y0, x1, y1), world = behind.Mean(x0, y0, x1, y1);
            EXPECT_GT(std::fabs(body.r - world.r) + std::fabs(body.g - world.g) + std::fabs(body.b - world.b), 0.15f);
        }
    }
}

TEST_F(RenderTest, AModelDrawsItsPartsInTheirColoursOnTheRightSides) {
    // TwoPanels.gltf: one mesh of two parts facing the camera and the sun behind it, red on the model's right (the
    // file's -x) and green on its left. Mirrored into the engine's frame the red part is on +x, the right of the
    // picture; with the corner order wrong both would be culled.
    const std::string root = SceneManager::Get().ContentRoot();
    SceneManager::Get().SetContentRoot(std::string(BM_SOURCE_DIR) + "/tests/platform/render");
    LoadScene(Scene(R"(
        { "name": "Sun", "components": [ { "type": "Light", "kind": "directional" } ] },
        { "name": "Panels", "model": "TwoPanels.gltf" })"));
    SceneManager::Get().SetContentRoot(root);
    Picture p = Shoot("model_panels");
    Rgb right = p.Mean(kW / 2 + 30, kH / 2 - 10, kW / 2 + 50, kH / 2 + 10);
    Rgb left = p.Mean(kW / 2 - 50, kH / 2 - 10, kW / 2 - 30, kH / 2 + 10);
    EXPECT_GT(right.r, 0.6f);
    EXPECT_LT(right.g, 0.2f);
    EXPECT_GT(left.g, 0.6f);
    EXPECT_LT(left.r, 0.2f);
    // Between the panels is sky.
    EXPECT_NEAR(p.At(kW / 2, kH / 2).b, 0.4f, 0.05f);
}

}  // namespace
}  // namespace bm::test
