#version 110
// The balloon picture taken by the wind. "percentage" runs from about -0.63
// to 1: below 0 the wind rises and the picture flutters more and more, like
// paper pinned at its left edge; from 0 a gust front sweeps across from the
// left, tearing the picture into streaks that fly off to the right and fade,
// until at 1 nothing is left. There is no clock here: the flutter's phase is
// taken from "percentage" itself, which rises steadily with time.

uniform sampler2D texture;
uniform float percentage;

float hash(vec2 p)
{
    return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);
}

float noise(vec2 p)
{
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    float a = hash(i);
    float b = hash(i + vec2(1.0, 0.0));
    float c = hash(i + vec2(0.0, 1.0));
    float d = hash(i + vec2(1.0, 1.0));
    return mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
}

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    float p = percentage;
    float clock = p * 60.0;

    // Flutter: grows as the wind rises, strongest away from the pinned edge.
    float rise = clamp((p + 0.63) / 0.63, 0.0, 1.0);
    float gust = rise * rise * (0.4 + 0.6 * uv.x);
    vec2 flutter = vec2(0.004 * sin(uv.y * 9.0 + clock * 1.3),
                        0.012 * sin(uv.x * 7.0 - clock * 1.9) + 0.005 * sin(uv.x * 17.0 - clock * 3.1));
    uv += flutter * gust;

    // The gust front: where it has passed, the picture is torn along
    // horizontal streaks and carried off to the right and a little upwards.
    float streak = noise(vec2(uv.x * 3.0, uv.y * 40.0));
    float ragged = noise(uv * vec2(6.0, 14.0));
    float front = p * 1.7 - 0.15;
    float taken = clamp((front - uv.x * 0.9 - 0.35 * ragged) * 2.2, 0.0, 1.0);
    float carried = taken * taken;
    vec2 source = uv - vec2(carried * (0.25 + 0.5 * streak), -carried * 0.06 * (streak - 0.3));

    vec4 picture = texture2D(texture, clamp(source, 0.001, 0.999));
    // Fragments go one by one, the streaks first: a dissolve along the wind.
    float grain = noise(source * vec2(30.0, 220.0));
    float keep = smoothstep(taken - 0.05, taken + 0.05, 0.15 + 0.85 * (grain * 0.6 + streak * 0.4));
    if (taken <= 0.0) keep = 1.0;

    // Torn edges catch the light.
    float edge = (1.0 - keep) * keep * 4.0;
    vec3 colour = mix(picture.rgb, vec3(1.0, 0.98, 0.93), 0.45 * edge);
    gl_FragColor = vec4(colour, picture.a * keep);
}
