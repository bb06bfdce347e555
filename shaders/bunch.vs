#version 110
// The teleport gate. The gate stands round its own z axis: the funnel inside
// the ring (texture t below 0.765, t growing from the centre out) breathes in
// waves that run outwards along it, the ring and its pylons stand still.
// "time" is seconds into the scene.
//
// Gives the fragment stage gl_TexCoord[0], the lit vertex colour
// (gl_FrontColor, as the fixed pipeline would light it), the eye-space
// position and normal, and the angle round the gate.
uniform float time;

varying vec3 eye_position;
varying vec3 eye_normal;
varying float gate_angle;

const float FUNNEL_TOP = 0.765;

vec4 fixed_lighting(vec3 position, vec3 normal, vec4 colour)
{
    vec3 to_light = gl_LightSource[0].position.xyz - position * gl_LightSource[0].position.w;
    float diffuse = max(dot(normal, normalize(to_light)), 0.0);
    vec3 lit = gl_FrontMaterial.emission.rgb
        + gl_LightModel.ambient.rgb * colour.rgb
        + gl_LightSource[0].ambient.rgb * colour.rgb
        + gl_LightSource[0].diffuse.rgb * colour.rgb * diffuse;
    return vec4(clamp(lit, 0.0, 1.0), colour.a);
}

void main()
{
    vec4 vertex = gl_Vertex;
    vec2 st = gl_MultiTexCoord0.st;
    if (st.t < FUNNEL_TOP) {
        // Still at the rim, where the funnel meets the ring; freest midway.
        float r = st.t / 0.75;
        float hold = sin(3.14159 * clamp(r, 0.0, 1.0));
        vertex.z += 0.35 * hold * sin(r * 9.0 - time * 2.6);
    }
    gate_angle = atan(gl_Vertex.y, gl_Vertex.x);

    vec4 eye = gl_ModelViewMatrix * vertex;
    eye_position = eye.xyz;
    eye_normal = normalize(gl_NormalMatrix * gl_Normal);
    gl_FrontColor = fixed_lighting(eye_position, eye_normal, gl_Color);
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = gl_ModelViewProjectionMatrix * vertex;
}
