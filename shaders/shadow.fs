#version 110
// The distant forest with a shadow passing over it. The forest picture is
// combined with the lit colour as everywhere else (its alpha lets the light
// through). The shadow picture, moved by "shadow_offset", holds the light that
// reaches the ground as its colour and how much shadow there is as its alpha:
// the forest takes that light where the alpha says. The far forest takes a
// faint haze of the sky's colour.

uniform sampler2D shadow;
uniform sampler2D forest;
uniform vec2 shadow_offset;

varying vec3 eye_position;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 trees = texture2D(forest, uv);
    vec3 colour = mix(gl_Color.rgb, trees.rgb, trees.a);

    // At half the forest's repeat the patches are big enough to read as the
    // shadows of clouds from this far.
    vec4 shade = texture2D(shadow, uv * 0.5 + shadow_offset);
    float grey = dot(colour, vec3(0.299, 0.587, 0.114));
    vec3 shaded = mix(colour, vec3(grey), 0.45) * shade.rgb * 0.7;
    vec3 sunlit = colour * vec3(1.12, 1.1, 1.0);
    colour = mix(sunlit, shaded, shade.a);

    float haze = smoothstep(120.0, 320.0, length(eye_position)) * 0.35;
    colour = mix(colour, vec3(0.62, 0.68, 0.72), haze);
    gl_FragColor = vec4(colour, gl_Color.a);
}
