#version 110
// A lit textured surface, combined as the fixed pipeline's decal mode does it:
// the picture's alpha says how much of the picture covers the lit colour, and
// the surface keeps the lit colour's alpha. Pictures painted opaque show as
// painted, those with alpha let the light through, and nothing changes in look
// where a draw moves from the fixed pipeline to this program.

uniform sampler2D texture;

void main()
{
    vec4 picture = texture2D(texture, gl_TexCoord[0].st);
    vec3 colour = mix(gl_Color.rgb, picture.rgb, picture.a);
    gl_FragColor = vec4(colour, gl_Color.a);
}
