#version 110
// A lit textured surface, combined as the fixed pipeline's decal mode does it:
// the picture's alpha says how much of the picture covers the lit colour, and
// the surface keeps the lit colour's alpha. Pictures painted opaque show as
// painted, those with alpha let the light through, and nothing changes in look
// where a draw moves from the fixed pipeline to this program.
//
// The one exception is the balloon's jets, point sprites whose picture is a
// soft puff in its alpha: decal mode would show every sprite as a square of
// the lit colour, so a sprite shows its picture alone, as translucent as the
// picture says. A sprite is known by its third texture coordinate: sprite
// coordinates replace it with 0, where the vertex stage gives every mesh 1.

uniform sampler2D texture;

const float PUFF_EDGE = 0.3;            // fainter texels leave the depth alone

void main()
{
    vec4 picture = texture2D(texture, gl_TexCoord[0].st);
    bool sprite = gl_TexCoord[0].p < 0.5;
    // Where the puff is thin nothing is drawn, so that what is drawn behind
    // it later still shows there; what is drawn is dense enough at its rim
    // that the clear colour it hides there (where the sky comes after the
    // jets) shows as little more than a soft edge.
    if (sprite && picture.a < PUFF_EDGE)
        discard;
    vec4 puff = vec4(picture.rgb, sqrt(picture.a) * gl_Color.a);
    vec4 surface = vec4(mix(gl_Color.rgb, picture.rgb, picture.a), gl_Color.a);
    gl_FragColor = sprite ? puff : surface;
}
