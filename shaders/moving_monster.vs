#version 110
// The monster's sway: every vertex swings by its own weight from "movements"
// (0 for the body, up to 1 at the tips of the limbs), in a slow wave that runs
// up the body, so that the limbs lag behind the trunk. "time" drives it; with
// the weights off (the cave, the greetings picture) nothing moves.
//
// Lit as the fixed pipeline lights it, so the colour stands in for the lit
// colour when no fragment stage of ours follows. Also gives eye_position and
// eye_normal in eye coordinates, and gl_TexCoord[0].

uniform float time;
attribute float movements;

// How far the sway reaches along x, y and z at weight 1. The build reads this
// line to know how far beyond its mesh the monster can reach.
const vec3 SWAY_AMPLITUDE = vec3(0.09, 0.03, 0.06);

varying vec3 eye_position;
varying vec3 eye_normal;

vec4 fixed_lighting(vec3 position, vec3 normal, vec4 colour)
{
    vec3 to_light = gl_LightSource[0].position.xyz - position * gl_LightSource[0].position.w;
    vec3 l = normalize(to_light);
    float diffuse = max(dot(normal, l), 0.0);
    vec3 lit = gl_FrontMaterial.emission.rgb
        + gl_LightModel.ambient.rgb * colour.rgb
        + gl_LightSource[0].ambient.rgb * colour.rgb
        + gl_LightSource[0].diffuse.rgb * colour.rgb * diffuse;
    if (diffuse > 0.0) {
        vec3 h = normalize(l + vec3(0.0, 0.0, 1.0));
        float shine = pow(max(dot(normal, h), 0.0), gl_FrontMaterial.shininess);
        lit += gl_LightSource[0].specular.rgb * gl_FrontMaterial.specular.rgb * shine;
    }
    return vec4(clamp(lit, 0.0, 1.0), colour.a);
}

void main()
{
    vec4 vertex = gl_Vertex;
    float w = movements;
    // Two waves a little out of step give a sway that does not look mechanical.
    float phase = time * 0.9 - vertex.y * 2.5;
    vec3 sway = vec3(sin(phase) * SWAY_AMPLITUDE.x,
                     sin(phase * 1.7 + 0.6) * SWAY_AMPLITUDE.y,
                     cos(phase * 0.8 + vertex.x * 3.0) * SWAY_AMPLITUDE.z);
    vertex.xyz += sway * w;

    vec4 eye = gl_ModelViewMatrix * vertex;
    eye_position = eye.xyz;
    eye_normal = normalize(gl_NormalMatrix * gl_Normal);
    gl_FrontColor = fixed_lighting(eye_position, eye_normal, gl_Color);
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = gl_ModelViewProjectionMatrix * vertex;
}
