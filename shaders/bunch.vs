#version 110
// The teleport gate. The gate stands round its own z axis: the funnel inside
// the ring (texture t below 0.765, t growing from the centre out) breathes in
// waves that run outwards along it, the ring and its pylons stand still.
// "time" is seconds into the scene.
//
// Everything but the picture is worked out here, per vertex, where it is
// linear across a triangle or smooth enough to pass for it (the mesh's rings,
// its 64 steps round), so the fragment stage only reads and adds:
//   gl_TexCoord[0].st  where the picture is read (the funnel's turns)
//   gl_TexCoord[0].pq  where the funnel's fainter second layer is read
//   weight             x: the picture's light, y: the second layer's share
//   glow               the light the picture's alpha stands for: the funnel's
//                      throbbing heart, or the surge in the ring's channel
uniform float time;

varying vec2 weight;
varying vec3 glow;

const float FUNNEL_TOP = 0.765;

void main()
{
    vec4 vertex = gl_Vertex;
    vec2 st = gl_MultiTexCoord0.st;
    float r = clamp(st.t / 0.75, 0.0, 1.0);
    vec3 eye = (gl_ModelViewMatrix * vertex).xyz;
    if (st.t < FUNNEL_TOP) {
        // Still at the rim, where the funnel meets the ring; freest midway.
        float hold = sin(3.14159 * r);
        vertex.z += 0.35 * hold * sin(r * 9.0 - time * 2.6);
        // Turning faster inwards winds the arms tighter as the scene goes
        // on; gently, so that they stay arms. The second layer turns back.
        float spin = time * (0.07 + 0.025 * (1.0 - r));
        gl_TexCoord[0] = vec4(st.s - spin, st.t, 0.37 - st.s + 0.5 * spin, st.t);
        weight = vec2(1.0, 0.3 * (1.0 - r));
        float throb = 0.5 + 0.5 * sin(time * 3.3);
        glow = vec3(0.95, 0.9, 0.75) * (0.5 * throb);
    } else {
        // Plated metal, lit softly from the viewer's side; a surge of light
        // runs round the gate's channel.
        vec3 n = normalize(gl_NormalMatrix * gl_Normal);
        vec3 l = normalize(vec3(1.0) - eye);
        gl_TexCoord[0] = vec4(st, st);
        weight = vec2(0.75 + 0.35 * abs(dot(n, l)), 0.0);
        float angle = atan(gl_Vertex.y, gl_Vertex.x);
        float surge = pow(0.5 + 0.5 * sin(angle * 3.0 - time * 2.4), 6.0);
        glow = vec3(0.5, 0.8, 1.0) * (0.8 * surge);
    }
    gl_Position = gl_ModelViewProjectionMatrix * vertex;
}
