#version 110
// The cave and the monster coming out of it. Daylight falls from above and
// behind the viewer; it does not reach into the cave's tunnel, which darkens
// with depth behind its mouth, so the monster first shows as a shape in the
// gloom, its eyes glowing, and takes its colours as it walks out. Behind the
// ridges an evening sky, painted here on whatever lies beyond SKY_FROM (the
// cave's far wall): a pale amber haze low down, cooler blue higher up; the
// far ridges fade into that haze. Anything at the near plane (a full-screen
// picture drawn through this program) shows exactly as painted.

uniform sampler2D texture;

varying vec3 eye_position;
varying vec3 eye_normal;

// The tunnel as the scene places the cave (9 ahead, 1 down): its axis at the
// mouth and the half-width and half-height of its bore, in eye coordinates.
const vec3 MOUTH = vec3(-0.3, 0.3, -8.4);
const vec2 BORE = vec2(1.2, 1.0);
const float SKY_FROM = 30.0;

// The sky in a direction from the eye.
vec3 sky_towards(vec3 dir)
{
    float up = clamp(dir.y * 2.2 + 0.1, 0.0, 1.0);
    vec3 col = mix(vec3(0.86, 0.70, 0.55), vec3(0.50, 0.58, 0.68), smoothstep(0.0, 0.45, up));
    return mix(col, vec3(0.27, 0.36, 0.52), smoothstep(0.35, 1.0, up));
}

void main()
{
    vec4 picture = texture2D(texture, gl_TexCoord[0].st);
    float distance = length(eye_position);

    vec3 n = normalize(eye_normal);
    vec3 daylight = normalize(vec3(0.35, 0.75, 0.55));
    float lambert = max(dot(n, daylight), 0.0);
    // Sky light from all round keeps the faces turned away readable.
    float sky = 0.55 + 0.25 * n.y;
    vec3 light = vec3(1.0, 0.95, 0.86) * 0.8 * lambert + vec3(0.78, 0.84, 0.92) * 0.42 * sky;

    // Inside the bore and behind the mouth, the daylight gives out.
    float across = length((eye_position.xy - MOUTH.xy) / BORE);
    float inside = 1.0 - smoothstep(0.85, 1.3, across);
    float depth = smoothstep(-0.4, 2.6, MOUTH.z - eye_position.z);
    vec3 gloom = vec3(0.07, 0.065, 0.09);
    float dark = inside * depth;
    vec3 lit = picture.rgb * mix(light, gloom, dark);
    // Eyes and other fiery colours glow in the dark of the cave.
    float fiery = smoothstep(0.55, 0.8, picture.r - picture.b);
    lit = mix(lit, picture.rgb * 1.15, fiery * dark);

    vec3 behind = sky_towards(eye_position / distance);
    lit = mix(lit, behind, 0.65 * smoothstep(11.0, 26.0, distance));
    lit = distance > SKY_FROM ? behind : lit;

    float near_plane = smoothstep(1.45, 1.9, distance);
    gl_FragColor = vec4(mix(picture.rgb, lit, near_plane), 1.0);
}
