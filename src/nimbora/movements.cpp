// The monster's movement weights, fed to its sway shader as the attribute
// "movements", and how far that sway can carry a vertex.
#include "nimbora.h"

#include <algorithm>
#include <cmath>

#include "sway_amplitude.h"

// ---- module globals ---------------------------------------------------------
// None: the weights are the setup's.

// The array is left off when the program lacks the attribute (location -1),
// when the weights are missing, or when the monster has more vertices than
// there are weights, so that no draw reads past the end of the weights.
static bool feeds_movements(GLint location)
{
    return location >= 0 && attrib && monster && monster->vertices_len / 3 <= MONSTER_ATTRIB_COUNT;
}

void enable_movements(GLint location)
{
    if (feeds_movements(location)) glEnableVertexAttribArray((GLuint)location);
}

void point_movements(GLint location)
{
    if (feeds_movements(location))
        glVertexAttribPointer((GLuint)location, 1, GL_FLOAT, GL_FALSE, 0, attrib);
}

// GL leaves an attribute's current value undefined after a draw that read it
// from an array, and current values belong to the context, not to a program:
// the cave and the greetings picture read this one through cave_prg with the
// array off, and must find no sway there. It is set back to 0 here.
void disable_movements(GLint location)
{
    if (!feeds_movements(location)) return;
    glDisableVertexAttribArray((GLuint)location);
    glVertexAttrib1f((GLuint)location, 0);
}

// The sway moves a vertex by its weight times a vector whose components are
// at most the shader's amplitudes. A weight that is not a number is passed
// over by std::max, and an infinite one makes the reach infinite.
float monster_reach()
{
    if (!attrib) return 0;
    float weight = 0;
    for (int i = 0; i < MONSTER_ATTRIB_COUNT; i++)
        weight = std::max(weight, std::fabs(attrib[i]));
    const float *a = SWAY_AMPLITUDE;
    return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) * weight;
}
