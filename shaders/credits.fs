#version 110
// A name credit. The name's picture is laid out centred, its width-to-height
// ratio given by "aspect", over a dark slate backdrop, and revealed from left
// to right by a soft wipe with a bright edge over the first two seconds,
// then drawing very slowly nearer while a slow sheen of light crosses the
// letters now and then and the backdrop's glow drifts.
uniform sampler2D who;   // the name, its letters in the alpha
uniform float time;      // seconds into the credit
uniform float aspect;    // the name's width over its height

const float QUAD_ASPECT = 1.2833;  // the screen quad, 1.54 by 1.2

vec3 backdrop(vec2 p, float t)
{
    vec2 drift = vec2(0.07 * sin(t * 0.45), 0.035 * sin(t * 0.31 + 1.0));
    vec2 c = (p - vec2(0.5, 0.47) - drift) * vec2(QUAD_ASPECT, 1.0);
    float glow = exp(-dot(c, c) * 3.2);
    return mix(vec3(0.05, 0.065, 0.08), vec3(0.2, 0.25, 0.29), glow);
}

void main()
{
    vec2 p = gl_TexCoord[0].st;
    float t = max(time, 0.0);

    // The name fills at most 62 % of the width and 30 % of the height, and
    // grows very slowly while it stands.
    float grow = 1.0 + 0.006 * min(t, 12.0);
    float w = min(0.62, 0.3 * aspect / QUAD_ASPECT) * grow;
    float h = w * QUAD_ASPECT / aspect;
    // It settles upwards into place as it appears.
    float settle = 1.0 - smoothstep(0.0, 2.4, t);
    vec2 lo = vec2(0.5 - 0.5 * w, 0.5 - 0.5 * h - 0.025 * settle);
    vec2 n = (p - lo) / vec2(w, h);

    vec3 colour = backdrop(p, t);
    if (n.x >= 0.0 && n.x <= 1.0 && n.y >= 0.0 && n.y <= 1.0) {
        vec4 name = texture2D(who, n);
        // The wipe's front crosses the name in 1.8 s, with a soft edge.
        float front = t / 1.8 * 1.25 - 0.1;
        float shown = clamp((front - n.x) / 0.15, 0.0, 1.0);
        float edge = exp(-pow((front - n.x - 0.04) * 14.0, 2.0)) * (1.0 - smoothstep(1.1, 1.4, front));
        // After the wipe, a sheen leans across the letters every 3.5 s.
        float sweep = fract((t - 2.2) / 3.5) * 1.8 - 0.4;
        float sheen = exp(-pow((n.x + 0.35 * n.y - sweep) * 7.0, 2.0)) * step(2.2, t);
        vec3 lit = name.rgb + vec3(0.55, 0.6, 0.65) * edge + vec3(0.3, 0.28, 0.24) * sheen;
        colour = mix(colour, lit, name.a * shown);
    }
    // A thin rule under the name, drawn out with the wipe.
    float rule_y = lo.y - 0.035;
    float reach = clamp(t / 1.8, 0.0, 1.0);
    if (abs(p.y - rule_y) < 0.0016 && abs(p.x - 0.5) < 0.5 * w * reach)
        colour = mix(colour, vec3(0.75, 0.8, 0.82), 0.6);
    gl_FragColor = vec4(colour, 1.0);
}
