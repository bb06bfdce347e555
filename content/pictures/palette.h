// The production's one palette, light and finish, shared by every picture so
// that they read as one hand: built round the demo's clear colour, a cool
// blue-grey, with warm balloon colours as the only strong accents.
#pragma once
#include "canvas.h"
#include "noise.h"

// Key colours (linear light), named by what they mostly paint.
namespace pal {
Rgb mist();       // the clear colour (107, 128, 140): every picture's far air
Rgb sky_high();   // the deep sky above
Rgb cloud();      // sunlit cloud and highlights
Rgb cream();      // warm light, paper, lettering
Rgb amber();      // flame and the balloon's bright gores
Rgb rust();       // the balloon's dark gores, warm shadow accents
Rgb pine();       // deep forest green-teal
Rgb moss();       // sunlit foliage
Rgb ink();        // the darkest tone, a cool blue-black
Rgb shade();      // the shadow hue every shadow leans towards
}

// The one light: from the upper left, a little in front (x right, y up, z
// towards the viewer), normalised.
extern const float LIGHT[3];

// Lambert term of a normal against the light, and a soft wrap version that
// keeps shadowed sides from going flat.
float lambert(float nx, float ny, float nz);
float wrap_light(float nx, float ny, float nz, float wrap);

// The shared finish of the full-screen pictures: a faint film grain and a
// vignette towards the shadow hue. x, y in the shape frame.
Rgb finish(Rgb c, float x, float y, float aspect, uint32_t seed, float vignette = 0.35f);

// Cloud density, 0 to about 1, of the production's cumulus at (x, y).
float cloud_density(float x, float y, uint32_t seed);

// The production's sky as seen from the balloon, painted over a whole
// canvas: clouds on a plane above the eye crowding towards a hazy horizon,
// lit by light marched through them towards the sun. The horizon lies at
// frame height horizon, the sky turns to the clear colour by the height top
// above it, and frame x maps to sky x as x * xscale + xoffset. With
// mirror_edges the clouds run flat into the left and right edges, for
// pictures shown mirrored there.
void paint_sky(Canvas &c, float horizon, float top, float xscale, float xoffset, uint32_t seed, bool mirror_edges);

// Rolling forest ridges under a sky colour at (x, y), far to near below the
// frame height horizon, fading into the haze with distance; below the
// nearest ridge its forest runs on. Returns sky above the highest ridge.
Rgb forest_ridges(float x, float y, float horizon, Rgb sky, uint32_t seed);

// Thin bands of evening cloud over a sky colour, lit from below by a sun
// under the horizon: golden low down, rose higher up, their undersides
// brightest where the sun (0 to 1) is strong. e is the height above the
// horizon in frame units.
Rgb evening_clouds(Rgb sky, float x, float e, float sun, uint32_t seed);

// Two lines of conifers against a low sun, over a sky colour at (x, y): a
// far one pale in the evening haze with its foot at the frame height
// horizon, a near one dark below it, each a row of spires.
Rgb evening_woods(Rgb sky, float x, float y, float horizon, Rgb glow, uint32_t seed);

// Coverage of a signed distance (negative inside) at a pixel size.
float cover(float d, float pixel);
