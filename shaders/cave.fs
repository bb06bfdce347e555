#version 110
// The cave and the monster coming out of it. Daylight falls in from outside,
// above and behind the viewer; it fades into the dark of the cave with depth,
// so the monster first shows as a shape in the gloom and takes its colours as
// it walks out. Anything at the near plane (a full-screen picture drawn
// through this program) shows as painted.

uniform sampler2D texture;

varying vec3 eye_position;
varying vec3 eye_normal;

void main()
{
    vec4 picture = texture2D(texture, gl_TexCoord[0].st);
    float distance = length(eye_position);

    vec3 n = normalize(eye_normal);
    vec3 daylight = normalize(vec3(0.35, 0.75, 0.55));
    float lambert = max(dot(n, daylight), 0.0);
    // A soft light from the viewer's side keeps faces turned away readable.
    float fill = 0.5 + 0.5 * abs(n.z);
    vec3 light = vec3(1.0, 0.96, 0.88) * (0.85 * lambert + 0.35 * fill);

    // Deep in the cave the daylight gives out to a cold dark.
    float depth = smoothstep(7.5, 14.0, distance);
    vec3 gloom = vec3(0.16, 0.15, 0.2);
    vec3 lit = picture.rgb * mix(light, gloom, depth);

    float near_plane = smoothstep(1.45, 1.9, distance);
    gl_FragColor = vec4(mix(picture.rgb, lit, near_plane), 1.0);
}
