#version 110
// The teleport gate. The gate stands round its own z axis: the funnel inside
// the ring (texture t below 0.765, t growing from the centre out) breathes in
// waves that run outwards along it, the ring and its pylons stand still, and
// the halo round it (t = 0.77) glows with the funnel's arms turning on out
// past the ring. "time" is seconds into the scene: as it begins the gate
// flares, and a wave of light races out through the halo. The halo is light
// in the far air: it is put at the far end of the depth range, behind all
// else, so it never hides what is drawn after it (the monster and balloon
// flying at the gate), and shows only where nothing was drawn before it:
// round the gate that stands about the bursting balloon.
//
// Everything but the picture is worked out here, per vertex, where it is
// linear across a triangle or smooth enough to pass for it (the mesh's rings,
// its 64 steps round), so the fragment stage only reads and adds:
//   gl_TexCoord[0].st  where the picture is read (the funnel's turns)
//   gl_TexCoord[0].pq  where the funnel's fainter second layer is read
//   weight             x: the picture's light, y: the second layer's share
//   glow               the light the picture's alpha stands for: the funnel's
//                      throbbing heart, or the surge in the ring's channel
//   light              rgb: light added everywhere; a: how opaque
uniform float time;

varying vec2 weight;
varying vec3 glow;
varying vec4 light;

const float FUNNEL_TOP = 0.765;
const float HALO_TOP = 0.775;
const float RING_R = 9.0;
const float HALO_R = 26.0;
const float FUNNEL_RIM = 8.8;
const float PI = 3.14159;

void main()
{
    vec4 vertex = gl_Vertex;
    vec2 st = gl_MultiTexCoord0.st;
    float r = clamp(st.t / 0.75, 0.0, 1.0);
    vec3 eye = (gl_ModelViewMatrix * vertex).xyz;
    float flare = exp(-2.0 * time);
    if (st.t < FUNNEL_TOP) {
        // Still at the rim, where the funnel meets the ring; freest midway.
        float hold = sin(PI * r);
        vertex.z += 0.35 * hold * sin(r * 9.0 - time * 2.6);
        // Turning faster inwards winds the arms tighter as the scene goes
        // on; gently, so that they stay arms. The second layer turns back.
        float spin = time * (0.07 + 0.025 * (1.0 - r));
        gl_TexCoord[0] = vec4(st.s - spin, st.t, 0.37 - st.s + 0.5 * spin, st.t);
        weight = vec2(1.0 + 0.8 * flare, 0.3 * (1.0 - r));
        float throb = 0.5 + 0.5 * sin(time * 3.3);
        glow = vec3(0.95, 0.9, 0.75) * (0.5 * throb + 3.0 * flare);
        light = vec4(vec3(0.0), 1.0);
    } else if (st.t < HALO_TOP) {
        // The halo reads the funnel turned inside out: its rim just outside
        // the ring, its arms further out, turning slower the further out,
        // over the second layer. Bright by the ring, fading into the air.
        float rr = length(gl_Vertex.xy);
        float f = clamp((rr - RING_R) / (HALO_R - RING_R), 0.0, 1.0);
        float spin = time * (0.02 + 0.03 * (1.0 - f));
        float t = 0.75 * 0.97 * FUNNEL_RIM / rr;
        gl_TexCoord[0] = vec4(st.s - spin, t, 0.61 - st.s + 0.4 * spin, t * 1.3);
        float near = (1.0 - f) * (1.0 - f);
        weight = vec2(0.45 + 0.85 * near, 0.0);
        glow = vec3(0.0);
        // The wave from the flare: a ring of warm light running outwards.
        float front = RING_R + 22.0 * time;
        float wave = exp(-(rr - front) * (rr - front) / 6.0) * exp(-0.8 * time);
        vec3 air = vec3(0.10, 0.16, 0.26) * (1.0 - f);
        light = vec4(air + vec3(1.0, 0.85, 0.6) * (1.6 * wave + 0.9 * flare * (1.0 - f)),
                     clamp(pow(1.0 - f, 0.7) + wave + flare, 0.0, 1.0));
    } else {
        // Plated metal, lit softly from the viewer's side; a surge of light
        // runs round the gate's channel.
        vec3 n = normalize(gl_NormalMatrix * gl_Normal);
        vec3 l = normalize(vec3(1.0) - eye);
        gl_TexCoord[0] = vec4(st, st);
        weight = vec2(0.75 + 0.35 * abs(dot(n, l)), 0.0);
        float angle = atan(gl_Vertex.y, gl_Vertex.x);
        float surge = pow(0.5 + 0.5 * sin(angle * 3.0 - time * 2.4), 6.0);
        glow = vec3(0.5, 0.8, 1.0) * (0.8 * surge + 2.0 * flare);
        light = vec4(vec3(0.0), 1.0);
    }
    gl_Position = gl_ModelViewProjectionMatrix * vertex;
    if (st.t >= FUNNEL_TOP && st.t < HALO_TOP)
        gl_Position.z = 0.99999 * gl_Position.w;
}
