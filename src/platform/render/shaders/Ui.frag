
in vec2 vUv;
in vec4 vColor;
in float vCoverage;
out vec4 fragColor;
uniform sampler2D uTex;
void main() {
    vec4 t = texture(uTex, vUv);
    vec4 c = vCoverage > 0.5 ? vec4(vColor.rgb, vColor.a * t.r) : t * vColor;
    fragColor = vec4(c.rgb * c.a, c.a);
}
