#version 110
// The teleport gate's surfaces. The funnel is light: its picture (t from 0
// at the heart to 0.75 at the rim, s once round) turns, the inner part
// faster, over a fainter layer turning the other way, and its heart throbs.
// The ring and pylons (t from 0.78) are plated metal, lit softly, with a
// surge of light running round the gate's glowing channel. The halo shows
// the funnel's light spilling out round the ring, fading into the air. The
// picture's alpha holds where the heart and the channel glow; the vertex
// stage gives how much and in what colour, where to read, the light added
// everywhere and how opaque the surface is.
uniform sampler2D texture;

varying vec2 weight;
varying vec3 glow;
varying vec4 light;

void main()
{
    vec4 picture = texture2D(texture, gl_TexCoord[0].st);
    vec3 colour = picture.rgb * weight.x + glow * picture.a + light.rgb;
    // Only the funnel has the second layer; the ring, pylons and halo, most
    // of the frame round the burst, skip its read.
    if (weight.y > 0.0)
        colour += texture2D(texture, gl_TexCoord[0].pq).rgb * weight.y;
    gl_FragColor = vec4(colour, light.a);
}
