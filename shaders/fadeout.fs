#version 110
// The closing picture fading out. "percent" is 0 when the picture appears,
// passes 1 about nine and a half seconds later and then grows for as long as
// the demo runs: the picture darkens from its edges inwards, is gone by 1.7,
// and every larger value gives the same black screen.
uniform sampler2D texture;
uniform float percent;

void main()
{
    vec2 p = gl_TexCoord[0].st;
    vec3 picture = texture2D(texture, p).rgb;

    // Clamped first: nothing below grows with percent beyond this.
    float f = clamp(percent, 0.0, 1.7);
    vec2 c = (p - vec2(0.5)) * vec2(1.2833, 1.0);
    float r = length(c);
    // A closing iris: the dark ring moves in from beyond the corners.
    float iris = 1.0 - smoothstep(1.05 - 0.75 * f, 1.35 - 0.75 * f, r);
    float light = 1.0 - smoothstep(0.25, 1.7, f);
    gl_FragColor = vec4(picture * light * iris, 1.0);
}
