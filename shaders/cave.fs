#version 110
// The cave and the monster coming out of it. Daylight falls from above and
// behind the viewer; it does not reach into the cave's tunnel, which darkens
// with depth behind its mouth, so the monster first shows as a shape in the
// gloom, its eyes glowing, and takes its colours as it walks out. The far
// ridges fade into the background's blue-grey. Anything at the near plane (a
// full-screen picture drawn through this program) shows exactly as painted.

uniform sampler2D texture;

varying vec3 eye_position;
varying vec3 eye_normal;

// The tunnel as the scene places the cave (9 ahead, 1 down): its axis at the
// mouth and the half-width and half-height of its bore, in eye coordinates.
const vec3 MOUTH = vec3(-0.3, 0.3, -8.4);
const vec2 BORE = vec2(1.2, 1.0);
const vec3 BACKGROUND = vec3(0.42, 0.5, 0.55);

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

    lit = mix(lit, BACKGROUND, 0.65 * smoothstep(11.0, 26.0, distance));

    float near_plane = smoothstep(1.45, 1.9, distance);
    gl_FragColor = vec4(mix(picture.rgb, lit, near_plane), 1.0);
}
