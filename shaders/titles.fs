#version 110
// The title: the picture laid out large and centred by its width-to-height
// ratio "aspect", over the same slate backdrop as the credits, with a soft
// shadow beneath the letters. A still: the title has no time.
uniform sampler2D who;   // the title, its letters in the alpha
uniform float aspect;    // the title's width over its height

const float QUAD_ASPECT = 1.2833;  // the screen quad, 1.54 by 1.2

// Nothing outside the title. The picture is read everywhere and weighed by
// whether p lies on it: the software rasterizer reads a picture inside a
// branch at a higher price.
vec4 title_at(vec2 p, vec2 lo, vec2 size)
{
    vec2 n = (p - lo) / size;
    float on_title = step(0.0, n.x) * step(n.x, 1.0) * step(0.0, n.y) * step(n.y, 1.0);
    return texture2D(who, clamp(n, 0.0, 1.0)) * on_title;
}

void main()
{
    vec2 p = gl_TexCoord[0].st;
    vec2 c = (p - vec2(0.5, 0.5)) * vec2(QUAD_ASPECT, 1.0);
    float glow = exp(-dot(c, c) * 2.6);
    vec3 colour = mix(vec3(0.05, 0.065, 0.08), vec3(0.24, 0.3, 0.34), glow);

    // At most 78 % of the width and 52 % of the height.
    float w = min(0.78, 0.52 * aspect / QUAD_ASPECT);
    float h = w * QUAD_ASPECT / aspect;
    vec2 size = vec2(w, h);
    vec2 lo = vec2(0.5 - 0.5 * w, 0.52 - 0.5 * h);

    // The shadow: the letters' alpha a little lower and to the right, spread.
    float shade = 0.0;
    for (int i = 0; i < 4; i++) {
        float k = float(i) * 0.0025;
        shade += title_at(p + vec2(-0.006 - k, 0.009 + k), lo, size).a;
    }
    colour *= 1.0 - 0.14 * shade;

    vec4 title = title_at(p, lo, size);
    colour = mix(colour, title.rgb, title.a);
    gl_FragColor = vec4(colour, 1.0);
}
