#version 110
// The finished frame breaks like a pane of glass struck beside the monster.
// "texture" holds the copy of the frame. The pane splits like a spider's web:
// straight radial cracks from the point of impact, crossed by straight
// chords between them, the shards growing outwards. The radial cracks run
// out as "radius1" grows and the chords follow behind; a cracked shard tilts
// a little and catches the light. As "radius2" grows the shards tip back and
// fall away into the dark behind, the inner ones first. With both radii at or
// below 0 the frame shows exactly as drawn.
//
// The software rasterizer runs every pixel through every instruction, both
// sides of each branch included, so the cost is the instruction count: the
// shard is found once per pixel, a falling shard's picture is tested against
// that same shard's sides and chords, and directions near the pixel's own are
// turned from it by short series instead of trigonometric calls.

uniform sampler2D texture;
uniform float radius1;
uniform float radius2;

const float PI = 3.14159265;
const float SECTORS = 17.0;
const float TO_ANGLE = 2.0 * PI / SECTORS;  // sectors to radians
const vec2 IMPACT = vec2(0.68, 0.48);       // beside the monster, in frame coordinates
const vec2 ASPECT = vec2(1.3333333, 1.0);
const vec3 VOID = vec3(0.015, 0.017, 0.024);

float hash(vec2 p)
{
    return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);
}

// Sector boundaries, in sectors from angle 0: a jittered ring of radial
// cracks. i counts sectors; m is the same sector counted 0 to 16.
float boundary(float i, float m)
{
    return i + 0.7 * (hash(vec2(m, 3.7)) - 0.5);
}

// The sector count k, from -1 to 19, brought into 0 to 16.
float wrap(float k)
{
    return k < 0.0 ? k + SECTORS : (k >= SECTORS ? k - SECTORS : k);
}

// x to the power 1.45 for x from 0.69 to 16.8, to about 2e-4 of itself.
float pow145(float x)
{
    float s = sqrt(x);
    float g = 1.17116114 + s * (-0.27188078 + s * (0.136194163 + s * (-0.0415647708 +
              s * (0.00671656946 - s * 0.000440878666))));
    return x * s * g;
}

// The chords: at distance 0.028 x^1.45 from the impact along each sector's
// middle, the x-th chord, jittered per sector; they widen outwards.
float chord(float m, float j)
{
    float x = j + 0.6 * (hash(vec2(m, j)) - 0.5);
    return j <= 0.0 ? 0.0 : 0.028 * pow145(max(x, 0.69));
}

// The ring an undisturbed chord pattern puts at distance d: (d / 0.028)^(1/1.45),
// to within 0.05, which the search around it absorbs.
float ring_at(float d)
{
    float s = sqrt(clamp(d / 0.028, 0.0, 46.0));
    return -0.0492954138 + s * (0.745812227 + s * (0.347601034 + s * (-0.0334565405 + s * 0.00163664715)));
}

// The angle of q from -pi to pi, to about 1e-5 radians.
float angle_of(vec2 q)
{
    vec2 a = abs(q);
    float t = min(a.x, a.y) / max(max(a.x, a.y), 1e-20);
    float t2 = t * t;
    float r = t * (0.99997726 + t2 * (-0.33262347 + t2 * (0.19354346 + t2 * (-0.11643287 +
              t2 * (0.05265332 - t2 * 0.01172120)))));
    r = a.y > a.x ? 1.57079633 - r : r;
    r = q.x < 0.0 ? 3.14159265 - r : r;
    return q.y < 0.0 ? -r : r;
}

// v turned by a radians, |a| below about 1.7: series good to a few 1e-7.
vec2 turn(vec2 v, float a)
{
    float a2 = a * a;
    float c = 1.0 - a2 * (0.5 - a2 * (1.0 / 24.0 - a2 * (1.0 / 720.0 - a2 * (1.0 / 40320.0 - a2 / 3628800.0))));
    float s = a * (1.0 - a2 * (1.0 / 6.0 - a2 * (1.0 / 120.0 - a2 * (1.0 / 5040.0 - a2 * (1.0 / 362880.0 - a2 / 39916800.0)))));
    return vec2(v.x * c - v.y * s, v.x * s + v.y * c);
}

// What lies behind the pane: a deep blue dark, lit faintly about the point
// of impact as the shards go and pricked with a few dim stars, so the frames
// after the fall are a depth rather than a flat black.
vec3 beyond(vec2 q)
{
    float open = clamp(radius2 * 1.5, 0.0, 1.0);
    float r2 = dot(q, q);
    vec3 colour = VOID + vec3(0.05, 0.075, 0.14) * exp(-r2 * 1.8) * open;
    vec2 cell = floor(q * 90.0);
    float star = hash(cell + 0.37);
    vec2 at = fract(q * 90.0) - 0.5 - (vec2(hash(cell + 4.1), hash(cell + 8.3)) - 0.5) * 0.6;
    float spot = smoothstep(0.28, 0.0, length(at));
    colour += vec3(0.6, 0.66, 0.78) * spot * step(0.992, star) * (star - 0.992) * 110.0 * open;
    // A grain of dither keeps the faint glow from banding into rings.
    return colour + (hash(gl_FragCoord.xy) - 0.5) / 255.0;
}

void main()
{
    // The quad reaches a little past the top and bottom of the view: map its
    // coordinates onto the frame, which covers the view exactly.
    vec2 st = gl_TexCoord[0].st;
    vec2 frame_uv = vec2(st.x, (st.y - 0.5) * 1.2 / 1.1547005 + 0.5);
    vec2 q = (frame_uv - IMPACT) * ASPECT;
    // q is affine in the window with square pixels: one derivative gives the pixel.
    float pixel = 1.4142136 * fwidth(q.x);
    float r = length(q);
    vec2 n = q / max(r, 1e-6);

    // The sector under q, between boundaries lo and hi (in sectors).
    float u = (angle_of(q) / (2.0 * PI) + 0.5) * SECTORS;
    float i = floor(u);
    float m = wrap(i);
    float b0 = boundary(i, m);
    float b1 = boundary(i + 1.0, wrap(m + 1.0));
    bool below = u < b0;
    bool above = u >= b1;
    float ix = below ? i - 1.0 : i + 2.0;
    float bx = boundary(ix, wrap(below ? m - 1.0 : m + 2.0));
    float lo = below ? bx : (above ? b1 : b0);
    float hi = below ? b0 : (above ? bx : b1);
    i += below ? -1.0 : (above ? 1.0 : 0.0);
    m = wrap(m + (below ? -1.0 : (above ? 1.0 : 0.0)));
    float mid = 0.5 * (lo + hi);
    vec2 middle = turn(n, (mid - u) * TO_ANGLE);
    vec2 side_a = turn(n, (lo - u) * TO_ANGLE);
    vec2 side_b = turn(n, (hi - u) * TO_ANGLE);

    // The ring along the sector's middle, between chords inner and outer.
    float along = dot(q, middle);
    float j = max(floor(ring_at(along)), 0.0);
    float c0 = chord(m, j);
    float c1 = chord(m, j + 1.0);
    bool nearer = along < c0;
    bool farther = along >= c1;
    float cx = chord(m, nearer ? j - 1.0 : j + 2.0);
    float inner = nearer ? cx : (farther ? c1 : c0);
    float outer = nearer ? c0 : (farther ? cx : c1);
    j += nearer ? -1.0 : (farther ? 1.0 : 0.0);
    if (j < 0.0) {
        // Behind the impact point: the innermost shard.
        inner = 0.0;
        outer = c1;
        j = 0.0;
    }
    vec2 id = vec2(m, j);
    float cracked = clamp((radius1 - inner) / 0.05, 0.0, 1.0);

    // Falling: the shard tips back about a point low inside it, so it
    // shortens, mostly upright, and sinks into the dark. A pixel whose
    // source lies outside its own shard shows the dark.
    float release = 0.9 * inner + 0.06 * hash(id + 5.3);
    float fall = clamp((radius2 - release) / 0.22, 0.0, 1.0);
    fall *= fall;
    float size = min(outer - inner, 0.5 * (inner + outer) * TO_ANGLE);
    vec2 pivot = middle * (inner + outer) * 0.5 - vec2(0.0, 0.22 * size);
    vec2 scale = vec2(1.0 - 0.3 * fall, 1.0 - 0.97 * fall);
    vec2 source = fall > 0.0 ? pivot + (q - pivot) / scale : q;
    float along_s = dot(source, middle);
    bool inside = side_a.x * source.y - side_a.y * source.x >= 0.0 &&
                  source.x * side_b.y - source.y * side_b.x > 0.0 &&
                  (along_s >= inner || j == 0.0) && along_s < outer;
    float gone = (fall >= 1.0 || (fall > 0.0 && !inside)) ? 1.0 : 0.0;
    along = along_s;

    // A cracked shard sits a little askew: its picture shifts and its light changes.
    float look = hash(id);
    vec2 tilt = (vec2(hash(id + 9.7), hash(id + 2.1)) - 0.5) * 0.008 * cracked;
    vec2 uv = source / ASPECT + IMPACT + tilt;
    // An untouched pixel reads its own texel, so the frame shows exactly as drawn.
    uv = cracked > 0.0 || fall > 0.0 ? clamp(uv, 0.001, 0.999) : frame_uv;
    vec3 colour = texture2D(texture, uv).rgb;
    vec2 glint = turn(middle, (i + 0.5 + 3.0 * look - mid) * TO_ANGLE);
    float sheen = dot(source - middle * (inner + outer) * 0.5, glint) / max(outer - inner, 0.02);
    colour *= 1.0 + cracked * (0.12 * (hash(id + 1.3) - 0.5) + 0.08 * clamp(sheen, -1.0, 1.0));

    // The cracks: thin bright lines, the radial ones where the front has
    // passed, the chords a little behind it.
    float radial = min(abs(side_a.x * source.y - side_a.y * source.x),
                       abs(side_b.x * source.y - side_b.y * source.x));
    radial = length(source) < radius1 ? radial : 1.0;
    float ring = 1.0;
    if (inner > 0.0 && inner < radius1 * 0.8) ring = min(ring, along - inner);
    if (outer < radius1 * 0.8) ring = min(ring, outer - along);
    float edge = min(radial, ring) / max(pixel, 1e-5);
    float line = 1.0 - smoothstep(0.4, 1.4, edge);
    float halo = 1.0 - smoothstep(1.4, 3.5, edge);
    colour *= 1.0 - 0.25 * halo * (1.0 - line);
    colour = mix(colour, vec3(0.88, 0.92, 0.96), 0.75 * line);

    colour = mix(colour, beyond(q), max(0.8 * fall, gone));
    gl_FragColor = vec4(colour, 1.0);
}
