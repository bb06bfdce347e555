#version 110
// The closing picture fading out. "percent" is 0 when the picture appears and
// passes 1 about nine and a half seconds later, as the music falls silent;
// then it grows for as long as the demo runs. The dark closes in from the
// edges towards the balloon while the light goes down: at 1 the picture is
// gone, and every larger value gives the same black screen. While it fades
// the view draws slowly in on the balloon.
uniform sampler2D texture;
uniform float percent;

const vec2 HEART = vec2(0.5, 0.7);  // where the balloon floats in the picture

void main()
{
    // Clamped first: nothing below grows with percent beyond this.
    float f = clamp(percent, 0.0, 1.2);
    vec2 p = gl_TexCoord[0].st;
    vec3 picture = texture2D(texture, HEART + (p - HEART) * (1.0 - 0.06 * f)).rgb;
    float r = length((p - HEART) * vec2(1.2833, 1.0));
    float reach = mix(1.3, 0.0, smoothstep(0.2, 1.0, f));
    float iris = 1.0 - smoothstep(reach - 0.3, reach + 0.05, r);
    float light = 1.0 - smoothstep(0.45, 1.03, f);
    gl_FragColor = vec4(picture * light * iris, 1.0);
}
