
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
