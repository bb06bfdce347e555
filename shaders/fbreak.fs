#version 110
// The finished frame breaks like a pane of glass struck beside the monster.
// "texture" holds the copy of the frame. The pane splits like a spider's web:
// straight radial cracks from the point of impact, crossed by straight
// chords between them, the shards growing outwards. The radial cracks run
// out as "radius1" grows and the chords follow behind; a cracked shard tilts
// a little and catches the light. As "radius2" grows the shards tip back and
// fall away into the dark behind, the inner ones first. With both radii at or
// below 0 the frame shows exactly as drawn.

uniform sampler2D texture;
uniform float radius1;
uniform float radius2;

const float PI = 3.14159265;
const float SECTORS = 17.0;
const vec2 IMPACT = vec2(0.68, 0.48);       // beside the monster, in frame coordinates
const vec2 ASPECT = vec2(1.3333333, 1.0);
const vec3 VOID = vec3(0.015, 0.017, 0.024);

float hash(vec2 p)
{
    return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);
}

// Sector boundaries, in sectors from angle 0: a jittered ring of radial cracks.
float boundary(float i)
{
    return i + 0.7 * (hash(vec2(mod(i, SECTORS), 3.7)) - 0.5);
}

// The chords: at distance ring(x) from the impact along each sector's middle,
// the x-th chord, jittered per sector; they widen outwards.
float chord_radius(float x)
{
    return 0.028 * pow(max(x, 0.0), 1.45);
}

float chord(float sector, float j)
{
    if (j <= 0.0) return 0.0;
    return chord_radius(j + 0.6 * (hash(vec2(mod(sector, SECTORS), j)) - 0.5));
}

// The shard under q: (sector, ring), the sector's middle direction and the
// projection of q onto it.
vec2 shard_of(vec2 q, out vec2 middle, out float along)
{
    float u = (atan(q.y, q.x) / (2.0 * PI) + 0.5) * SECTORS;
    float i = floor(u);
    if (u < boundary(i)) i -= 1.0;
    else if (u >= boundary(i + 1.0)) i += 1.0;
    float mid = ((boundary(i) + boundary(i + 1.0)) * 0.5 / SECTORS - 0.5) * 2.0 * PI;
    middle = vec2(cos(mid), sin(mid));
    along = dot(q, middle);
    float j = floor(pow(max(along, 0.0) / 0.028, 1.0 / 1.45));
    if (along < chord(i, j)) j -= 1.0;
    else if (along >= chord(i, j + 1.0)) j += 1.0;
    return vec2(i, max(j, 0.0));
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

vec2 direction(float b)
{
    float a = (b / SECTORS - 0.5) * 2.0 * PI;
    return vec2(cos(a), sin(a));
}

void main()
{
    // The quad reaches a little past the top and bottom of the view: map its
    // coordinates onto the frame, which covers the view exactly.
    vec2 st = gl_TexCoord[0].st;
    vec2 frame_uv = vec2(st.x, (st.y - 0.5) * 1.2 / 1.1547005 + 0.5);
    if (radius1 <= 0.0 && radius2 <= 0.0) {
        gl_FragColor = vec4(texture2D(texture, frame_uv).rgb, 1.0);
        return;
    }

    vec2 q = (frame_uv - IMPACT) * ASPECT;
    float pixel = length(fwidth(q));
    vec2 middle;
    float along;
    vec2 shard = shard_of(q, middle, along);
    vec2 id = vec2(mod(shard.x, SECTORS), shard.y);
    float inner = chord(shard.x, shard.y);
    float outer = chord(shard.x, shard.y + 1.0);
    float cracked = clamp((radius1 - inner) / 0.05, 0.0, 1.0);

    // Falling: the shard tips back about a point low inside it, so it
    // shortens, mostly upright, and sinks into the dark.
    float release = 0.9 * inner + 0.06 * hash(id + 5.3);
    float fall = clamp((radius2 - release) / 0.22, 0.0, 1.0);
    fall *= fall;
    vec2 source = q;
    if (fall > 0.0) {
        if (fall >= 1.0) {
            gl_FragColor = vec4(beyond(q), 1.0);
            return;
        }
        float size = min(outer - inner, 0.5 * (inner + outer) * 2.0 * PI / SECTORS);
        vec2 pivot = middle * (inner + outer) * 0.5 - vec2(0.0, 0.22 * size);
        vec2 scale = vec2(1.0 - 0.3 * fall, 1.0 - 0.97 * fall);
        source = pivot + (q - pivot) / scale;
        vec2 m2;
        float a2;
        if (shard_of(source, m2, a2) != shard) {
            gl_FragColor = vec4(beyond(q), 1.0);
            return;
        }
        along = a2;
    }

    // A cracked shard sits a little askew: its picture shifts and its light changes.
    vec2 tilt = (vec2(hash(id + 9.7), hash(id + 2.1)) - 0.5) * 0.008 * cracked;
    vec2 uv = source / ASPECT + IMPACT + tilt;
    vec3 colour = texture2D(texture, clamp(uv, 0.001, 0.999)).rgb;
    vec2 glint = direction(shard.x + 0.5 + 3.0 * hash(id));
    float sheen = dot(source - middle * (inner + outer) * 0.5, glint) / max(outer - inner, 0.02);
    colour *= 1.0 + cracked * (0.12 * (hash(id + 1.3) - 0.5) + 0.08 * clamp(sheen, -1.0, 1.0));

    // The cracks: thin bright lines, the radial ones where the front has
    // passed, the chords a little behind it.
    float r = length(source);
    vec2 side_a = direction(boundary(shard.x));
    vec2 side_b = direction(boundary(shard.x + 1.0));
    float radial = min(abs(side_a.x * source.y - side_a.y * source.x),
                       abs(side_b.x * source.y - side_b.y * source.x));
    radial = r < radius1 ? radial : 1.0;
    float ring = 1.0;
    if (inner > 0.0 && inner < radius1 * 0.8) ring = min(ring, along - inner);
    if (outer < radius1 * 0.8) ring = min(ring, outer - along);
    float edge = min(radial, ring) / max(pixel, 1e-5);
    float line = 1.0 - smoothstep(0.4, 1.4, edge);
    float halo = 1.0 - smoothstep(1.4, 3.5, edge);
    colour *= 1.0 - 0.25 * halo * (1.0 - line);
    colour = mix(colour, vec3(0.88, 0.92, 0.96), 0.75 * line);

    colour = mix(colour, beyond(q), 0.8 * fall);
    gl_FragColor = vec4(colour, 1.0);
}
