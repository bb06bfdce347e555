#version 110
// The balloon picture taken by the wind. "percentage" runs from about -0.63
// to 1. Below 0 the wind rises and the picture ripples more and more. From 0
// the gust tears it away from the left: the picture comes apart into small
// flakes that are carried off to the right and upwards, shrinking and fading,
// the tear running ragged across the picture until at 1 nothing is left.
// Behind the picture the wind lays bare an evening sky of its own colours,
// glowing low over a line of dark hills; where the picture has just gone,
// its last colours still streak the sky, smeared along the wind, and fade.
// There is no clock here: the ripple's phase is taken from "percentage",
// which rises steadily with time.
//
// The flakes leave in GROUPS waves; the flakes of one wave fly together, so
// each fragment finds the flake over it, if any, by undoing the flight of each
// wave in the air (never more than IN_AIR at once).
//
// Everything is plain arithmetic: the software rasterizer works a sine out
// as a long polynomial, and it works every branch and every pass of a loop
// for every pixel, so the cost is the instructions written here.

uniform sampler2D texture;
uniform float percentage;

const vec2 GRID = vec2(170.0, 128.0);   // flakes across and up the picture
const float LAST = 0.86;                // the last flakes leave at this percentage
const float LIFE = 0.105;               // and are gone this much later
const int GROUPS = 16;
const int IN_AIR = 2;                   // > LIFE / (LAST / GROUPS) = 1.95

// A cell's own jitter: no pattern shows across neighbouring cells.
float hash(vec2 p)
{
    vec2 q = fract(p * vec2(0.1031, 0.11369));
    q += dot(q, q.yx + 19.19);
    return fract(q.x * q.y);
}

// The value of the noise lattice's point numbered q (a few dozen points).
float lattice(float q)
{
    return fract(q * (q * 0.0137 + 0.3183));
}

// A sine made of two parabolas: smooth enough for a ripple or a weave.
float wave_of(float x)
{
    float t = fract(x * 0.15915494 + 0.5) * 2.0 - 1.0;
    return 4.0 * t * (1.0 - abs(t));
}

float noise(vec2 p)
{
    vec2 i = floor(p);
    vec2 f = p - i;
    f = f * f * (3.0 - 2.0 * f);
    float q = dot(i, vec2(7.0, 13.0)) + 1.0;
    return mix(mix(lattice(q), lattice(q + 7.0), f.x),
               mix(lattice(q + 13.0), lattice(q + 20.0), f.x), f.y);
}

// Where the tear stands when it reaches a cell's centre (0 at the left edge,
// 0.96 at most): left first, along a ragged front.
float front(vec2 cell)
{
    vec2 at = (cell + 0.5) / GRID;
    return at.x * 0.8 + 0.16 * noise(at * vec2(5.0, 9.0));
}

// The sky behind the picture: deep blue above, an amber glow at the horizon
// (where the picture's own horizon lies, a third of the way up), thin bands
// of cloud racing along the wind, and the hills' dark line below.
vec3 sky_behind(vec2 uv, float clock)
{
    float h = uv.y - 0.34;
    vec3 col = mix(vec3(0.95, 0.62, 0.36), vec3(0.30, 0.36, 0.55), smoothstep(0.0, 0.22, h));
    col = mix(col, vec3(0.10, 0.14, 0.28), smoothstep(0.18, 0.66, h));
    float bands = wave_of(uv.y * 70.0 + 2.0 * wave_of(uv.x * 2.3 - clock * 0.21));
    float patchy = 0.5 + 0.5 * wave_of(uv.x * 3.1 + uv.y * 13.0 - clock * 0.37);
    col += vec3(0.5, 0.32, 0.26) * (max(bands, 0.0) * max(bands, 0.0) * 0.22 * patchy * smoothstep(0.5, 0.05, h));
    float ridge = 0.33 + 0.025 * wave_of(uv.x * 8.0 + 1.3) + 0.012 * wave_of(uv.x * 21.0 + 0.4);
    float near_ridge = 0.24 + 0.03 * wave_of(uv.x * 5.0 + 4.0) + 0.01 * wave_of(uv.x * 31.0)
                     + (0.004 + 0.003 * wave_of(uv.x * 41.0)) * abs(wave_of(uv.x * 260.0));   // tree tops
    col = mix(col, vec3(0.20, 0.17, 0.22), smoothstep(ridge + 0.003, ridge - 0.003, uv.y));
    col = mix(col, vec3(0.06, 0.07, 0.10), smoothstep(near_ridge + 0.003, near_ridge - 0.003, uv.y));
    return col;
}

// When the flake of a cell leaves.
float release(vec2 cell, float edge)
{
    return LAST * clamp((edge + 0.04 * hash(cell)) / 0.92, 0.0, 1.0);
}

// How far a wave's flakes have flown at an age: off to the right, faster and
// faster, rising and weaving.
vec2 flight(float age, float wave)
{
    age *= 1.3333;
    float x = age * 1.6 + age * age * 9.0;
    float y = age * (0.35 + 0.3 * fract(wave * 0.618034 + 0.3)) + 0.025 * wave_of(age * 22.0 + wave * 2.3);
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
    vec2 ripple = vec2(0.006 * wave_of(uv.y * 11.0 + clock * 1.3) * rise,
                       0.014 * wave_of(uv.x * 8.0 - clock * 1.9) + 0.006 * wave_of(uv.x * 19.0 - clock * 3.1));
    // The side edges stay put, so no edge of the picture comes into view.
    ripple.x *= smoothstep(0.0, 0.03, uv.x) * smoothstep(1.0, 0.97, uv.x);
    vec2 still = uv + ripple * gust;

    // The flakes fly in front of what is left of the picture; the youngest
    // wave first, as it lies nearest the picture. The picture is read once,
    // at the flake's cell or at the rippled place, after the search. The
    // waves in the air are the youngest two, the same for every pixel; the
    // loop has a fixed count and is laid out straight, which costs less than
    // one that counts the waves (that runs one pass more than it counts).
    bool flake = false;
    vec2 flake_cell = vec2(0.0);
    float flake_age = 0.0;
    float width = LAST / float(GROUPS);
    float youngest = min(floor(p / width - 0.5), float(GROUPS - 1));
    for (int k = 0; k < IN_AIR; k++) {
        float wave = youngest - float(k);
        float age = p - (wave + 0.5) * width;
        float left = 1.0 - age / LIFE;
        bool alive = wave >= 0.0 && age > 0.0 && age < LIFE;
        // Round flakes, drawn out along the wind as they speed up; a cell's
        // flake is in this wave when its release falls in it.
        vec2 g = (still - flight(age, wave)) * GRID;
        vec2 c = floor(g);
        vec2 local = (g - c - 0.5) * vec2(1.0 / (1.0 + 1.5 * (1.0 - left)), 1.0);
        float r = 0.5 * (0.4 + 0.6 * left);
        bool hit = alive && !flake && dot(local, local) < r * r &&
                   c.x >= 0.0 && c.y >= 0.0 && c.x < GRID.x && c.y < GRID.y &&
                   abs(release(c, front(c)) - (wave + 0.5) * width) < 0.5 * width;
        flake_cell = hit ? c : flake_cell;
        flake_age = hit ? age : flake_age;
        flake = flake || hit;
    }
    vec2 cell = floor(still * GRID);
    float edge = front(cell);
    float gone = p - release(cell, edge);
    bool picture = !flake && gone <= 0.0;
    // Where the picture has gone, it is read smeared along the wind, carried
    // off to the right the longer it has been gone.
    vec2 smear = vec2(still.x * 0.12 + 0.88 * (cell.x + 0.5) / GRID.x - 0.9 * gone, still.y);
    vec4 colour = texture2D(texture, flake ? (flake_cell + 0.5) / GRID
                                           : clamp(picture ? still : smear, 0.001, 0.999));
    vec3 sky = sky_behind(uv, clock);
    if (flake) {
        colour.rgb = mix(sky, colour.rgb, colour.a * smoothstep(0.0, 0.35, 1.0 - flake_age / LIFE));
    } else if (picture) {
        // The picture pales along the tear just before it goes (the front
        // taken at the pixel across, at the cell's centre up).
        float tear = LAST * (edge + 0.8 * (still.x - (cell.x + 0.5) / GRID.x)) / 0.92;
        float soon = smoothstep(0.06, 0.0, tear - p) * smoothstep(0.0, 0.02, p);
        colour.rgb = mix(colour.rgb, vec3(1.0, 0.97, 0.9), 0.25 * soon);
    } else {
        colour.rgb = mix(sky, colour.rgb, 0.7 * smoothstep(0.25, 0.0, gone));
    }
    gl_FragColor = vec4(colour.rgb, 1.0);
}
