#include "platform/render/RenderSystem.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <unordered_map>

#include "platform/core/Installed.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/device/Settings.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Matrix4.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Particles.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/Atmosphere.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/UiPainter.h"
#include "platform/ui/Screen.h"

namespace bm {
namespace {

// Shader bodies are written for both desktop GL 3.3 and GLES 3.0; the version line is prepended.
// Lighting and fog are worked out per vertex: the software renderer's cost is in the pixels,
// and the shapes are flat-faced boxes or smooth primitives where this looks the same. The pixel
// shader is left with the shadow texel fetches (and a texture lookup for textured materials).
// Variants: TEXTURED, SHADOWS (with SOFT_SHADOWS: four texels blended, read in one gather with
// GATHER).
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iUv;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform int uPointCount;
uniform vec4 uPointPos[4];
uniform vec3 uPointColor[4];
uniform vec3 uEye;
uniform vec3 uFog;
uniform vec3 uFogColor;
uniform vec2 uShadowBias;  // light depth added against self-shadowing: constant, and per unit of the slope
// The material colour and the fog are folded into the light, which leaves fewer values to
// interpolate across each pixel: vLit (alpha in w) and, where shadows are looked up, the sunlight
// apart in vSun (without shadows vLit holds it too). Untextured, the fog colour is already mixed
// into vLit; textured, the texture must tint the light before the fog is added, so the fog's
// share comes separately.
out vec4 vLit;
#ifdef SHADOWS
out vec3 vSun;
#endif
#ifdef TEXTURED
out vec2 vUv;
out vec3 vFogAdd;
#endif
#ifdef SHADOWS
out vec3 vShadow;
#endif
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    float ndl = max(dot(n, uSunDir), 0.0);
    vec3 light = uAmbient;
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPos[i].xyz - world.xyz;
        float dist = length(d);
        float att = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
        light += uPointColor[i] * (max(dot(n, d / max(dist, 0.0001)), 0.0) * att * att);
    }
    float fog = uFog.z > 0.5 ? clamp((length(world.xyz - uEye) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0) : 0.0;
    vec3 sun = uSunColor * ndl;
#ifdef SHADOWS
    vSun = iColor.rgb * sun * (1.0 - fog);
#else
    light += sun;
#endif
#ifdef TEXTURED
    vLit = vec4(iColor.rgb * light * (1.0 - fog), iColor.a);
    vFogAdd = uFogColor * fog;
    vUv = aUv * iUv.zw + iUv.xy;
#else
    vLit = vec4(mix(iColor.rgb * light, uFogColor, fog), iColor.a);
#endif
#ifdef SHADOWS
    vShadow = (uLightViewProj * world).xyz * 0.5 + 0.5;
    // Slope-scaled: a face at a slant to the sunlight changes depth across one shadow texel by
    // the tangent of the angle, so it needs that much slack against self-shadowing stripes. Faces
    // nearly edge-on or turned away get no sunlight anyway, so the tangent is capped.
    float tanAngle = sqrt(max(1.0 - ndl * ndl, 0.0)) / max(ndl, 0.2);
    vShadow.z -= uShadowBias.x + uShadowBias.y * tanAngle;
#endif
    gl_Position = uViewProj * world;
}
)";

const char* kLitFragment = R"(
in vec4 vLit;
#ifdef TEXTURED
in vec2 vUv;
in vec3 vFogAdd;
uniform sampler2D uTex;
#endif
#ifdef SHADOWS
in vec3 vSun;
in vec3 vShadow;
// A 16-bit depth map read texel by texel and compared here: the software renderer fetches this
// format several times faster than it filters a depth comparison (or unpacks 24-bit depth).
uniform highp sampler2D uShadowMap;
uniform int uShadowSize;
uniform ivec4 uShadowTexels;  // the texels drawn into this frame, first and last, ringed by cleared ones
#endif
out vec4 fragColor;
void main() {
    vec4 c = vLit;
#ifdef SHADOWS
    // Away from the casters everything is in the sun: only the texels round them are cleared and
    // drawn into, the outermost of those only cleared, so a point beside them reads the cleared
    // depth there; one beyond the map's far end is told by its depth. No branch: the software
    // renderer works on several pixels at once and would take both ways.
    vec3 s = vShadow;
#ifdef SOFT_SHADOWS
    // The four texels round the point, each compared, blended by where the point lies between
    // their centres: a shadow's edge fades over a texel instead of stepping.
#ifdef GATHER
    // Clamped so the footprint stays inside the texels drawn this frame; the gather is aimed at
    // the footprint's centre, so the sampler's rounding cannot pick its neighbour. Gathered in
    // the order (0,1), (1,1), (1,0), (0,0).
    vec2 p = clamp(s.xy * float(uShadowSize) - 0.5, vec2(uShadowTexels.xy), vec2(uShadowTexels.zw) - 0.004);
    vec2 t = floor(p);
    vec2 f = p - t;
    vec4 d = textureGather(uShadowMap, (t + 1.0) / float(uShadowSize));
    vec4 sunny = step(vec4(s.z), d);
    vec2 rows = mix(sunny.wx, sunny.zy, f.x);
#else
    vec2 p = s.xy * float(uShadowSize) - 0.5;
    vec2 f = fract(p);
    ivec2 t = ivec2(floor(p));
    ivec2 lo = uShadowTexels.xy, hi = uShadowTexels.zw;
    vec4 d = vec4(texelFetch(uShadowMap, clamp(t, lo, hi), 0).r,
                  texelFetch(uShadowMap, clamp(t + ivec2(1, 0), lo, hi), 0).r,
                  texelFetch(uShadowMap, clamp(t + ivec2(0, 1), lo, hi), 0).r,
                  texelFetch(uShadowMap, clamp(t + ivec2(1, 1), lo, hi), 0).r);
    vec4 sunny = step(vec4(s.z), d);
    vec2 rows = mix(sunny.xz, sunny.yw, f.x);
#endif
    float lit = 1.0 - (1.0 - mix(rows.x, rows.y, f.y)) * step(s.z, 1.0);
#else
    ivec2 texel = clamp(ivec2(s.xy * float(uShadowSize)), uShadowTexels.xy, uShadowTexels.zw);
    float lit = 1.0 - step(texelFetch(uShadowMap, texel, 0).r, s.z) * step(s.z, 1.0);
#endif
    c.rgb += vSun * lit;
#endif
#ifdef TEXTURED
    c *= texture(uTex, vUv);
    c.rgb += vFogAdd;
#endif
    fragColor = c;
}
)";

const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0));
}
)";

const char* kDepthFragment = R"(
void main() {}
)";

// The sky: one triangle over the whole screen on the far plane, drawn after the opaque shapes
// with the depth test, so only the pixels nothing covers are shaded (and the colour clear is
// not needed). The view direction is interpolated unnormalised: it is linear across the screen.
const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
uniform vec3 uEye;
out vec3 vDir;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vDir = far.xyz - uEye * far.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec3 vDir;
uniform vec3 uHorizon;
uniform vec3 uZenith;
out vec4 fragColor;
void main() {
    float up = max(vDir.y, 0.0) * inversesqrt(dot(vDir, vDir));
    fragColor = vec4(mix(uHorizon, uZenith, up * (2.0 - up)), 1.0);
}
)";

// Edge smoothing after the 3D view is drawn into a texture: the luma of the pixel and its four
// diagonal corners tells whether it sits on an edge and which way the edge runs; two samples along
// the edge (linear filtering blends neighbours) replace the pixel there, four when that stays
// within the local range. Flat areas keep the pixel as it is.
const char* kPostVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kPostFragment = R"(
in vec2 vUv;
uniform sampler2D uColor;
uniform vec2 uTexel;  // one pixel in texture coordinates
out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec3 m = texture(uColor, vUv).rgb;
    // Corners half a pixel away: each lookup blends four pixels.
    float nw = Luma(texture(uColor, vUv + uTexel * vec2(-0.5, 0.5)).rgb);
    float ne = Luma(texture(uColor, vUv + uTexel * vec2(0.5, 0.5)).rgb);
    float sw = Luma(texture(uColor, vUv + uTexel * vec2(-0.5, -0.5)).rgb);
    float se = Luma(texture(uColor, vUv + uTexel * vec2(0.5, -0.5)).rgb);
    float lm = Luma(m);
    float lo = min(lm, min(min(nw, ne), min(sw, se)));
    float hi = max(lm, max(max(nw, ne), max(sw, se)));
    vec2 dir = vec2(sw + se - nw - ne, nw + sw - ne - se);
    float reduce = max((nw + ne + sw + se) * 0.03125, 0.0078125);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -4.0, 4.0) * uTexel;
    vec3 a = 0.5 * (texture(uColor, vUv - dir * 0.1667).rgb + texture(uColor, vUv + dir * 0.1667).rgb);
    vec3 b = 0.5 * a + 0.25 * (texture(uColor, vUv - dir * 0.5).rgb + texture(uColor, vUv + dir * 0.5).rgb);
    float lb = Luma(b);
    vec3 edge = (lb < lo || lb > hi) ? a : b;
    // Below this contrast the pixel is left alone (texture grain is not an edge).
    fragColor = vec4(hi - lo < 0.06 ? m : edge, 1.0);
}
)";

// Per-instance data as the vertex shader reads it (attributes 3..11).
struct Instance {
    float model[16];
    float normal[9];
    float color[4];
    float uv[4];
};
static_assert(sizeof(Instance) == 33 * sizeof(float));

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    Vector3 lo, hi;  // bounds of the vertices
};

struct GpuTexture {
    GLuint id = 0;
    uint32_t version = 0;
    std::weak_ptr<Texture> source;
};

struct Group {
    GpuMesh* mesh = nullptr;
    GLuint texture = 0;
    bool nearest = false;  // read through the unfiltered sampler (Material::textureNearest)
    bool transparent = false;
    bool castShadows = true;
    bool textured = false;
    bool drawLast = false;  // ground planes: drawn after what stands on them, so hidden ground costs nothing
    std::vector<Instance> instances;
    std::vector<float> radius;                       // bounding sphere of each instance (centre: its position)
    std::vector<std::pair<float, uint32_t>> order;   // view depth and index of the visible ones
    std::vector<std::pair<Vector3, Vector3>> boxes;  // world bounds of the visible ones, by index (with shadows)
    // What each run draws: a stretch of the frame's instance buffer (see Run).
    size_t first[4] = {}, count[4] = {};
};

// The runs of instances each frame draws. Shadows can only fall inside the part of the screen
// the casters' shadows project onto; shapes wholly outside it are drawn without the shadow map
// lookup, and shapes reaching across its edge are drawn twice, cut by the scissor: with the
// lookup inside, without it outside.
enum Run : int {
    kShadowMap = 0,   // casters seen by the light
    kUnshadowed = 1,  // the view: drawn without shadows (all of the view when the sun casts none)
    kShadowed = 2,    // the view: wholly inside the shadow region
    kStraddling = 3,  // the view: partly inside it
};

// A rectangle of framebuffer pixels, origin bottom left as the scissor takes it.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    PixelRect Union(const PixelRect& o) const {
        if (Empty()) return o;
        if (o.Empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    bool Overlaps(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool Contains(const PixelRect& o) const { return x0 <= o.x0 && y0 <= o.y0 && o.x1 <= x1 && o.y1 <= y1; }
};

// World bounds of a mesh under a model matrix.
void WorldBox(const GpuMesh& mesh, const float* m, Vector3& lo, Vector3& hi) {
    const Vector3 c = (mesh.lo + mesh.hi) * 0.5f, e = (mesh.hi - mesh.lo) * 0.5f;
    const float local[3] = {c.x, c.y, c.z}, half[3] = {e.x, e.y, e.z};
    float wc[3], we[3];
    for (int row = 0; row < 3; ++row) {
        wc[row] = m[12 + row];
        we[row] = 0;
        for (int col = 0; col < 3; ++col) {
            wc[row] += m[col * 4 + row] * local[col];
            we[row] += std::fabs(m[col * 4 + row]) * half[col];
        }
    }
    lo = {wc[0] - we[0], wc[1] - we[1], wc[2] - we[2]};
    hi = {wc[0] + we[0], wc[1] + we[1], wc[2] + we[2]};
}

// The pixels a world box covers on a w x h framebuffer, a pixel of slack round it; the whole
// framebuffer when the box reaches the eye's plane or behind it.
PixelRect OnScreen(const Matrix4& vp, const Vector3& lo, const Vector3& hi, int w, int h) {
    const PixelRect all{0, 0, w, h};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = 0; i < 8; ++i) {
        const float p[3] = {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
        float clip[4];
        for (int row = 0; row < 4; ++row)
            clip[row] = vp.m[row] * p[0] + vp.m[4 + row] * p[1] + vp.m[8 + row] * p[2] + vp.m[12 + row];
        if (clip[3] <= 1e-3f) return all;
        const float x = clip[0] / clip[3], y = clip[1] / clip[3];
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    auto px = [](float ndc, int size) {
        return static_cast<float>(size) * (std::clamp(ndc, -1.0f, 1.0f) * 0.5f + 0.5f);
    };
    PixelRect r{static_cast<int>(std::floor(px(x0, w))) - 1, static_cast<int>(std::floor(px(y0, h))) - 1,
                static_cast<int>(std::ceil(px(x1, w))) + 1, static_cast<int>(std::ceil(px(y1, h))) + 1};
    return {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, w), std::min(r.y1, h)};
}

// The six planes of a view volume, from its view-projection matrix; a sphere is outside when it is
// wholly behind one of them.
struct Frustum {
    float p[6][4];
    explicit Frustum(const Matrix4& m) {
        for (int i = 0; i < 3; ++i)
            for (int sgn = 0; sgn < 2; ++sgn) {
                float* q = p[i * 2 + sgn];
                float k = sgn ? -1.0f : 1.0f;
                for (int c = 0; c < 4; ++c) q[c] = m.At(3, c) + k * m.At(i, c);
                float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
                if (len > 0)
                    for (float& v : std::span(q, 4)) v /= len;
            }
    }
    bool Sees(const float* centre, float r) const {
        for (const auto& q : p)
            if (q[0] * centre[0] + q[1] * centre[1] + q[2] * centre[2] + q[3] < -r) return false;
        return true;
    }
};

std::string ShaderHeader() {
    return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
}

GLuint CompileShader(GLenum type, const char* body, std::string* error) {
    std::string src = ShaderHeader() + body;
    const char* p = src.c_str();
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

unsigned BuildProgram(const char* vertex, const char* fragment, std::string* error) {
    GLuint vs = CompileShader(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("shader program does not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct RenderSystem::Impl {
    bool attached = false;
    int fbWidth = 1280, fbHeight = 720;
    RenderStats stats;
    long frames = 0;

    // Lit programs by variant: [textured][shadows: none, hard, soft].
    struct LitProgram {
        GLuint id = 0;
        GLint viewProj, lightViewProj, tex, shadowMap, shadowSize, shadowTexels, shadowBias, sunDir, sunColor, ambient,
            pointCount, pointPos, pointColor, eye, fogColor, fog;
    };
    LitProgram lit[2][3];
    GLuint depthProgram = 0;
    GLint depthLightViewProj = -1;
    GLuint skyProgram = 0, skyVao = 0;
    GLint skyInvViewProj = -1, skyEye = -1, skyHorizon = -1, skyZenith = -1;
    // Edge smoothing: the 3D view drawn into postColor, then onto the target through postProgram.
    GLuint postProgram = 0, postFbo = 0, postColor = 0, postDepth = 0;
    GLint postTexel = -1, postSampler = -1;
    int postW = 0, postH = 0;
    /// The framebuffer the 3D view is drawn into before smoothing (made or resized to w x h); 0
    /// when it cannot be made.
    GLuint PostTarget(int w, int h);

    GLuint instanceBuffer = 0;
    // Frames sent to the driver and maybe not drawn yet, oldest first (see Draw).
    std::vector<GLsync> inFlight;
    GLuint whiteTexture = 0;
    GLuint nearestSampler = 0;  // unfiltered, repeating: overrides a texture's own filtering where bound

    // Meshes by shape; capsules by their proportions as well. Model meshes by id and part.
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuMesh> assetMeshes;
    std::unordered_map<const Texture*, GpuTexture> textures;

    // Batches of the frame, kept between frames so their storage is reused.
    std::vector<Group> groups;
    std::unordered_map<uint64_t, size_t> groupIndex;

    int shadowSize = 1024, shadowAllocated = 0;
    float shadowDistance = 60;
    GLuint shadowTexture = 0, shadowFbo = 0;

    GLuint captureFbo = 0, captureColor = 0, captureDepth = 0;
    int captureW = 0, captureH = 0;

    UiPainter ui;

    bool Attach(std::string* error);
    void Detach();
    GpuMesh* MeshFor(MeshShape shape, const Vector3& size);
    GpuMesh* MeshFor(const Mesh& mesh, size_t part);
    GpuMesh Upload(const MeshData& d);
    GLuint TextureFor(const std::shared_ptr<Texture>& t);
    void EnsureShadowMap();
    void Collect();
    /// Picks and orders what each run draws and uploads it. With shadows, also works out where
    /// on the w x h framebuffer they can fall (`shadowRegion`); `sunTravel` is the sunlight's
    /// direction of travel.
    void Prepare(const Matrix4& viewProj, const Matrix4* lightViewProj, const Vector3& eye, const Vector3& forward,
                 const Vector3& sunTravel, int w, int h);
    /// Draws a run of the groups that match: `textured` -1 for any, else 0 or 1.
    void DrawGroups(Run run, bool transparent, int textured = -1);
    PixelRect shadowRegion;
    PixelRect shadowTexels;  // the part of the shadow map round the casters
    std::vector<std::pair<Vector3, Vector3>> casterBoxes;
    std::vector<PixelRect> screenRects;
    std::vector<Instance> staging;
    void RenderFrame(GLuint fbo, int w, int h);
};

namespace {

uint64_t MeshKey(MeshShape shape, const Vector3& size) {
    uint64_t key = static_cast<uint64_t>(shape);
    if (!PrimitiveMesh::ScalesWithSize(shape)) {
        // Capsule proportions to the millimetre are plenty to tell meshes apart.
        auto q = [](float v) { return static_cast<uint64_t>(std::lround(std::fabs(v) * 1000.0f)) & 0xFFFFF; };
        key |= (q(size.x) << 4) | (q(size.y) << 24) | (q(size.z) << 44);
    }
    return key;
}

Matrix4 WorldMatrix(const Transform* t) {
    Matrix4 m = Matrix4::TRS(t->localPosition(), t->localRotation(), t->localScale());
    for (const Transform* p = t->parent(); p; p = p->parent())
        m = Matrix4::TRS(p->localPosition(), p->localRotation(), p->localScale()) * m;
    return m;
}

// Inverse transpose of the model's 3x3 part, up to a positive factor (the shader normalises).
void NormalMatrix(const Matrix4& m, float out[9]) {
    const float a = m.m[0], b = m.m[4], c = m.m[8];
    const float d = m.m[1], e = m.m[5], f = m.m[9];
    const float g = m.m[2], h = m.m[6], i = m.m[10];
    // Cofactors, laid out column-major.
    float co[9] = {e * i - f * h,    -(d * i - f * g), d * h - e * g,    -(b * i - c * h), a * i - c * g,
                   -(a * h - b * g), b * f - c * e,    -(a * f - c * d), a * e - b * d};
    float det = a * co[0] + b * co[1] + c * co[2];
    float s = det < 0 ? -1.0f : 1.0f;
    // Column j of the inverse transpose is row j of the cofactor matrix.
    out[0] = co[0] * s;
    out[1] = co[1] * s;
    out[2] = co[2] * s;
    out[3] = co[3] * s;
    out[4] = co[4] * s;
    out[5] = co[5] * s;
    out[6] = co[6] * s;
    out[7] = co[7] * s;
    out[8] = co[8] * s;
}

}  // namespace

bool RenderSystem::Impl::Attach(std::string* error) {
    if (attached) return true;
    if (epoxy_gl_version() < (epoxy_is_desktop_gl() ? 33 : 30)) {
        if (error)
            *error = "OpenGL 3.3 or OpenGL ES 3.0 is needed, the context offers " +
                     std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    // The soft shadow lookup reads its four texels in one gather where the context has it (the
    // software renderer works out one footprint instead of four texel addresses, a third of the
    // cost); elsewhere it fetches them one by one.
    const bool gather = epoxy_is_desktop_gl() && epoxy_has_gl_extension("GL_ARB_texture_gather");
    for (int textured = 0; textured < 2; ++textured)
        for (int shadows = 0; shadows < 3; ++shadows) {
            std::string defs = std::string(textured ? "#define TEXTURED\n" : "") +
                               (shadows ? "#define SHADOWS\n" : "") + (shadows == 2 ? "#define SOFT_SHADOWS\n" : "");
            if (shadows == 2 && gather) defs = "#extension GL_ARB_texture_gather : require\n#define GATHER\n" + defs;
            std::string vs = defs + kLitVertex, fs = defs + kLitFragment;
            LitProgram& p = lit[textured][shadows];
            p.id = BuildProgram(vs.c_str(), fs.c_str(), error);
            if (!p.id) return false;
            auto u = [&](const char* n) { return glGetUniformLocation(p.id, n); };
            p.viewProj = u("uViewProj");
            p.lightViewProj = u("uLightViewProj");
            p.tex = u("uTex");
            p.shadowMap = u("uShadowMap");
            p.shadowSize = u("uShadowSize");
            p.shadowTexels = u("uShadowTexels");
            p.shadowBias = u("uShadowBias");
            p.sunDir = u("uSunDir");
            p.sunColor = u("uSunColor");
            p.ambient = u("uAmbient");
            p.pointCount = u("uPointCount");
            p.pointPos = u("uPointPos");
            p.pointColor = u("uPointColor");
            p.eye = u("uEye");
            p.fogColor = u("uFogColor");
            p.fog = u("uFog");
        }
    depthProgram = BuildProgram(kDepthVertex, kDepthFragment, error);
    if (!depthProgram) return false;
    depthLightViewProj = glGetUniformLocation(depthProgram, "uLightViewProj");
    skyProgram = BuildProgram(kSkyVertex, kSkyFragment, error);
    if (!skyProgram) return false;
    skyInvViewProj = glGetUniformLocation(skyProgram, "uInvViewProj");
    skyEye = glGetUniformLocation(skyProgram, "uEye");
    skyHorizon = glGetUniformLocation(skyProgram, "uHorizon");
    skyZenith = glGetUniformLocation(skyProgram, "uZenith");
    glGenVertexArrays(1, &skyVao);  // the triangle's corners come from the vertex index
    postProgram = BuildProgram(kPostVertex, kPostFragment, error);
    if (!postProgram) return false;
    postTexel = glGetUniformLocation(postProgram, "uTexel");
    postSampler = glGetUniformLocation(postProgram, "uColor");

    glGenBuffers(1, &instanceBuffer);
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenSamplers(1, &nearestSampler);
    glSamplerParameteri(nearestSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(nearestSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(nearestSampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(nearestSampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (!ui.Attach(error)) return false;
    attached = true;
    return true;
}

void RenderSystem::Impl::Detach() {
    if (!attached) return;
    ui.Detach();
    for (auto* table : {&meshes, &assetMeshes}) {
        for (auto& [k, m] : *table) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        table->clear();
    }
    for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
    textures.clear();
    groups.clear();
    groupIndex.clear();
    glDeleteTextures(1, &whiteTexture);
    glDeleteSamplers(1, &nearestSampler);
    nearestSampler = 0;
    glDeleteBuffers(1, &instanceBuffer);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    if (captureFbo) glDeleteFramebuffers(1, &captureFbo);
    if (captureColor) glDeleteRenderbuffers(1, &captureColor);
    if (captureDepth) glDeleteRenderbuffers(1, &captureDepth);
    for (auto& row : lit)
        for (auto& p : row) {
            glDeleteProgram(p.id);
            p.id = 0;
        }
    glDeleteProgram(depthProgram);
    glDeleteProgram(skyProgram);
    glDeleteVertexArrays(1, &skyVao);
    skyProgram = skyVao = 0;
    glDeleteProgram(postProgram);
    if (postFbo) glDeleteFramebuffers(1, &postFbo);
    if (postColor) glDeleteTextures(1, &postColor);
    if (postDepth) glDeleteRenderbuffers(1, &postDepth);
    postProgram = postFbo = postColor = postDepth = 0;
    postW = postH = 0;
    shadowFbo = shadowTexture = captureFbo = captureColor = captureDepth = 0;
    shadowAllocated = captureW = captureH = 0;
    for (GLsync f : inFlight) glDeleteSync(f);
    inFlight.clear();
    attached = false;
}

GpuMesh* RenderSystem::Impl::MeshFor(MeshShape shape, const Vector3& size) {
    uint64_t key = MeshKey(shape, size);
    auto it = meshes.find(key);
    if (it != meshes.end()) return &it->second;
    return &meshes.emplace(key, Upload(PrimitiveMesh::Build(shape, size))).first->second;
}

GpuMesh* RenderSystem::Impl::MeshFor(const Mesh& mesh, size_t part) {
    // Meshes stay loaded with their model, so their GPU copies are kept as long as the context.
    const uint64_t key = (mesh.id() << 8) | part;
    auto it = assetMeshes.find(key);
    if (it != assetMeshes.end()) return &it->second;
    return &assetMeshes.emplace(key, Upload(mesh.parts()[part])).first->second;
}

GpuMesh RenderSystem::Impl::Upload(const MeshData& d) {
    GpuMesh m;
    m.count = static_cast<GLsizei>(d.indices.size());
    if (!d.vertices.empty()) m.lo = m.hi = d.vertices.front().position;
    for (const MeshVertex& v : d.vertices) {
        m.lo = {std::min(m.lo.x, v.position.x), std::min(m.lo.y, v.position.y), std::min(m.lo.z, v.position.z)};
        m.hi = {std::max(m.hi.x, v.position.x), std::max(m.hi.y, v.position.y), std::max(m.hi.z, v.position.z)};
    }
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, d.vertices.size() * sizeof(MeshVertex), d.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, d.indices.size() * sizeof(uint32_t), d.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, uv));
    for (GLuint a = 3; a <= 11; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return m;
}

GLuint RenderSystem::Impl::TextureFor(const std::shared_ptr<Texture>& t) {
    if (!t || t->pixels().empty()) return whiteTexture;
    GpuTexture& g = textures[t.get()];
    // A texture freed and another allocated at the same address must not reuse the old pixels.
    if (g.id && g.source.lock() != t) g.version = 0;
    if (!g.id) glGenTextures(1, &g.id);
    if (g.version != t->version()) {
        glBindTexture(GL_TEXTURE_2D, g.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t->pixels().data());
        glGenerateMipmap(GL_TEXTURE_2D);
        // One mipmap level per lookup, filtered within it: the ground fills most of the screen,
        // and blending two levels costs the software renderer about twice the texel reads.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        g.version = t->version();
        g.source = t;
    }
    return g.id;
}

GLuint RenderSystem::Impl::PostTarget(int w, int h) {
    if (postFbo && postW == w && postH == h) return postFbo;
    if (!postFbo) {
        glGenFramebuffers(1, &postFbo);
        glGenTextures(1, &postColor);
        glGenRenderbuffers(1, &postDepth);
    }
    glBindTexture(GL_TEXTURE_2D, postColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, postDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, postFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, postColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, postDepth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::Error("edge smoothing framebuffer incomplete; drawing without it");
        postW = postH = -1;  // not tried again at this size
        return 0;
    }
    postW = w;
    postH = h;
    return postFbo;
}

void RenderSystem::Impl::EnsureShadowMap() {
    if (shadowAllocated == shadowSize && shadowTexture) return;
    if (!shadowTexture) glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    // 16 bits cover the light's depth range (about 250 m) in steps of 4 mm, well inside the bias.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    // Read with texelFetch and compared in the pixel shader; no filtering, no comparison mode.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowAllocated = shadowSize;
}

void RenderSystem::Impl::Collect() {
    for (auto& g : groups) {
        g.instances.clear();
        g.radius.clear();
    }
    auto groupFor = [&](GpuMesh* mesh, GLuint tex, bool nearest, bool transparent, bool shadows, bool last) -> Group& {
        uint64_t key = (reinterpret_cast<uintptr_t>(mesh) * 31u) ^ (static_cast<uint64_t>(tex) << 40) ^
                       (nearest ? 1ull << 61 : 0) ^ (transparent ? 1ull << 62 : 0) ^ (shadows ? 1ull << 63 : 0);
        auto it = groupIndex.find(key);
        if (it != groupIndex.end()) return groups[it->second];
        groupIndex[key] = groups.size();
        Group g;
        g.mesh = mesh;
        g.texture = tex;
        g.nearest = nearest;
        g.transparent = transparent;
        g.castShadows = shadows;
        g.textured = tex != whiteTexture;
        g.drawLast = last;
        groups.push_back(std::move(g));
        return groups.back();
    };

    static const Material kPlain;
    const bool groundTextures = Settings::Bool("/render/groundTextures", true);
    auto add = [&](GpuMesh* mesh, const Material* mat, const Matrix4& m, float radius, bool castShadows, bool plane) {
        const bool plain = !groundTextures && mat->texture && mat->plainColor.a > 0;
        GLuint tex = plain ? whiteTexture : TextureFor(mat->texture);
        const Color& colour = plain ? mat->plainColor : mat->color;
        bool transparent = colour.a < 0.999f;
        Group& g = groupFor(mesh, tex, !plain && mat->texture && mat->textureNearest, transparent,
                            castShadows && !transparent && !plane, plane);
        g.radius.push_back(radius);
        Instance& in = g.instances.emplace_back();
        std::memcpy(in.model, m.m, sizeof in.model);
        NormalMatrix(m, in.normal);
        in.color[0] = colour.r;
        in.color[1] = colour.g;
        in.color[2] = colour.b;
        in.color[3] = colour.a;
        in.uv[0] = mat->textureOffset.x;
        in.uv[1] = mat->textureOffset.y;
        in.uv[2] = mat->textureScale.x;
        in.uv[3] = mat->textureScale.y;
    };
    auto slot = [&](const MeshRenderer* r, size_t i) -> const Material* {
        if (r->materials.empty()) return &kPlain;
        const MaterialPtr& m = i < r->materials.size() ? r->materials[i] : r->materials.front();
        return m ? m.get() : &kPlain;
    };
    // Squared length of a column of the matrix's 3x3 part.
    auto col = [](const Matrix4& m, int c) {
        return m.m[c * 4] * m.m[c * 4] + m.m[c * 4 + 1] * m.m[c * 4 + 1] + m.m[c * 4 + 2] * m.m[c * 4 + 2];
    };
    for (MeshRenderer* r : MeshRenderer::Live()) {
        if (!r->IsRunning()) continue;
        if (r->mesh) {
            const Matrix4 m = WorldMatrix(r->transform()) * Matrix4::Scale(r->size);
            // The mesh's reach round its origin under the matrix's largest stretch.
            const float radius = r->mesh->reach() * std::sqrt(std::max({col(m, 0), col(m, 1), col(m, 2)}));
            for (size_t i = 0; i < r->mesh->parts().size(); ++i)
                add(MeshFor(*r->mesh, i), slot(r, i), m, radius, r->castShadows, false);
            continue;
        }
        Matrix4 m = WorldMatrix(r->transform());
        if (PrimitiveMesh::ScalesWithSize(r->shape)) m = m * Matrix4::Scale(r->size);
        // Half the diagonal of the shape's box (unit meshes: the matrix holds the size).
        float radius = 0.5f * std::sqrt(col(m, 0) + col(m, 1) + col(m, 2));
        if (!PrimitiveMesh::ScalesWithSize(r->shape))
            radius *=
                std::sqrt(r->size.x * r->size.x + r->size.y * r->size.y + r->size.z * r->size.z) / std::sqrt(3.0f);
        // A plane is ground or floor: it takes shadows but throws none (it would only darken what
        // is under it, at the cost of filling the whole shadow map).
        add(MeshFor(r->shape, r->size), slot(r, 0), m, radius, r->castShadows, r->shape == MeshShape::plane);
    }

    GpuMesh* cube = nullptr;
    for (Particles* p : Particles::Live()) {
        if (!p->IsRunning() || p->pieces().empty()) continue;
        if (!cube) cube = MeshFor(MeshShape::box, Vector3::One());
        Group& g = groupFor(cube, whiteTexture, false, false, false, false);
        for (const auto& piece : p->pieces()) {
            float s = p->SizeAt(piece.age);
            if (s <= 0) continue;
            Matrix4 m = Matrix4::TRS(piece.position, Quaternion::Identity(), {s, s, s});
            g.radius.push_back(s);
            Instance& in = g.instances.emplace_back();
            std::memcpy(in.model, m.m, sizeof in.model);
            NormalMatrix(m, in.normal);
            in.color[0] = p->color.r;
            in.color[1] = p->color.g;
            in.color[2] = p->color.b;
            in.color[3] = 1;
            in.uv[0] = in.uv[1] = 0;
            in.uv[2] = in.uv[3] = 1;
        }
    }
}

void RenderSystem::Impl::Prepare(const Matrix4& viewProj, const Matrix4* lightViewProj, const Vector3& eye,
                                 const Vector3& forward, const Vector3& sunTravel, int w, int h) {
    staging.clear();
    casterBoxes.clear();
    const Frustum view(viewProj);
    std::optional<Frustum> light;
    if (lightViewProj) light.emplace(*lightViewProj);
    float lowest = 1e30f;  // the bottom of the lowest shape in view: no shadow falls below it
    for (auto& g : groups) {
        for (size_t& c : g.count) c = 0;
        const size_t n = g.instances.size();
        if (light && g.castShadows) {
            g.first[kShadowMap] = staging.size();
            for (size_t i = 0; i < n; ++i)
                if (light->Sees(g.instances[i].model + 12, g.radius[i])) {
                    staging.push_back(g.instances[i]);
                    Vector3 lo, hi;
                    WorldBox(*g.mesh, g.instances[i].model, lo, hi);
                    casterBoxes.push_back({lo, hi});
                }
            g.count[kShadowMap] = staging.size() - g.first[kShadowMap];
        }
        // The view: opaque shapes near to far, so the depth test spares the pixels hidden behind
        // them; see-through ones far to near, so they blend over each other in the right order.
        // Opaque ones go by their far side, which puts a floor or the ground after the shapes
        // standing on it.
        g.order.clear();
        if (light) g.boxes.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const float* m = g.instances[i].model;
            if (!view.Sees(m + 12, g.radius[i])) continue;
            float d = (m[12] - eye.x) * forward.x + (m[13] - eye.y) * forward.y + (m[14] - eye.z) * forward.z;
            g.order.push_back({g.transparent ? -d : d + g.radius[i], static_cast<uint32_t>(i)});
            if (light && !g.transparent) {
                WorldBox(*g.mesh, m, g.boxes[i].first, g.boxes[i].second);
                lowest = std::min(lowest, g.boxes[i].first.y);
            }
        }
        std::sort(g.order.begin(), g.order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        if (!g.order.empty()) {
            stats.instances += static_cast<int>(g.order.size());
            ++stats.groups;
        }
    }

    // The part of the shadow map the casters cover (the light's projection has no perspective,
    // so the box's corners bound it), with a texel round it that is cleared and not drawn into.
    shadowTexels = {};
    for (const auto& [lo, hi] : casterBoxes) {
        PixelRect t = OnScreen(*lightViewProj, lo, hi, shadowSize, shadowSize);
        shadowTexels = shadowTexels.Union(t);
    }

    // Where shadows can fall: each caster's box swept along the sunlight down to the lowest
    // shape, as the screen sees it. A sun near the horizon sweeps too far to be worth it.
    shadowRegion = {};
    if (light) {
        const PixelRect all{0, 0, w, h};
        if (sunTravel.y > -0.05f) {
            shadowRegion = casterBoxes.empty() ? PixelRect{} : all;
        } else {
            for (const auto& [lo, hi] : casterBoxes) {
                const float reach = std::clamp((hi.y - lowest) / -sunTravel.y, 0.0f, 2000.0f);
                const Vector3 end = sunTravel * reach;
                const Vector3 a = lo + end, b = hi + end;
                const Vector3 sweptLo{std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
                const Vector3 sweptHi{std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
                shadowRegion = shadowRegion.Union(OnScreen(viewProj, sweptLo, sweptHi, w, h));
                if (shadowRegion.Contains(all)) break;
            }
        }
    }

    for (auto& g : groups) {
        // Without shadows everything is one run; see-through shapes keep their order in one run.
        if (!light || g.transparent) {
            const Run run = light && !shadowTexels.Empty() ? kShadowed : kUnshadowed;
            g.first[run] = staging.size();
            for (const auto& o : g.order) staging.push_back(g.instances[o.second]);
            g.count[run] = g.order.size();
            continue;
        }
        screenRects.clear();
        for (const auto& o : g.order) {
            const auto& [lo, hi] = g.boxes[o.second];
            screenRects.push_back(OnScreen(viewProj, lo, hi, w, h));
        }
        for (Run run : {kUnshadowed, kShadowed, kStraddling}) {
            g.first[run] = staging.size();
            for (size_t k = 0; k < g.order.size(); ++k) {
                const PixelRect& r = screenRects[k];
                const Run of = !r.Overlaps(shadowRegion)  ? kUnshadowed
                               : shadowRegion.Contains(r) ? kShadowed
                                                          : kStraddling;
                if (of == run) staging.push_back(g.instances[g.order[k].second]);
            }
            g.count[run] = staging.size() - g.first[run];
        }
    }
    // Fresh storage every frame: the previous frame may still be drawing from the old one, and
    // writing into that would wait for it.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging.size() * sizeof(Instance)), staging.data(),
                 GL_STREAM_DRAW);
}

void RenderSystem::Impl::DrawGroups(Run run, bool transparent, int textured) {
    const bool depthOnly = run == kShadowMap;
    const int pass = run;
    for (int last = 0; last < 2; ++last)
        for (auto& g : groups) {
            if (g.drawLast != (last == 1) || g.count[pass] == 0 || g.transparent != transparent) continue;
            if (textured >= 0 && g.textured != (textured == 1)) continue;
            const size_t firstByte = g.first[pass] * sizeof(Instance);
            glBindVertexArray(g.mesh->vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
            const GLsizei stride = sizeof(Instance);
            auto at = [&](size_t floats) { return reinterpret_cast<void*>(firstByte + floats * sizeof(float)); };
            for (int c = 0; c < 4; ++c) glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, at(c * 4));
            for (int c = 0; c < 3; ++c) glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride, at(16 + c * 3));
            glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(25));
            glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(29));
            if (!depthOnly) {
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, g.texture);
                glBindSampler(0, g.nearest ? nearestSampler : 0);
            }
            glDrawElementsInstanced(GL_TRIANGLES, g.mesh->count, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(g.count[pass]));
            ++stats.drawCalls;
        }
    glBindSampler(0, 0);
    glBindVertexArray(0);
}

void RenderSystem::Impl::RenderFrame(GLuint fbo, int w, int h) {
    stats = {};
    // Now and then let go of the GL copies of textures nobody holds any more.
    if (++frames % 600 == 0)
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.source.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    Atmosphere* rs = Atmosphere::Current();
    static const Atmosphere* kDefaults = new Atmosphere();
    const Atmosphere& s = rs ? *rs : *kDefaults;
    Camera* cam = Camera::Main();

    Matrix4 lightViewProj;
    bool shadowOn = false;
    float shadowBias[2] = {0, 0};
    Vector3 sunDir{0, 1, 0};
    Vector3 sunColor{0, 0, 0};
    Matrix4 viewProj;
    if (cam) {
        Collect();
        viewProj = cam->ProjectionMatrix(static_cast<float>(w) / std::max(h, 1)) * cam->ViewMatrix();

        const Light* sun = nullptr;
        for (Light* l : Light::Live())
            if (l->kind == LightKind::directional && l->IsRunning()) {
                sun = l;
                break;
            }
        if (sun) {
            Vector3 travel = sun->transform()->forward().Normalized();
            if (travel == Vector3::Zero()) travel = {0, -1, 0};
            sunDir = -travel;
            sunColor = {sun->color.r * sun->intensity, sun->color.g * sun->intensity, sun->color.b * sun->intensity};
            shadowOn = sun->shadows;
        }
        if (shadowOn) {
            // One shadow map over the stretch of ground in front of the camera, moved in whole
            // texels so the edges of shadows do not crawl as the camera moves.
            EnsureShadowMap();
            float dist = std::min(shadowDistance, std::max(cam->far, 1.0f));
            float radius = dist * 0.6f;
            Vector3 centre = cam->transform()->position() + cam->transform()->forward() * (dist * 0.5f);
            Vector3 up = std::fabs(Vector3::Dot(sunDir, Vector3::Up())) > 0.99f ? Vector3::Forward() : Vector3::Up();
            Quaternion lrot = Quaternion::LookRotation(-sunDir, up);
            float texel = 2 * radius / shadowSize;
            Vector3 lc = lrot.Inverse() * centre;
            lc.x = std::floor(lc.x / texel) * texel;
            lc.y = std::floor(lc.y / texel) * texel;
            centre = lrot * lc;
            const float back = radius + 150.0f;  // casters up to 150 m towards the sun still throw shadows
            Matrix4 view = Matrix4::View(centre + sunDir * back, lrot);
            Matrix4 proj = Matrix4::Orthographic(-radius, radius, -radius, radius, 0.0f, back + radius);
            lightViewProj = proj * view;
            // In the map's depth units: 3 cm, and a texel and a half per unit of slope (the
            // soft lookup reaches that far from the point).
            const float depthRange = back + radius;
            shadowBias[0] = 0.03f / depthRange;
            shadowBias[1] = 1.5f * texel / depthRange;
        }
        Prepare(viewProj, shadowOn ? &lightViewProj : nullptr, cam->transform()->position(),
                cam->transform()->forward(), -sunDir, w, h);
        // With nothing to throw a shadow there is no shadow map to draw or read.
        if (shadowTexels.Empty()) shadowOn = false;
        if (shadowOn) {
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
            glViewport(0, 0, shadowSize, shadowSize);
            glEnable(GL_DEPTH_TEST);
            glDepthMask(GL_TRUE);
            glDepthFunc(GL_LESS);
            glDisable(GL_BLEND);
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            // Only round the casters: clearing the whole map costs more than drawing them. The
            // ring of texels round what is drawn stays at the cleared depth: see the pixel shader.
            const PixelRect& t = shadowTexels;
            glEnable(GL_SCISSOR_TEST);
            glScissor(t.x0, t.y0, t.x1 - t.x0, t.y1 - t.y0);
            glClear(GL_DEPTH_BUFFER_BIT);
            glScissor(t.x0 + 1, t.y0 + 1, std::max(t.x1 - t.x0 - 2, 0), std::max(t.y1 - t.y0 - 2, 0));
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.5f, 2.0f);
            glUseProgram(depthProgram);
            glUniformMatrix4fv(depthLightViewProj, 1, GL_FALSE, lightViewProj.m);
            DrawGroups(kShadowMap, false);
            glDisable(GL_SCISSOR_TEST);
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
    }

    // With edge smoothing the 3D view goes to a texture first (see the end).
    const GLuint view3d = cam && Settings::String("/render/antialias", "off") == "fxaa" ? PostTarget(w, h) : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, view3d ? view3d : fbo);
    glViewport(0, 0, w, h);
    glDepthMask(GL_TRUE);
    glClearColor(s.skyColor.r, s.skyColor.g, s.skyColor.b, 1);
    // The gradient sky covers every pixel the shapes leave, so the colour needs no clear.
    const bool skyGradient = cam && s.skyGradient;
    glClear(skyGradient ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (cam) {
        // The four point lights nearest the camera.
        Vector3 eye = cam->transform()->position();
        std::vector<const Light*> points;
        for (Light* l : Light::Live())
            if (l->kind == LightKind::point && l->IsRunning()) points.push_back(l);
        std::sort(points.begin(), points.end(), [&](const Light* a, const Light* b) {
            return (a->transform()->position() - eye).SqrMagnitude() <
                   (b->transform()->position() - eye).SqrMagnitude();
        });
        if (points.size() > 4) points.resize(4);
        float pos[16] = {}, col[12] = {};
        for (size_t i = 0; i < points.size(); ++i) {
            Vector3 p = points[i]->transform()->position();
            pos[i * 4 + 0] = p.x;
            pos[i * 4 + 1] = p.y;
            pos[i * 4 + 2] = p.z;
            pos[i * 4 + 3] = std::max(points[i]->range, 0.001f);
            col[i * 3 + 0] = points[i]->color.r * points[i]->intensity;
            col[i * 3 + 1] = points[i]->color.g * points[i]->intensity;
            col[i * 3 + 2] = points[i]->color.b * points[i]->intensity;
        }
        auto use = [&](const LitProgram& p) {
            glUseProgram(p.id);
            glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProj.m);
            glUniformMatrix4fv(p.lightViewProj, 1, GL_FALSE, lightViewProj.m);
            glUniform1i(p.tex, 0);
            glUniform1i(p.shadowMap, 1);
            glUniform1i(p.shadowSize, shadowSize);
            glUniform4i(p.shadowTexels, shadowTexels.x0, shadowTexels.y0, shadowTexels.x1 - 1, shadowTexels.y1 - 1);
            glUniform2f(p.shadowBias, shadowBias[0], shadowBias[1]);
            glUniform3f(p.sunDir, sunDir.x, sunDir.y, sunDir.z);
            glUniform3f(p.sunColor, sunColor.x, sunColor.y, sunColor.z);
            glUniform3f(p.ambient, s.ambientColor.r, s.ambientColor.g, s.ambientColor.b);
            glUniform1i(p.pointCount, static_cast<GLint>(points.size()));
            glUniform4fv(p.pointPos, 4, pos);
            glUniform3fv(p.pointColor, 4, col);
            glUniform3f(p.eye, eye.x, eye.y, eye.z);
            glUniform3f(p.fogColor, s.fogColor.r, s.fogColor.g, s.fogColor.b);
            glUniform3f(p.fog, s.fogStart, s.fogEnd, s.fog ? 1.0f : 0.0f);
        };
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowOn ? shadowTexture : 0);
        glActiveTexture(GL_TEXTURE0);
        const int shadowed = Settings::String("/render/shadowFilter", "pcf") == "hard" ? 1 : 2;
        const int sh = shadowOn ? shadowed : 0;

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        for (int textured = 0; textured < 2; ++textured) {
            use(lit[textured][0]);
            DrawGroups(kUnshadowed, false, textured);
            if (!shadowOn) continue;
            use(lit[textured][sh]);
            DrawGroups(kShadowed, false, textured);
            // Shapes reaching across the shadow region's edge: with shadows inside it, without
            // them in the four bands round it.
            const PixelRect& r = shadowRegion;
            const PixelRect bands[4] = {{0, 0, w, r.y0}, {0, r.y1, w, h}, {0, r.y0, r.x0, r.y1}, {r.x1, r.y0, w, r.y1}};
            if (r.Empty()) continue;  // then nothing straddles it
            glEnable(GL_SCISSOR_TEST);
            glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
            DrawGroups(kStraddling, false, textured);
            use(lit[textured][0]);
            for (const PixelRect& b : bands) {
                if (b.Empty()) continue;
                glScissor(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
                DrawGroups(kStraddling, false, textured);
            }
            glDisable(GL_SCISSOR_TEST);
        }
        if (skyGradient) {
            glUseProgram(skyProgram);
            const Matrix4 inv = viewProj.Inverse();
            glUniformMatrix4fv(skyInvViewProj, 1, GL_FALSE, inv.m);
            glUniform3f(skyEye, eye.x, eye.y, eye.z);
            glUniform3f(skyHorizon, s.skyHorizonColor.r, s.skyHorizonColor.g, s.skyHorizonColor.b);
            glUniform3f(skyZenith, s.skyZenithColor.r, s.skyZenithColor.g, s.skyZenithColor.b);
            glDepthFunc(GL_LEQUAL);
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            glBindVertexArray(skyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glBindVertexArray(0);
            ++stats.drawCalls;
            glDepthMask(GL_TRUE);
            glDepthFunc(GL_LESS);
            glEnable(GL_CULL_FACE);
        }
        // See-through shapes last, blended over what is behind them, without hiding each other.
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (int textured = 0; textured < 2; ++textured) {
            use(lit[textured][sh]);
            DrawGroups(shadowOn ? kShadowed : kUnshadowed, true, textured);
        }
        glDepthMask(GL_TRUE);
    }

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (view3d) {
        // The smoothed view covers the whole target, so the target needs no clear.
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glDisable(GL_BLEND);
        glUseProgram(postProgram);
        glUniform1i(postSampler, 0);
        glUniform2f(postTexel, 1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, postColor);
        glBindVertexArray(skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        ++stats.drawCalls;
    }
    stats.drawCalls += ui.Draw(w, h);
}

RenderSystem& RenderSystem::Get() { return Installed<RenderSystem>::Get("RenderSystem"); }

RenderSystem::RenderSystem() : impl_(std::make_unique<Impl>()) {}
RenderSystem::~RenderSystem() = default;

bool RenderSystem::Attach(std::string* error) {
    std::string err;
    bool ok = impl_->Attach(&err);
    if (!ok) {
        Log::Error("drawing unavailable: " + err);
        if (error) *error = err;
    }
    return ok;
}

void RenderSystem::Detach() { impl_->Detach(); }
bool RenderSystem::attached() const { return impl_->attached; }

void RenderSystem::SetFramebufferSize(int width, int height) {
    impl_->fbWidth = std::max(width, 1);
    impl_->fbHeight = std::max(height, 1);
}

void RenderSystem::Draw() {
    Impl& m = *impl_;
    if (!m.attached) return;
    // The software renderer draws on its own threads while the next frame is prepared. Nothing
    // else holds the game back, so it is kept at most kFramesAhead frames ahead of the drawing:
    // queued frames would otherwise pile up without end (and take memory with them).
    constexpr size_t kFramesAhead = 2;
    while (m.inFlight.size() >= kFramesAhead) {
        GLsync oldest = m.inFlight.front();
        m.inFlight.erase(m.inFlight.begin());
        // A second at a time, so a lost context cannot hang the game.
        glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        glDeleteSync(oldest);
    }
    m.RenderFrame(0, m.fbWidth, m.fbHeight);
    m.inFlight.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
}

bool RenderSystem::RenderToImage(int width, int height, std::vector<uint8_t>& rgba) {
    Impl& m = *impl_;
    if (!m.attached || width <= 0 || height <= 0) return false;
    if (m.captureW != width || m.captureH != height) {
        if (!m.captureFbo) {
            glGenFramebuffers(1, &m.captureFbo);
            glGenRenderbuffers(1, &m.captureColor);
            glGenRenderbuffers(1, &m.captureDepth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, m.captureColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, m.captureDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, m.captureFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m.captureColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m.captureDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("screenshot framebuffer incomplete");
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return false;
        }
        m.captureW = width;
        m.captureH = height;
    }
    m.RenderFrame(m.captureFbo, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, m.captureFbo);
    std::vector<uint8_t> flipped(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL reads bottom row first; images are stored top row first.
    rgba.resize(flipped.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) std::memcpy(rgba.data() + y * row, flipped.data() + (height - 1 - y) * row, row);
    return true;
}

void RenderSystem::Finish() {
    if (impl_->attached) glFinish();
}

const RenderStats& RenderSystem::LastStats() const { return impl_->stats; }

void RenderSystem::SetShadowMapSize(int texels) { impl_->shadowSize = std::clamp(texels, 256, 8192); }
void RenderSystem::SetShadowDistance(float metres) { impl_->shadowDistance = std::max(metres, 1.0f); }

}  // namespace bm
