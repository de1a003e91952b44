
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aCoverage;
layout(location = 4) in vec2 aLocal;
layout(location = 5) in vec2 aHalf;
layout(location = 6) in vec2 aShape;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vCoverage;
out vec2 vLocal;
out vec2 vHalf;
out vec2 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vCoverage = aCoverage;
    vLocal = aLocal;
    vHalf = aHalf;
    vShape = aShape;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
