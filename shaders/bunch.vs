#version 110
// The teleport's living surface: the skin breathes in slow waves that run
// round the gate, each point pushed out along its own radius from the gate's
// centre by a small fraction of that radius, so the motion keeps its
// proportion whatever the mesh's size. "time" is seconds into the scene.
//
// Gives the fragment stage gl_TexCoord[0], the vertex colour lit as the fixed
// pipeline lights it (gl_FrontColor), and eye_position, eye_normal.
uniform float time;

varying vec3 eye_position;
varying vec3 eye_normal;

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
    float angle = atan(vertex.y, vertex.x);
    float wave = sin(angle * 5.0 - time * 2.2) * 0.6 + sin(vertex.z * 3.0 + time * 3.1) * 0.4;
    vertex.xyz *= 1.0 + 0.018 * wave;

    vec4 eye = gl_ModelViewMatrix * vertex;
    eye_position = eye.xyz;
    eye_normal = normalize(gl_NormalMatrix * gl_Normal);
    gl_FrontColor = fixed_lighting(eye_position, eye_normal, gl_Color);
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = gl_ModelViewProjectionMatrix * vertex;
}
