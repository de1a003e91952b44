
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
