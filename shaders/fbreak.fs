#version 110
// The finished frame breaks like a pane of glass struck beside the monster.
// "texture" holds the copy of the frame. Cracks run out from the point of
// impact as "radius1" grows: the radial ones first, the rings behind them; a
// cracked shard tilts a little and catches the light. As "radius2" grows the
// shards fall away into the dark, the inner ones first. With both radii at or
// below 0 the frame shows exactly as drawn.

uniform sampler2D texture;
uniform float radius1;
uniform float radius2;

const float PI = 3.14159265;
const float SECTORS = 22.0;   // shards around the point of impact
const float RINGS = 8.0;      // rings out to a unit from it
const vec2 IMPACT = vec2(0.66, 0.5);
const vec2 ASPECT = vec2(1.3333333, 1.0);

float hash(vec2 p)
{
    return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);
}

vec2 hash2(vec2 p)
{
    return vec2(hash(p), hash(p + vec2(17.31, 5.77)));
}

// Shard space: angle about the impact across, square root of the distance up,
// so that the shards are splinters near the impact and grow outwards.
vec2 to_shard_space(vec2 q)
{
    float a = atan(q.y, q.x) / (2.0 * PI) + 0.5;
    return vec2(a * SECTORS, sqrt(length(q)) * RINGS);
}

vec2 from_shard_space(vec2 s)
{
    float a = (s.x / SECTORS - 0.5) * 2.0 * PI;
    float r = (s.y / RINGS) * (s.y / RINGS);
    return vec2(cos(a), sin(a)) * r;
}

vec2 seed_of(vec2 cell)
{
    vec2 wrapped = vec2(mod(cell.x, SECTORS), cell.y);
    return cell + 0.1 + 0.8 * hash2(wrapped);
}

// The nearest seed's cell, the distances to the nearest and second nearest,
// and whether the second lies across a radial border.
vec2 nearest_cell(vec2 s, out float f1, out float f2, out float radial)
{
    vec2 base = floor(s);
    vec2 best = base;
    vec2 second = base;
    f1 = 1e9;
    f2 = 1e9;
    for (int i = -1; i <= 1; i++) {
        for (int j = -1; j <= 1; j++) {
            vec2 cell = base + vec2(float(i), float(j));
            float dist = length(seed_of(cell) - s);
            if (dist < f1) {
                f2 = f1;
                second = best;
                f1 = dist;
                best = cell;
            } else if (dist < f2) {
                f2 = dist;
                second = cell;
            }
        }
    }
    radial = (second.y == best.y) ? 1.0 : 0.0;
    return best;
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
    float r = length(q);
    float f1, f2, radial;
    vec2 cell = nearest_cell(to_shard_space(q), f1, f2, radial);
    vec2 id = vec2(mod(cell.x, SECTORS), cell.y);
    vec2 centre = from_shard_space(seed_of(cell));
    float centre_r = length(centre);

    // Falling: the shard shrinks towards its centre as it drops away.
    float fall = clamp((radius2 - centre_r) * 3.0, 0.0, 1.0);
    float scale = 1.0 - fall * (0.75 + 0.2 * hash(id + 3.1));
    vec2 source = q;
    if (fall > 0.0) {
        source = centre + (q - centre) / scale;
        float g1, g2, gr;
        vec2 source_cell = nearest_cell(to_shard_space(source), g1, g2, gr);
        if (fall >= 1.0 || source_cell != cell) {
            gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
            return;
        }
        f1 = g1;
        f2 = g2;
        radial = gr;
    }

    // Cracked: within radius1 for radial borders, a little less for rings.
    float reach = radius1 * (radial > 0.5 ? 1.0 : 0.8);
    float cracked = smoothstep(reach, reach - 0.04, centre_r) + step(0.0, radius2 - centre_r);
    cracked = clamp(cracked, 0.0, 1.0);

    vec2 tilt = (hash2(id + 9.7) - 0.5) * 0.012 * cracked;
    vec2 uv = source / ASPECT + IMPACT + tilt;
    vec3 colour = texture2D(texture, clamp(uv, 0.001, 0.999)).rgb;
    colour *= 1.0 + (hash(id + 1.3) - 0.5) * 0.25 * cracked;

    // The crack itself: a dark line with a bright lip, a pixel or two wide.
    float gap = f2 - f1;
    float width = fwidth(gap) * 1.5 + 1e-5;
    float line_reach = radial > 0.5 ? radius1 : radius1 * 0.8;
    float along = smoothstep(line_reach, line_reach - 0.03, r);
    float line = (1.0 - smoothstep(0.0, width, gap)) * along;
    float lip = (1.0 - smoothstep(width, width * 2.5, gap)) * along - line;
    colour = mix(colour, vec3(0.05, 0.05, 0.06), line);
    colour += vec3(0.35) * max(lip, 0.0);

    // A falling shard darkens as it goes.
    colour *= 1.0 - 0.85 * fall;
    gl_FragColor = vec4(colour, 1.0);
}
