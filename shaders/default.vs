#version 110
// The common vertex stage: position through the classic matrices, texture
// coordinate set 0, and the colour lit exactly as the fixed pipeline lights it
// (light 0, colour material for ambient and diffuse, the material's specular),
// so that a surface looks the same whether a program draws it or not.
//
// Gives the fragment stage: gl_TexCoord[0], gl_Color (the lit colour), and
// eye_position, eye_normal in eye coordinates. The third texture coordinate is
// 1 on every mesh: a point sprite's coordinates replace it with 0, which is how
// the fragment stage tells the jets from the meshes.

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
        // The viewer at infinity, as the light model has it by default.
        vec3 h = normalize(l + vec3(0.0, 0.0, 1.0));
        float shine = pow(max(dot(normal, h), 0.0), gl_FrontMaterial.shininess);
        lit += gl_LightSource[0].specular.rgb * gl_FrontMaterial.specular.rgb * shine;
    }
    return vec4(clamp(lit, 0.0, 1.0), colour.a);
}

void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    eye_position = eye.xyz;
    eye_normal = normalize(gl_NormalMatrix * gl_Normal);
    gl_FrontColor = fixed_lighting(eye_position, eye_normal, gl_Color);
    gl_TexCoord[0] = vec4(gl_MultiTexCoord0.st, 1.0, gl_MultiTexCoord0.q);
    gl_Position = ftransform();
}
