// The generator's camera: the scenes' translations and turns composed into
// one modelview.
#include "camera.h"

#include "fmath.h"

#include <cmath>

Camera camera_start(float fovy)
{
    // Half the angle is what counts: 60 degrees gives tan 30, about 0.577.
    Camera c = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}, std::tan(0.5f * fovy * PI / 180.0f)};
    return c;
}

void camera_translate(Camera &c, Vec3 d)
{
    // The step is in the mesh's current axes, so the rows turn it into eye space before it adds to
    // the shift.
    c.shift = c.shift + v3(dot(c.rows[0], d), dot(c.rows[1], d), dot(c.rows[2], d));
}

static Vec3 rotate_about(Vec3 p, Vec3 axis, float degrees)
{
    Vec3 k = normalize(axis);
    float a = degrees * PI / 180.0f, c = std::cos(a), s = std::sin(a);
    // Rodrigues' formula: 90 degrees about +y takes +z to +x.
    return p * c + cross(k, p) * s + k * (dot(k, p) * (1.0f - c));
}

void camera_rotate(Camera &c, float degrees, Vec3 axis)
{
    Vec3 col[3] = {rotate_about(v3(1, 0, 0), axis, degrees), rotate_about(v3(0, 1, 0), axis, degrees),
                   rotate_about(v3(0, 0, 1), axis, degrees)};
    // Multiplies the turn in on the right, nearest the mesh, so the shift stays as it is.
    for (Vec3 &r : c.rows)
        r = v3(dot(r, col[0]), dot(r, col[1]), dot(r, col[2]));
}

void camera_place(Camera &c, const Placement &at)
{
    camera_translate(c, v3(at.x, at.y, at.z));
    for (int i = 0; i < at.turns; i++)
        camera_rotate(c, at.turn[i].angle, v3(at.turn[i].x, at.turn[i].y, at.turn[i].z));
}

Vec3 camera_to_eye(const Camera &c, Vec3 p)
{
    return v3(dot(c.rows[0], p), dot(c.rows[1], p), dot(c.rows[2], p)) + c.shift;
}

Vec3 camera_eye(const Camera &c)
{
    // The rows are orthonormal: the inverse turn is their transpose.
    Vec3 s = c.shift;
    // Solves rows * p + shift = 0: unturned, a shift of (0, -1, -9) puts the eye at (0, 1, 9).
    return -(c.rows[0] * s.x + c.rows[1] * s.y + c.rows[2] * s.z);
}
