
in vec4 vColor;
in vec2 vLocal;
in vec2 vHalf;
in vec2 vShape;
out vec4 fragColor;
void main() {
    float r = vShape.x;
    vec2 q = abs(vLocal) - vHalf + vec2(r);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float a = vColor.a * (1.0 - smoothstep(-0.5 * vShape.y, 0.5 * vShape.y, d));
    fragColor = vec4(vColor.rgb * a, a);
}
