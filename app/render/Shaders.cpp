/*
 * Holds the GLSL ES 3.00 sources that draw meshes, text, particle billboards and the flat UI. Each
 * vertex source fixes its attribute locations, so vertex buffers must be laid out to match, and
 * its outputs must agree in name, type and flatness with the inputs of the fragment source it is
 * linked with. kUiVertex serves both kUiSolidFragment and the variants UiFragment assembles. Every
 * fragment shader ends alike: it makes a premultiplied colour, clamps it and folds in uVeil. That
 * last step keeps the alpha, so blending over a veiled background equals veiling the finished
 * picture.
 */
#include "app/render/Shaders.h"

namespace frontend::shaders {

// Lighting is done in world space. The normal has a matrix of its own, since under uneven scale
// normals do not turn as positions do; its length does not matter, as the fragment stage
// normalises it after interpolation. uToLight is declared in both stages, and GLSL ES links them
// only if type and precision agree, which the fragment source's highp line ensures.
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec3 uToLight; // unit vector against the way the light travels
uniform vec3 uCameraPosition;
out vec3 vNormal;
out vec3 vToEye;
out vec3 vHalfway;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vNormal = uNormalMatrix * aNormal;
    // Unit vectors that turn little across a triangle: normalised here, not for every pixel.
    vToEye = normalize(uCameraPosition - world.xyz);
    vHalfway = normalize(uToLight + vToEye);
    gl_Position = uViewProjection * world;
}
)";

const char* const kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec3 vToEye;
in vec3 vHalfway;
uniform vec4 uColor;
uniform int uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor; // colour times intensity
uniform vec3 uAmbient;
uniform vec4 uVeil; // premultiplied veil colour folded into the picture; zero for none
out vec4 fragColor;
void main() {
    vec3 color = uColor.rgb;
    if (uLit != 0) {
        vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
        float facing = dot(n, uToLight);
        // Wrapped diffuse keeps the shape of faces turned away from the light.
        float diffuse = max((facing + 0.3) / 1.3, 0.0);
        // Hemisphere ambient: a little brighter from above than from below.
        vec3 ambient = uAmbient * mix(0.8, 1.1, n.y * 0.5 + 0.5);
        // Powers by multiplication (h^40, e^3): a software rasteriser's pow costs far more.
        float h = max(dot(n, vHalfway), 0.0);
        float h5 = h * h * h * h * h;
        float h10 = h5 * h5;
        float h20 = h10 * h10;
        float highlight = facing >= 0.0 ? h20 * h20 * 0.22 : 0.0;
        // A faint rim separates silhouettes from the background.
        float e = 1.0 - max(dot(n, vToEye), 0.0);
        float rim = e * e * e * 0.12;
        color = color * (ambient + uLightColor * diffuse * 0.85) + uLightColor * highlight + vec3(rim);
    }
    fragColor = vec4(color * uColor.a, uColor.a);
    // A panel's veil folded into the picture (FrameRenderer): the veil over what this fragment
    // leaves, what lies below being veiled already; clamped first, as the frame buffer clamps
    // what it blends. Zero: no veil.
    fragColor = clamp(fragColor, 0.0, 1.0);
    fragColor = fragColor * (1.0 - uVeil.a) + uVeil * fragColor.a;
}
)";

// Positions are already in the world, hence no model matrix. The outline's colour and edge are
// flat: a triangle takes them from one of its vertices, so all corners of a glyph must carry the
// same values. The fill colour is interpolated and may differ between corners.
const char* const kTextVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutlineColor;
layout(location = 4) in float aOutlineEdge;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vOutlineColor;
flat out float vOutlineEdge;
void main() {
    vUv = aUv;
    vColor = aColor;
    vOutlineColor = aOutlineColor;
    vOutlineEdge = aOutlineEdge;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The atlas field rises towards the inside of a glyph. The antialiasing ramp follows the field's
// change per pixel, so edges stay about as sharp at any size; the 1e-4 floor keeps smoothstep's
// two edges apart where the field is flat, as its result is undefined when they meet. The outline
// is weighted by 1 - fill to avoid counting a pixel twice: with opaque colours, fill 0.25 and
// outer 1 give 0.25 + 0.75, alpha 1.
const char* const kTextFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
flat in vec4 vOutlineColor;
flat in float vOutlineEdge; // field value of the outline's outer edge (>= uEdge: no outline)
uniform sampler2D uAtlas;
uniform float uEdge;        // field value of the glyph edge
uniform vec4 uVeil;
out vec4 fragColor;
void main() {
    float d = texture(uAtlas, vUv).r;
    float w = max(fwidth(d) * 0.7, 1e-4);
    float fill = smoothstep(uEdge - w, uEdge + w, d);
    float outer = vOutlineEdge < uEdge ? smoothstep(vOutlineEdge - w, vOutlineEdge + w, d) : 0.0;
    vec4 body = vec4(vColor.rgb, 1.0) * vColor.a * fill;
    vec4 rim = vec4(vOutlineColor.rgb, 1.0) * vOutlineColor.a * outer * (1.0 - fill);
    fragColor = body + rim;
    fragColor = clamp(fragColor, 0.0, 1.0);
    fragColor = fragColor * (1.0 - uVeil.a) + uVeil * fragColor.a;
}
)";

// The quad is already placed in the world. aCorner is interpolated so that its length is the
// distance from the centre, in units where the fragment shader's disc has radius 1: corners at -1
// and 1 make the disc just touch the quad's sides.
const char* const kBillboardVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Draws a soft disc: opaque up to r = 0.5, half gone at 0.75 and nothing from 1, so the quad's
// corners stay invisible. The core is lightened by 0.3 at the centre, fading out by r = 0.45. The
// colour is capped before it is multiplied by alpha: 0.9 + 0.3 becomes 1, and no channel exceeds
// the alpha.
const char* const kBillboardFragment = R"(#version 300 es
precision highp float;
in vec2 vCorner;
in vec4 vColor;
uniform vec4 uVeil;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float alpha = 1.0 - smoothstep(0.5, 1.0, r);
    vec3 color = vColor.rgb + vec3(0.3) * (1.0 - smoothstep(0.0, 0.45, r));
    fragColor = vec4(min(color, vec3(1.0)), 1.0) * vColor.a * alpha;
    fragColor = clamp(fragColor, 0.0, 1.0);
    fragColor = fragColor * (1.0 - uVeil.a) + uVeil * fragColor.a;
}
)";

// Pixels count from the bottom left with y upwards: on an 800 x 600 screen (0, 0) goes to clip
// (-1, -1) and (400, 300) to the centre. vLocal must be in pixels as well, because the shapes'
// antialiasing takes one unit of distance as one pixel. vShape is flat, so all corners of an item
// need equal values. Shapes read vHalf and glyphs vUv, both packed into one attribute.
const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec4 aPositionLocal; // screen pixels; offset from the shape's centre
layout(location = 1) in vec4 aHalfUv;        // half size; atlas coordinates of glyphs
layout(location = 2) in vec3 aShape;         // corner radius, border width, shadow; glyph edges
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aBorderColor;   // border, or a glyph's outline
uniform vec2 uScreen;
out vec2 vLocal;
out vec2 vHalf;
out vec2 vUv;
flat out vec3 vShape;
out vec4 vColor;
out vec4 vBorderColor;
void main() {
    vLocal = aPositionLocal.zw;
    vHalf = aHalfUv.xy;
    vUv = aHalfUv.zw;
    vShape = aShape;
    vColor = aColor;
    vBorderColor = aBorderColor;
    gl_Position = vec4(aPositionLocal.xy / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

namespace {

// Follows the version line and the defines of one variant (UiFragment). A software rasteriser
// runs every branch of a shader for every pixel, so each kind of item gets a program of its own
// in which the branches of the other kinds fold away.
const char* const kUiFragmentBody = R"(
precision highp float;
in vec2 vLocal;
in vec2 vHalf;
in vec2 vUv;
flat in vec3 vShape; // corner radius, border width, shadow; for glyphs the fill and outline edges
in vec4 vColor;
in vec4 vBorderColor;
uniform sampler2D uAtlas;
uniform vec4 uVeil; // premultiplied veil colour folded into the picture; zero for none
out vec4 fragColor;

#if UI_GLYPH
void main() {
    float d = texture(uAtlas, vUv).r;
    float w = max(fwidth(d) * 0.7, 1e-4);
    float fill = smoothstep(vShape.x - w, vShape.x + w, d);
    float outer = vShape.y < vShape.x ? smoothstep(vShape.y - w, vShape.y + w, d) : 0.0;
    vec4 body = vec4(vColor.rgb, 1.0) * vColor.a * fill;
    vec4 rim = vec4(vBorderColor.rgb, 1.0) * vBorderColor.a * outer * (1.0 - fill);
    fragColor = body + rim;
    fragColor = clamp(fragColor, 0.0, 1.0);
    fragColor = fragColor * (1.0 - uVeil.a) + uVeil * fragColor.a;
}
#else
float sdBox(vec2 p, vec2 b) {
    vec2 d = abs(p) - b;
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}
float sdRoundBox(vec2 p, vec2 b, float r) { return sdBox(p, b - vec2(r)) - r; }
float sdSegment(vec2 p, vec2 a, vec2 b, float r) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h) - r;
}
// Signed distance to the line through a and b, positive on its left (seen along a -> b).
float sdLeft(vec2 p, vec2 a, vec2 b) {
    vec2 e = normalize(b - a);
    return (p - a).y * e.x - (p - a).x * e.y;
}
// Convex polygons as the intersection of their sides, in either winding; exact near the edges,
// which is where antialiasing looks.
float sdTriangle(vec2 p, vec2 a, vec2 b, vec2 c) {
    float o = sign((b - a).x * (c - a).y - (b - a).y * (c - a).x);
    return max(max(-o * sdLeft(p, a, b), -o * sdLeft(p, b, c)), -o * sdLeft(p, c, a));
}
float sdQuad(vec2 p, vec2 a, vec2 b, vec2 c, vec2 d) {
    float o = sign((b - a).x * (c - a).y - (b - a).y * (c - a).x);
    return max(max(-o * sdLeft(p, a, b), -o * sdLeft(p, b, c)), max(-o * sdLeft(p, c, d), -o * sdLeft(p, d, a)));
}
// A five-pointed star, one point up: the outline runs straight in angle from each point
// (radius `outer`) to the notch between two points (radius `inner`).
float sdStar(vec2 p, float outer, float inner) {
    const float sector = 6.2831853 / 5.0;
    float a = atan(p.x, p.y);
    float t = abs(mod(a + sector * 0.5, sector) - sector * 0.5) / (sector * 0.5);
    return (length(p) - mix(outer, inner, t)) * 0.6;
}
// An arc of a circle around c opening towards +x, `spread` radians either side.
float sdArc(vec2 p, vec2 c, float radius, float spread, float thickness) {
    vec2 q = p - c;
    if (abs(atan(q.y, q.x)) <= spread) return abs(length(q) - radius) - thickness;
    vec2 end = radius * vec2(cos(spread), sin(spread));
    return min(length(q - end), length(q - vec2(end.x, -end.y))) - thickness;
}

float speakerBody(vec2 p) {
    float box = sdRoundBox(p - vec2(-0.5, 0.0), vec2(0.2, 0.24), 0.06);
    float cone = sdQuad(p, vec2(-0.36, -0.24), vec2(0.06, -0.62), vec2(0.06, 0.62), vec2(-0.36, 0.24)) - 0.03;
    return min(box, cone);
}
float phone(vec2 p) { return abs(sdRoundBox(p, vec2(0.3, 0.56), 0.13)) - 0.075; }
float hand(vec2 p, float fingerTop) {
    float finger = sdSegment(p, vec2(-0.12, -0.1), vec2(-0.12, fingerTop), 0.15);
    float palm = sdRoundBox(p - vec2(0.1, -0.42), vec2(0.38, 0.32), 0.17);
    float knuckles = min(min(length(p - vec2(0.13, -0.12)) - 0.14, length(p - vec2(0.36, -0.15)) - 0.13),
                         length(p - vec2(0.56, -0.24)) - 0.11);
    float thumb = sdSegment(p, vec2(-0.2, -0.45), vec2(-0.5, -0.15), 0.13);
    float cuff = sdRoundBox(p - vec2(0.1, -0.86), vec2(0.3, 0.1), 0.04);
    return min(min(min(finger, palm), min(knuckles, thumb)), cuff);
}

// The icons of platform::IconKind in a box of half size 1 (UI_SHAPE is a constant, so only the
// one icon is left in the program).
float iconDistance(vec2 p) {
    const int icon = UI_SHAPE;
    if (icon == 1) { // Speaker
        p.x += 0.08;
        float waves = min(sdArc(p, vec2(0.06, 0.0), 0.36, 0.8, 0.07), sdArc(p, vec2(0.06, 0.0), 0.64, 0.85, 0.07));
        return min(speakerBody(p), waves);
    }
    if (icon == 2) { // SpeakerOff
        p.x += 0.12;
        float cross = min(sdSegment(p, vec2(0.3, -0.22), vec2(0.74, 0.22), 0.075),
                          sdSegment(p, vec2(0.3, 0.22), vec2(0.74, -0.22), 0.075));
        return min(speakerBody(p), cross);
    }
    if (icon == 3) { // Vibrate
        float marks = min(sdSegment(vec2(abs(p.x), p.y), vec2(0.55, -0.26), vec2(0.55, 0.26), 0.065),
                          sdSegment(vec2(abs(p.x), p.y), vec2(0.78, -0.15), vec2(0.78, 0.15), 0.065));
        return min(phone(p), marks);
    }
    if (icon == 4) { // VibrateOff
        float slash = sdSegment(p, vec2(-0.7, -0.7), vec2(0.7, 0.7), 0.075);
        return min(max(phone(p), -(slash - 0.1)), slash);
    }
    if (icon == 5) { // Coin: a disc with a rim and a star stamped in
        float r = length(p);
        float coin = r - 0.9;
        coin = max(coin, -(abs(r - 0.7) - 0.05));
        return max(coin, -sdStar(p, 0.5, 0.22));
    }
    if (icon == 6) return hand(p, 0.74);  // Hand
    if (icon == 7) {                       // HandPressed: shorter finger and a ripple at its tip
        float ripple = abs(length(p - vec2(-0.12, 0.66)) - 0.3) - 0.045;
        return min(hand(p * 1.06 + vec2(0.0, 0.04), 0.5), max(ripple, -(p.y - 0.62)));
    }
    if (icon == 8) { // Gear
        float r = length(p);
        float a = atan(p.y, p.x);
        float tooth = clamp(cos(a * 8.0) * 2.2 + 0.4, 0.0, 1.0);
        float gear = (r - (0.66 + 0.24 * tooth)) * 0.8;
        return max(gear, -(r - 0.28));
    }
    if (icon == 9) { // Arrow, pointing right
        float shaft = sdRoundBox(p - vec2(-0.25, 0.0), vec2(0.5, 0.14), 0.05);
        float head = sdTriangle(p, vec2(0.12, 0.56), vec2(0.86, 0.0), vec2(0.12, -0.56)) - 0.03;
        return min(shaft, head);
    }
    if (icon == 10) // Plus
        return min(sdRoundBox(p, vec2(0.76, 0.17), 0.08), sdRoundBox(p, vec2(0.17, 0.76), 0.08));
    if (icon == 11) // Check
        return min(sdSegment(p, vec2(-0.62, 0.02), vec2(-0.2, -0.42), 0.15),
                   sdSegment(p, vec2(-0.2, -0.42), vec2(0.66, 0.48), 0.15));
    return 1e5;
}

// Signed distance in pixels, negative inside. UI_SHAPE 0: a box with rounded corners (the radius
// is 0 for a rectangle and half the shorter side for a circle); else an icon.
float shapeDistance(vec2 p) {
#if UI_SHAPE == 0
    return sdRoundBox(p, vHalf, vShape.x);
#else
    float shortest = min(vHalf.x, vHalf.y);
    return iconDistance(p / max(shortest, 1e-3)) * shortest;
#endif
}

void main() {
    float d = shapeDistance(vLocal);
    vec4 color = vec4(vColor.rgb, 1.0) * vColor.a;
    float border = vShape.y;
    if (border > 0.0) {
        float inner = clamp(0.5 - (d + border), 0.0, 1.0);
        color = mix(vec4(vBorderColor.rgb, 1.0) * vBorderColor.a, color, inner);
    }
    vec4 shape = color * clamp(0.5 - d, 0.0, 1.0);
#if UI_SHADOW
    float shadow = vShape.z;
    float sd = shapeDistance(vLocal + vec2(0.0, shadow * 0.35));
    float s = (1.0 - smoothstep(-shadow, shadow, sd)) * 0.3 * vColor.a;
    shape += vec4(0.0, 0.0, 0.0, s) * (1.0 - shape.a);
#endif
    shape = clamp(shape, 0.0, 1.0);
    fragColor = shape * (1.0 - uVeil.a) + uVeil * shape.a;
}
#endif
)";

} // namespace

// No distance or texture is evaluated, so coverage is the geometry itself. vBorderColor is added
// as it stands, whereas the UiFragment programs multiply its rgb by its alpha: here it must arrive
// premultiplied, and zero when nothing is to be added.
const char* const kUiSolidFragment = R"(#version 300 es
precision highp float;
in vec4 vColor;
in vec4 vBorderColor;
uniform vec4 uVeil;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb, 1.0) * vColor.a + vBorderColor;
    fragColor = clamp(fragColor, 0.0, 1.0);
    fragColor = fragColor * (1.0 - uVeil.a) + uVeil * fragColor.a;
}
)";

std::string UiFragment(UiVariant variant) {
    // The version line must come first: GLSL demands it, and ShaderProgram::AdaptSource rewrites
    // it only at the very start.
    std::string source = "#version 300 es\n";
    // With 1 the body compiles just its glyph branch, which ignores the other two defines. uAtlas
    // is sampled in that branch alone, so in shape programs its location may be -1.
    source += "#define UI_GLYPH " + std::to_string(variant.glyph ? 1 : 0) + "\n";
    // 0 is the rounded box, 1 to 11 the icons. Icons are measured in units of the shorter half
    // size and scaled back to pixels: in a box of half size 20 x 30, the offset (10, 0) is looked
    // up at (0.5, 0) and the distance multiplied by 20. Another number yields a huge distance, so
    // nothing is drawn.
    source += "#define UI_SHAPE " + std::to_string(variant.shape) + "\n";
    // The shadow measures the shape a second time, shifted down by 0.35 of vShape.z, and lies
    // beneath it. A value of 10 moves it 3.5 pixels and fades it over 10 pixels either side of the
    // edge, so the quad must reach beyond the shape. The value must be above 0, or smoothstep's
    // edges meet.
    source += "#define UI_SHADOW " + std::to_string(variant.shadow ? 1 : 0) + "\n";
    // In the shape branch, coverage is 0.5 - d clamped: half on the edge, full from half a pixel
    // inside. A border lies inside the outline: at width 2, d = -1 shows border colour and d = -3
    // the fill.
    return source + kUiFragmentBody;
}

} // namespace frontend::shaders
