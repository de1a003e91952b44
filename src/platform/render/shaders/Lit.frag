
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
