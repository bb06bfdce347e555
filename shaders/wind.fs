#version 110
// The balloon picture taken by the wind. "percentage" runs from about -0.63
// to 1. Below 0 the wind rises and the picture ripples more and more. From 0
// the gust tears it away from the left: the picture comes apart into small
// flakes that are carried off to the right and upwards, shrinking and fading,
// the tear running ragged across the picture until at 1 nothing is left and
// the background shows. There is no clock here: the ripple's phase is taken
// from "percentage", which rises steadily with time.
//
// The flakes leave in GROUPS waves; the flakes of one wave fly together, so
// each fragment finds the flake over it, if any, by undoing the flight of each
// wave in the air (never more than IN_AIR at once).

uniform sampler2D texture;
uniform float percentage;

const vec2 GRID = vec2(170.0, 128.0);   // flakes across and up the picture
const float LAST = 0.86;                // the last flakes leave at this percentage
const float LIFE = 0.14;                // and are gone this much later
const int GROUPS = 16;
const int IN_AIR = 3;                   // > LIFE / (LAST / GROUPS) = 2.6

float hash(vec2 p)
{
    return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);
}

float noise(vec2 p)
{
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x),
               mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x), f.y);
}

// When the flake of a cell leaves: left first, along a ragged front.
float release(vec2 cell)
{
    vec2 at = (cell + 0.5) / GRID;
    float front = (at.x * 0.8 + 0.16 * noise(at * vec2(5.0, 9.0)) + 0.04 * hash(cell)) / 0.92;
    return LAST * clamp(front, 0.0, 1.0);
}

// How far a wave's flakes have flown at an age: off to the right, faster and
// faster, rising and weaving.
vec2 flight(float age, float wave)
{
    float x = age * 1.6 + age * age * 9.0;
    float y = age * (0.35 + 0.3 * hash(vec2(wave, 1.7))) + 0.025 * sin(age * 22.0 + wave * 2.3);
    return vec2(x, y);
}

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    float p = percentage;
    float clock = p * 60.0;

    // The ripple, rising with the wind, strongest away from the left edge.
    float rise = clamp((p + 0.63) / 0.63, 0.0, 1.0);
    float gust = rise * (0.3 + 0.7 * uv.x);
    vec2 ripple = vec2(0.006 * sin(uv.y * 11.0 + clock * 1.3) * rise,
                       0.014 * sin(uv.x * 8.0 - clock * 1.9) + 0.006 * sin(uv.x * 19.0 - clock * 3.1));
    // The side edges stay put, so no edge of the picture comes into view.
    ripple.x *= smoothstep(0.0, 0.03, uv.x) * smoothstep(1.0, 0.97, uv.x);
    vec2 still = uv + ripple * gust;

    // The flakes fly in front of what is left of the picture; the youngest
    // wave first, as it lies nearest the picture. The picture is read once,
    // at the flake's cell or at the rippled place, after the search: the
    // software rasterizer works every branch for every pixel and reads a
    // picture inside one at a higher price. Before the gust (percentage at or
    // below 0) no wave is in the air, every cell is still in place and
    // nothing pales, so the rippled picture shows alone.
    bool flake = false;
    vec2 flake_at = vec2(0.0);
    float fade = 1.0;
    float width = LAST / float(GROUPS);
    float youngest = min(floor(p / width - 0.5), float(GROUPS - 1));
    // The waves in the air are the youngest few, the same for every pixel:
    // the loop runs over those alone, so before the gust it does not run at
    // all. (A loop that every pixel leaves at once is skipped; the rasterizer
    // works both sides of an if for every pixel.) Ages grow with k, so the
    // waves counted are the first ones. Inside, one test a wave with no
    // early way out: plain conditions cost less than continue and break.
    float airborne = 0.0;
    for (int k = 0; k < IN_AIR; k++) {
        float wave = youngest - float(k);
        float age = p - (wave + 0.5) * width;
        airborne += wave >= 0.0 && age < LIFE ? 1.0 : 0.0;
    }
    for (float k = 0.0; k < airborne; k += 1.0) {
        float wave = youngest - k;
        float age = p - (wave + 0.5) * width;
        if (!flake && age > 0.0) {
            vec2 from = still - flight(age, wave);
            float left = 1.0 - age / LIFE;
            // Round flakes, drawn out along the wind as they speed up; a
            // cell's flake is in this wave when its release falls in it.
            vec2 local = fract(from * GRID) - 0.5;
            local.x /= 1.0 + 1.5 * (1.0 - left);
            vec2 c = floor(from * GRID);
            if (from.x >= 0.0 && from.x <= 1.0 && from.y >= 0.0 && from.y <= 1.0 &&
                length(local) < 0.5 * (0.4 + 0.6 * left) && floor(release(c) / width) == wave) {
                flake_at = (c + 0.5) / GRID;
                fade = smoothstep(0.0, 0.35, left);
                flake = true;
            }
        }
    }
    vec2 cell = floor(still * GRID);
    bool picture = !flake && release(cell) >= p;
    vec4 colour = texture2D(texture, flake ? flake_at : clamp(still, 0.001, 0.999));
    if (flake) {
        colour.a *= fade;
    } else if (picture) {
        // The picture pales along the tear just before it goes.
        float tear = LAST * (still.x * 0.8 + 0.16 * noise(still * vec2(5.0, 9.0))) / 0.92;
        float soon = smoothstep(0.06, 0.0, tear - p) * smoothstep(0.0, 0.02, p);
        colour.rgb = mix(colour.rgb, vec3(1.0, 0.97, 0.9), 0.25 * soon);
    } else {
        colour = vec4(0.0);
    }
    gl_FragColor = colour;
}
