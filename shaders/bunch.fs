#version 110
// The teleport's surface: its picture flows along the gate, and bands of
// light run round it and pulse faster as the scene goes on; the rim that
// faces away from the viewer glows.
uniform sampler2D texture;
uniform float time;      // seconds into the scene

varying vec3 eye_position;
varying vec3 eye_normal;

void main()
{
    vec2 st = gl_TexCoord[0].st;
    // Two layers of the picture sliding past each other.
    vec4 base = texture2D(texture, st + vec2(time * 0.03, 0.0));
    vec4 flow = texture2D(texture, st * 1.7 + vec2(-time * 0.07, time * 0.11));
    vec3 surface = mix(gl_Color.rgb, base.rgb, base.a);

    // Bands of energy travelling along s, quickening with time.
    float speed = 1.5 + 0.04 * min(time, 30.0);
    float band = pow(0.5 + 0.5 * sin((st.s * 6.2832 * 3.0) - time * speed * 2.0 + st.t * 4.0), 6.0);
    vec3 energy = vec3(0.45, 0.85, 1.0) * (0.35 * flow.g + 0.65 * band);

    vec3 n = normalize(eye_normal);
    vec3 v = normalize(-eye_position);
    float rim = pow(1.0 - abs(dot(n, v)), 2.5);
    float pulse = 0.75 + 0.25 * sin(time * 4.0);

    vec3 colour = surface + energy * (0.5 + 0.5 * pulse) + vec3(0.5, 0.8, 1.0) * rim * 0.6;
    gl_FragColor = vec4(clamp(colour, 0.0, 1.0), 1.0);
}
