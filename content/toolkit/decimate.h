// Mesh decimation by quadric error edge collapse (Garland and Heckbert): the
// cheapest edge is collapsed first, its vertex placed at whichever of its two
// ends and its midpoint the summed face-plane quadrics of the two ends price
// lowest. A collapse that would turn a surviving face by more than about 78
// degrees, or make the surface non-manifold, is refused. Edges on an open
// border or shared by more than two triangles stay where they are. The same
// mesh always gives the same result.
#pragma once
#include "mesh_builder.h"

#include <cstddef>

// Collapses edges of m until it has at most target_triangles triangles (or no
// edge may go), then drops the dead triangles and the vertices no longer used.
// A surviving vertex takes the normal and texture coordinates of the end it
// was placed at, or their mean at the midpoint.
void mb_decimate(MeshBuilder &m, size_t target_triangles);
