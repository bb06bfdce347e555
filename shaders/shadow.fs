#version 110
// The distant forest with a shadow passing over it. The forest picture is
// combined with the lit colour as everywhere else (its alpha lets the light
// through); the shadow picture, moved by "shadow_offset", darkens it where it
// is dark and opaque, whichever of the two the picture uses, and cools it a
// little, as a shade does on a sunny day. The far forest takes a faint haze of
// the sky's colour.

uniform sampler2D shadow;
uniform sampler2D forest;
uniform vec2 shadow_offset;

varying vec3 eye_position;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 trees = texture2D(forest, uv);
    vec3 colour = mix(gl_Color.rgb, trees.rgb, trees.a);

    vec4 shade = texture2D(shadow, uv + shadow_offset);
    float darkness = shade.a * (1.0 - dot(shade.rgb, vec3(0.299, 0.587, 0.114)));
    colour *= mix(vec3(1.0), vec3(0.36, 0.4, 0.5), darkness);

    float haze = smoothstep(120.0, 320.0, length(eye_position)) * 0.35;
    colour = mix(colour, vec3(0.62, 0.68, 0.72), haze);
    gl_FragColor = vec4(colour, gl_Color.a);
}
