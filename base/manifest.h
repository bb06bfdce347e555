// The asset manifest: every mesh, picture and program of the demo, with its
// global, its file and its place in the load order. The setup loads and
// releases from these lists, the content generator paints the pictures it
// names, and the tests write their fixtures from them. Each list is a macro
// that calls the given macro once per line, in load order; a reader expands
// the columns it needs. Files are named as they stand in data/ (meshes,
// pictures, weights) or in shaders/ (programs).
//
// A new picture is its recipe (a paint routine in content/pictures) and its
// line here; the setup loads it after the line before and releases it with
// the others. Nothing here may need more than the preprocessor.
#pragma once

// ---- meshes: MESH(global, file, release position) ----
// Loaded in line order by loadOBJ; the logo grid has no file (initcanvas
// builds it once the files are read). The teardown frees them in the order
// of the release position, 1 first.
#define NIMBORA_MESHES(MESH)             \
    MESH(terrain, "terrain.obj", 3)      \
    MESH(balloon, "balloon.obj", 2)      \
    MESH(monster, "monster.obj", 1)      \
    MESH(dragon, "dragon.obj", 5)        \
    MESH(cave, "cave.obj", 6)            \
    MESH(tree, "tree.obj", 7)            \
    MESH(tree_crown, "crown.obj", 8)     \
    MESH(teleport, "teleport.obj", 9)    \
    MESH(logo, nullptr, 4)

// ---- pictures: PICTURE(global, file, recipe) ----
// Loaded in line order by loadPNGTexture, after the logo grid is built, and
// deleted together, in the same order, by one glDeleteTextures.
#define NIMBORA_PICTURES(PICTURE)                                       \
    PICTURE(logotex, "nimbora_logo.png", paint_logo)                    \
    PICTURE(ballstiltex, "balloon_stil.png", paint_balloon_still)       \
    PICTURE(granitetex, "granite_texture.png", paint_granite)           \
    PICTURE(balloontex, "balloon_texture.png", paint_balloon_skin)      \
    PICTURE(monstertex, "monster_texture.png", paint_monster_skin)      \
    PICTURE(slatetex, "swirlyslate_texture.png", paint_slate)           \
    PICTURE(foresttex, "forest_texture.png", paint_forest)              \
    PICTURE(cloudtex, "cloud_texture.png", paint_clouds)                \
    PICTURE(leaftex, "leaf_texture.png", paint_leaves)                  \
    PICTURE(treetex, "tree_texture.png", paint_bark)                    \
    PICTURE(tillingtex, "tilling_texture.png", paint_tile)              \
    PICTURE(eyestiltex, "eye_stil.png", paint_eye)                      \
    PICTURE(girlstiltex, "girl_stil.png", paint_girl)                   \
    PICTURE(shadowtex, "shadow_texture.png", paint_shadow)              \
    PICTURE(greetex, "greetings_texture.png", paint_greetings)          \
    PICTURE(teleporttex, "teleport_texture.png", paint_teleport)        \
    PICTURE(velktex, "velk_texture.png", paint_velk)                    \
    PICTURE(dornictex, "dornic_texture.png", paint_dornic)              \
    PICTURE(ulvarotex, "ulvaro_texture.png", paint_ulvaro)              \
    PICTURE(qxtex, "orvalis_texture.png", paint_orvalis)                \
    PICTURE(lumettotex, "lumetto_texture2.png", paint_closing)

// ---- the particle sprite: SPRITE(global, file, recipe) ----
// Loaded by each jet's setupParticle, after the pictures, and never released
// (its copies end with the GL context).
#define NIMBORA_SPRITES(SPRITE) SPRITE(particletex, "particle_texture.png", paint_particle)

// ---- the monster's movement weights, read after the programs are built ----
#define NIMBORA_WEIGHTS_FILE "monster_attr.txt"

// ---- the soundtrack, rendered by the synthesizer, opened after the load ----
#define NIMBORA_SOUNDTRACK_FILE "sorrelune.ogg"

// ---- programs: PROGRAM(global, first file, second file or nullptr) ----
// Created in line order from the files' shader objects, attached in the
// given order. Each file is compiled once, just before the first program
// that names it (".vs" a vertex stage, ".fs" a fragment stage).
#define NIMBORA_PROGRAMS(PROGRAM)                                       \
    PROGRAM(default_prg, "default.vs", "default.fs")                    \
    PROGRAM(cave_prg, "cave.fs", "moving_monster.vs")                   \
    PROGRAM(tilling_prg, "pixelize.fs", "default.vs")                   \
    PROGRAM(shadow_prg, "shadow.fs", "default.vs")                      \
    PROGRAM(fbreak_prg, "fbreak.fs", "default.vs")                      \
    PROGRAM(wind_prg, "wind.fs", "default.vs")                          \
    PROGRAM(move_prg, "moving_monster.vs", nullptr) /* fixed fragments */ \
    PROGRAM(bunch_prg, "bunch.vs", "bunch.fs")                          \
    PROGRAM(credit_prg, "credits.fs", "default.vs")                     \
    PROGRAM(title_prg, "titles.fs", "default.vs")                       \
    PROGRAM(fade_prg, "fadeout.fs", "default.vs")
