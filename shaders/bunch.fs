#version 110
// The teleport gate's surfaces. The funnel is light: its picture (t from 0
// at the heart to 0.75 at the rim, s once round) turns, the inner part
// faster, over a fainter layer turning the other way, and its heart throbs.
// The ring and pylons (t from 0.78) are plated metal, lit softly, with a
// surge of light running round the gate's glowing channel.
uniform sampler2D texture;
uniform float time;      // seconds into the scene

varying vec3 eye_position;
varying vec3 eye_normal;
varying float gate_angle;

const float FUNNEL_TOP = 0.765;

void main()
{
    // Both sides of the funnel's edge are worked out for every pixel by the
    // software rasterizer, so each reads the picture where it needs it from
    // one shared look-up, and the funnel's second layer is the only other.
    vec2 st = gl_TexCoord[0].st;
    bool funnel = st.t < FUNNEL_TOP;
    float r = clamp(st.t / 0.75, 0.0, 1.0);
    // Turning faster inwards winds the arms tighter as the scene goes on;
    // gently, so that they stay arms.
    float spin = time * (0.07 + 0.025 * (1.0 - r));
    vec3 picture = texture2D(texture, funnel ? vec2(st.s - spin, st.t) : st).rgb;
    vec3 colour;
    if (funnel) {
        vec3 back = texture2D(texture, vec2(0.37 - st.s + 0.5 * spin, st.t)).rgb;
        float throb = 0.5 + 0.5 * sin(time * 3.3);
        colour = picture + 0.3 * back * (1.0 - r)
            + vec3(0.95, 0.9, 0.75) * (0.5 * throb * exp(-r * r / 0.015));
    } else {
        vec3 n = normalize(eye_normal);
        vec3 l = normalize(vec3(1.0) - eye_position);
        float diffuse = abs(dot(n, l));
        colour = picture * (0.75 + 0.35 * diffuse);
        // The channel runs along the middle of the band; a surge goes round.
        float across = (st.t - 0.78) / 0.22;
        float channel = exp(-pow((across - 0.5) / 0.09, 2.0));
        float surge = pow(0.5 + 0.5 * sin(gate_angle * 3.0 - time * 2.4), 6.0);
        colour += vec3(0.5, 0.8, 1.0) * channel * surge * 0.8;
    }
    gl_FragColor = vec4(clamp(colour, 0.0, 1.0), 1.0);
}
