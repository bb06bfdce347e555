#version 110
// The unlimited zoom. The first picture is cut into a grid of tiles, each
// tile a small copy of the second picture tinted with the colour of the
// first picture under it, framed by the tile texture. As "zoom" falls from
// 1 to its floor the view closes in on one tile until that tile, now the
// second picture in its own colours, fills the screen.
uniform sampler2D balloon;   // the picture we zoom out of
uniform sampler2D tilling;   // one tile's relief, seamless over [0, 1]
uniform sampler2D newimage;  // the picture we zoom into
uniform float zoom;          // 1 down to the floor 0.5013

const float TILES = 48.0;    // tiles across and down the picture
const float TARGET = 24.0;   // the tile we dive into, along both axes
const float FLOOR = 0.5013;

float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

void main()
{
    vec2 p = gl_TexCoord[0].st;
    // u runs 0..1 as zoom falls 1..floor; the magnification grows
    // exponentially with it, from 1 to TILES, so one tile fills the screen.
    float u = clamp((1.0 - zoom) / (1.0 - FLOOR), 0.0, 1.0);
    float mag = pow(TILES, u);
    // The point that stays put: it maps the target tile onto the screen
    // exactly when mag reaches TILES.
    vec2 fixedpt = vec2(TARGET / (TILES - 1.0));
    vec2 q = fixedpt + (p - fixedpt) / mag;

    vec2 cell = q * TILES;
    vec2 tile = floor(cell);
    vec2 local = cell - tile;

    vec3 direct = texture2D(balloon, q).rgb;
    vec3 under = texture2D(balloon, (tile + 0.5) / TILES).rgb;
    vec3 mini = texture2D(newimage, local).rgb;

    // Each tile: the small picture's light and shade in the colour under it,
    // turning to the small picture's own colours as it comes near. A little
    // light is kept in the darkest tiles, so that their pictures still show.
    vec3 tinted = (0.12 + 0.88 * under) * (0.55 + 0.9 * luma(mini));
    float own = smoothstep(0.45, 0.92, u);
    vec3 mosaic = mix(tinted, mini, own);

    // The tile texture as relief, neutral where the tile's middle is.
    vec3 relief = texture2D(tilling, local).rgb;
    vec3 middle = max(texture2D(tilling, vec2(0.5)).rgb, vec3(0.05));
    float framed = smoothstep(0.08, 0.3, u) * (1.0 - smoothstep(0.8, 0.99, u));
    mosaic *= mix(vec3(1.0), clamp(relief / middle, 0.0, 1.6), framed);

    float tiled = smoothstep(0.02, 0.22, u);
    gl_FragColor = vec4(mix(direct, mosaic, tiled), 1.0);
}
