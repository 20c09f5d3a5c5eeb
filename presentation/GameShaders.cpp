/*
 * Holds the GLSL sources of the game's shaders and registers them by name, joining shared chunks
 * with each shader's own main. The final look takes three steps: the silhouette pass marks where
 * the fragment's tiles are, the bevel bake turns that mask into light and outline distance, and
 * the final shaders read the result back at the home cell. The bake and FinalColor share one
 * encoding, half the light factor in red and four times the distance in green, so a change to one
 * needs the same change in the other.
 */
#include "presentation/GameShaders.h"

#include "engine/render/ShaderLibrary.h"

#include <string>

namespace {

// Tiles, centres and board quads: v_Local is the vertex in mesh space (a tile spans ±0.5 of a cell),
// v_Part the home cell and board size; the picture and the bake lie over the board's cells.
constexpr const char* kChannelVertex = R"(
in vec3 a_Position;
in vec4 a_UV1;
in vec4 a_UV2;
in vec4 a_UV3;
uniform mat4 u_ModelViewProjection;
out vec4 v_Borders;
out vec4 v_Part;
out vec2 v_Local;
void main() {
    v_Borders = a_UV1;
    v_Part = a_UV2;
    v_Local = a_UV3.zw;
    gl_Position = u_ModelViewProjection * vec4(a_Position, 1.0);
}
)";

// Shared by the fragment stages of tiles and centres.
constexpr const char* kTileCommon = R"(
in vec4 v_Borders;
in vec4 v_Part;
in vec2 v_Local;
out vec4 o_Color;
// Light falls from the upper left.
const vec2 kLight = vec2(-0.5547, 0.8321);

vec2 BoardUv(vec2 local) {
    return (v_Part.xy + local + 0.5) / v_Part.zw;
}

// The nearest open edge of the tile: its distance in cells and its outward normal.
void NearestOpenEdge(vec2 v, inout float d, inout vec2 n) {
    vec4 open = vec4(1.0) - step(vec4(0.5), v_Borders);
    vec4 dist = vec4(0.5 - v.x, v.y + 0.5, v.x + 0.5, 0.5 - v.y);
    if (open.x > 0.5 && dist.x < d) { d = dist.x; n = vec2(1.0, 0.0); }
    if (open.y > 0.5 && dist.y < d) { d = dist.y; n = vec2(0.0, -1.0); }
    if (open.z > 0.5 && dist.z < d) { d = dist.z; n = vec2(-1.0, 0.0); }
    if (open.w > 0.5 && dist.w < d) { d = dist.w; n = vec2(0.0, 1.0); }
}

// A line of width w along the outline, smoothed over one pixel; nothing when w is 0.
float Outline(float d, float w) {
    float px = max(max(fwidth(v_Local.x), fwidth(v_Local.y)), 1e-5);
    return clamp((w - d) / px + 0.5, 0.0, 1.0) * clamp(w / px, 0.0, 1.0);
}
)";

// The sign of v picks the two borders that meet at the pixel's corner: right or left for joinedX,
// top or bottom for joinedY. At v = (0.48, 0.48) both distances are 0.02, under kCornerCut, so the
// pixel is dropped if the right and top are joined. The bevel is full up to 0.048 from an open
// edge and gone at 0.08; a top edge brightens the picture by about 1.29, a bottom edge darkens it
// to about 0.71. With no open edge d stays 1000, which leaves neither bevel nor outline.
constexpr const char* kMaskingTileFragment = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _OutlineWidth;
uniform vec4 _OutlineColor;
const float kBevelWidth = 0.08;
const float kBevelStrength = 0.35;
// Smaller than the centre's reach past the corner, so the centre covers it.
const float kCornerCut = 0.03;
void main() {
    vec2 v = v_Local;
    float joinedX = v.x > 0.0 ? v_Borders.x : v_Borders.z;
    float joinedY = v.y > 0.0 ? v_Borders.w : v_Borders.y;
    vec2 toEdge = 0.5 - abs(v);
    if (joinedX > 0.5 && joinedY > 0.5 && toEdge.x < kCornerCut && toEdge.y < kCornerCut)
        discard;
    float d = 1000.0;
    vec2 n = vec2(0.0);
    NearestOpenEdge(v, d, n);
    vec4 picture = texture(_MainTex, BoardUv(v));
    float band = 1.0 - smoothstep(kBevelWidth * 0.6, kBevelWidth, d);
    vec3 color = picture.rgb * (1.0 + kBevelStrength * dot(n, kLight) * band);
    color = mix(color, _OutlineColor.rgb, Outline(d, _OutlineWidth.x) * _OutlineColor.a);
    o_Color = vec4(color, picture.a) * _Color;
}
)";

// Uses the same BoardUv as the tiles, so the picture runs on without a seam between them. For home
// cell (2, 1) on a 5 × 5 board, local (0, 0) reads the picture at (0.5, 0.3). The multiplier
// leaves alpha alone.
constexpr const char* kMaskingCenterFragment = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _ColorMultiplier;
void main() {
    vec4 picture = texture(_MainTex, BoardUv(v_Local));
    o_Color = vec4(picture.rgb * _ColorMultiplier, picture.a) * _Color;
}
)";

// The substitute materials get "_BoardSizeTileOffset": w is 1 on a centre.
constexpr const char* kSilhouetteFragment = R"(
uniform vec4 _BoardSizeTileOffset;
void main() {
    if (_BoardSizeTileOffset.w > 0.5)
        discard;
    o_Color = vec4(1.0);
}
)";

// The bevel camera's view: clip space spans the N + 1 cells of the view on both axes.
constexpr const char* kViewVertex = R"(
in vec3 a_Position;
uniform mat4 u_ModelViewProjection;
out vec2 v_View;
void main() {
    gl_Position = u_ModelViewProjection * vec4(a_Position, 1.0);
    v_View = gl_Position.xy;
}
)";

// Works in the view alone, so it needs nothing of the meshes but their shape: "_BoardSizeTileOffset"
// gives the view's span in cells (x) and how far the cell grid sits off its centre (y, z);
// "_MaskTex" is the first camera's image of the same view, the fragment's silhouette.
constexpr const char* kBevelBakeFragment = R"(
uniform sampler2D _MaskTex;
uniform vec4 _BoardSizeTileOffset;
uniform float _BevelWidth;
uniform float _BevelStrength;
in vec2 v_View;
out vec4 o_Color;
const vec2 kLight = vec2(-0.5547, 0.8321);

// Whether the fragment holds the cell whose centre lies there, in cells from the view's centre.
bool Holds(vec2 cellCentre) {
    vec2 uv = cellCentre / _BoardSizeTileOffset.x + 0.5;
    return textureLod(_MaskTex, uv, 0.0).a > 0.5;
}

void Edge(vec2 centre, vec2 side, float dist, inout float d, inout vec2 n) {
    if (!Holds(centre + side) && dist < d) {
        d = dist;
        n = side;
    }
}

// A corner between two held neighbours whose diagonal cell is not held is a corner of the outline.
void InnerCorner(vec2 centre, vec2 v, vec2 corner, inout float d, inout vec2 n) {
    if (!Holds(centre + vec2(corner.x, 0.0)) || !Holds(centre + vec2(0.0, corner.y)) || Holds(centre + corner))
        return;
    vec2 r = corner * 0.5 - v;
    float dc = length(r);
    if (dc < d) {
        d = dc;
        n = dc > 1e-5 ? r / dc : normalize(corner);
    }
}

void main() {
    if (_BoardSizeTileOffset.w > 0.5)
        discard;
    vec2 p = v_View * _BoardSizeTileOffset.x * 0.5;
    vec2 offset = _BoardSizeTileOffset.yz;
    vec2 centre = floor(p + offset) + 0.5 - offset;
    vec2 v = p - centre;
    float d = 1000.0;
    vec2 n = vec2(0.0);
    Edge(centre, vec2(1.0, 0.0), 0.5 - v.x, d, n);
    Edge(centre, vec2(0.0, -1.0), v.y + 0.5, d, n);
    Edge(centre, vec2(-1.0, 0.0), v.x + 0.5, d, n);
    Edge(centre, vec2(0.0, 1.0), 0.5 - v.y, d, n);
    InnerCorner(centre, v, vec2(1.0, 1.0), d, n);
    InnerCorner(centre, v, vec2(1.0, -1.0), d, n);
    InnerCorner(centre, v, vec2(-1.0, 1.0), d, n);
    InnerCorner(centre, v, vec2(-1.0, -1.0), d, n);
    float band = 1.0 - smoothstep(_BevelWidth * 0.55, _BevelWidth, d);
    float light = 1.0 + _BevelStrength * dot(n, kLight) * band;
    o_Color = vec4(clamp(light * 0.5, 0.0, 1.0), clamp(d * 4.0, 0.0, 1.0), 0.5, 1.0);
}
)";

// Reads the bake at the home cell, so a fragment keeps its look wherever it lies.
constexpr const char* kFinalCommon = R"(
uniform sampler2D _MainTex;
uniform sampler2D _BakedTex;
uniform vec4 _Color;
uniform vec4 _OutlineWidth;
uniform vec4 _OutlineColor;
// How far in from the outline the inner shadow reaches, in cells.
const float kShadowReach = 0.035;

vec4 FinalColor(vec4 bake) {
    vec4 picture = texture(_MainTex, BoardUv(v_Local));
    float d = bake.g * 0.25;
    vec3 color = picture.rgb * mix(1.0, bake.r * 2.0, _OutlineWidth.z * bake.a);
    color *= 1.0 - _OutlineWidth.y * bake.a * exp(-d / kShadowReach);
    float outline = Outline(d, _OutlineWidth.x) * bake.a * _OutlineColor.a;
    return vec4(mix(color, _OutlineColor.rgb, outline), 1.0) * _Color;
}
)";

// Nothing is discarded here: the bake's alpha weights bevel, shadow and outline in FinalColor, so
// where it is 0 the plain picture shows. Red 0.5 decodes to a light factor of 1, and green 0.4 to
// a distance of 0.1 cells. The inner shadow fades exponentially: 0.035 cells in from the outline
// it has about 37% of its strength.
constexpr const char* kFinalTileFragment = R"(
void main() {
    o_Color = FinalColor(texture(_BakedTex, BoardUv(v_Local)));
}
)";

// A centre can reach past the tiles, so pixels the bake does not cover are dropped rather than
// drawn as bare picture.
constexpr const char* kFinalCenterFragment = R"(
void main() {
    vec4 bake = texture(_BakedTex, BoardUv(v_Local));
    if (bake.a < 0.5)
        discard;
    o_Color = FinalColor(bake);
}
)";

// The nearer edge decides the groove: brightness is 0.7 on the edge, 0.85 at 0.025 cells in and
// full from 0.05 on. Two neighbouring cells each draw their half of the line between them.
constexpr const char* kBackQuadFragment = R"(
in vec4 v_Borders;
in vec4 v_Part;
in vec2 v_Local;
uniform vec4 _Color;
out vec4 o_Color;
void main() {
    vec2 toEdge = 0.5 - abs(v_Local);
    float groove = 1.0 - 0.3 * (1.0 - smoothstep(0.0, 0.05, min(toEdge.x, toEdge.y)));
    o_Color = vec4(_Color.rgb * groove, _Color.a);
}
)";

// Full strength inside the middle square of ±0.15, then a rounded fade: local (0.325, 0) gives q =
// 0.5 and half the alpha, and the quad's sides reach 0. Only alpha fades, so the glow depends on
// the material blending.
constexpr const char* kLightFragment = R"(
in vec4 v_Borders;
in vec4 v_Part;
in vec2 v_Local;
uniform vec4 _Color;
out vec4 o_Color;
void main() {
    vec2 q = max(abs(v_Local) * 2.0 - 0.3, 0.0) / 0.7;
    float falloff = 1.0 - smoothstep(0.0, 1.0, length(q));
    o_Color = vec4(_Color.rgb, _Color.a * falloff);
}
)";

// A saturation of 1 keeps the picture's colours and 0 leaves only its luma, where pure red becomes
// a grey of 0.299. The picture's own alpha is ignored; opacity comes from the tint.
constexpr const char* kPlateFragment = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Saturation;
in vec2 v_UV;
out vec4 o_Color;
void main() {
    vec4 picture = texture(_MainTex, v_UV);
    float grey = dot(picture.rgb, vec3(0.299, 0.587, 0.114));
    o_Color = vec4(mix(vec3(grey), picture.rgb, _Saturation), 1.0) * _Color;
}
)";

// A photo corner: a triangle over the board's corner, which lies at the quad's centre, with a
// narrow lip past the board's edges; uv (0, 0) is the quad's outer corner.
constexpr const char* kCornerFragment = R"(
uniform vec4 _Color;
in vec2 v_UV;
out vec4 o_Color;
const float kLip = 0.05;
const float kSize = 0.3;
void main() {
    vec2 p = v_UV - 0.5;
    float px = max(max(fwidth(p.x), fwidth(p.y)), 1e-5);
    float inside = clamp((kSize - (p.x + p.y)) / px, 0.0, 1.0);
    inside *= clamp((p.x + kLip) / px, 0.0, 1.0) * clamp((p.y + kLip) / px, 0.0, 1.0);
    float shade = 0.8 + 0.2 * smoothstep(-kLip, kSize, p.x + p.y);
    o_Color = vec4(_Color.rgb * shade, _Color.a * inside);
}
)";

void Register(const char* name, const char* vertex, const std::string& fragment) {
    engine::ShaderLibrary::Register(name, vertex, fragment);
}

} // namespace

void GameShaders::RegisterAll() {
    // Lives as long as the process, so later calls return before any source is joined.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Has to come first in each joined source, because GLSL needs the inputs and functions
    // declared before the code that uses them.
    const std::string tile = kTileCommon;
    // FinalColor calls BoardUv and Outline, hence the tile chunk ahead of it.
    const std::string finalLook = tile + kFinalCommon;
    Register(kMaskingTile, kChannelVertex, tile + kMaskingTileFragment);
    Register(kMaskingCenter, kChannelVertex, tile + kMaskingCenterFragment);
    // Centres discard themselves here, so they cannot fill the open corners that the bake looks
    // for in the mask.
    Register(kSilhouette, kChannelVertex, tile + kSilhouetteFragment);
    // Stands alone, without the tile chunk, and so repeats kLight; a new light direction has to be
    // set in both places. With a span of 6 and no offset, a pixel at p = (1.2, 0.3) lies in the
    // cell centred on (1.5, 0.5), whose mask is read at about (0.75, 0.58). The four sides are
    // tested first, then the inner corners, each replacing the result only when it is nearer.
    Register(kBevelBake, kViewVertex, kBevelBakeFragment);
    Register(kFinalTile, kChannelVertex, finalLook + kFinalTileFragment);
    Register(kFinalCenter, kChannelVertex, finalLook + kFinalCenterFragment);
    // The back quad and the light take their position in the cell from mesh channel 3, so their
    // meshes must fill it just as tiles do.
    Register(kBackQuad, kChannelVertex, kBackQuadFragment);
    Register(kLight, kChannelVertex, kLightFragment);
    // The plate and the corner read v_UV, which the channel vertex stage does not write, so they
    // use the library's standard one.
    Register(kPlate, engine::ShaderLibrary::StandardVertexSource(), kPlateFragment);
    Register(kCorner, engine::ShaderLibrary::StandardVertexSource(), kCornerFragment);
}
