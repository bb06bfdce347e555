#version 110
// The teleport gate's surfaces. The funnel is light: its picture (t from 0
// at the heart to 0.75 at the rim, s once round) turns, the inner part
// faster, over a fainter layer turning the other way, and its heart throbs.
// The ring and pylons (t from 0.78) are plated metal, lit softly, with a
// surge of light running round the gate's glowing channel. The picture's
// alpha holds where the heart and the channel glow; the vertex stage gives
// how much and in what colour, and where to read.
uniform sampler2D texture;

varying vec2 weight;
varying vec3 glow;

void main()
{
    vec4 picture = texture2D(texture, gl_TexCoord[0].st);
    vec3 back = texture2D(texture, gl_TexCoord[0].pq).rgb;
    gl_FragColor = vec4(picture.rgb * weight.x + back * weight.y + glow * picture.a, 1.0);
}
