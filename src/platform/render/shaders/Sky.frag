
in vec3 vDir;
uniform vec3 uHorizon;
uniform vec3 uZenith;
out vec4 fragColor;
void main() {
    float up = max(vDir.y, 0.0) * inversesqrt(dot(vDir, vDir));
    fragColor = vec4(mix(uHorizon, uZenith, up * (2.0 - up)), 1.0);
}
