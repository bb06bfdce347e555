// nimbora-scene-views DATA: the views scene-views renders, one a line: a
// name, then nimbora-meshview's words for the meshes of DATA and their places
// (`mesh FILE [weights FILE] t X Y Z r ANGLE X Y Z ...`). Every place is the
// scenes' own, from the camera table, at a moment of its scene.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cameras.h"
#include "manifest.h"

static std::string data;   // the directory the meshes are read from

static std::string num(float v)
{
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return std::string(text, end);
}

static std::string move(float x, float y, float z)
{
    return " t " + num(x) + " " + num(y) + " " + num(z);
}

static std::string turn(float angle, float x, float y, float z)
{
    if (angle == 0)
        return "";
    return " r " + num(angle) + " " + num(x) + " " + num(y) + " " + num(z);
}

static std::string at(const Placement &p)
{
    std::string words = move(p.x, p.y, p.z);
    for (int i = 0; i < p.turns; i++)
        words += turn(p.turn[i].angle, p.turn[i].x, p.turn[i].y, p.turn[i].z);
    return words;
}

// The forest's path d seconds in, as the scene's calls.
static std::string along(const ForestPath &p, float d)
{
    return turn(p.pre_x, 1, 0, 0) + turn(p.pre_y, 0, 1, 0) +
           move(p.move[0] + p.move_per_s[0] * d, p.move[1] + p.move_per_s[1] * d,
                p.move[2] + p.move_per_s[2] * d) +
           turn(p.tilt + p.tilt_per_s * d, 1, 0, 0) + turn(p.yaw + p.yaw_per_s * d, 0, 1, 0);
}

// The mesh of a global of the manifest, as the viewer names it.
static std::string mesh(const char *global)
{
#define MESH_FILE(name, file, release)                   \
    if (const char *f = file; f && !strcmp(#name, global)) \
        return " mesh " + data + "/" + f;
    NIMBORA_MESHES(MESH_FILE)
#undef MESH_FILE
    fprintf(stderr, "scene-views: the manifest has no mesh %s\n", global);
    exit(1);
}

static std::string monster()
{
    return mesh("monster") + " weights " + data + "/" + NIMBORA_WEIGHTS_FILE;
}

static void shot(const char *name, const std::string &words)
{
    printf("%s%s\n", name, words.c_str());
}

static Placement moved(Placement p, float x, float y, float z)
{
    p.x = x, p.y = y, p.z = z;
    return p;
}

static Placement turned(Placement p, float angle)
{
    p.turn[0].angle = angle;
    return p;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: nimbora-scene-views DATA\n");
        return 2;
    }
    data = argv[1];
    const std::string balloon = mesh("balloon"), terrain = mesh("terrain");
    const std::string dragon = mesh("dragon"), teleport = mesh("teleport");
    const Placement &f = FLIGHT_BALLOON;

    std::string start_1 = along(FOREST_STAGE_1, 0);
    shot("stage_1", terrain + start_1 + balloon + start_1 + at(moved(f, (float)STAGE_1_BALLOON_X, f.y, f.z)));
    // Four seconds in, the balloon is closest.
    float x_2 = (float)(STAGE_2_BALLOON_X + 4 / FLIGHT_DRIFT);
    shot("stage_2_close", balloon + along(FOREST_STAGE_2, 4) + at(moved(f, x_2, f.y, f.z)));
    shot("stage_4", balloon + at(STAGE_4_BALLOON));
    shot("escape", balloon + at(ESCAPE_BALLOON));
    shot("viewpoint", balloon + at(VIEWPOINT_BALLOON) + monster() + at(VIEWPOINT_MONSTER));
    shot("dramatic", balloon + at(DRAMATIC_BALLOON) + monster() + at(DRAMATIC_MONSTER));
    // Halfway out of the cave.
    const Placement &w = CAVE_MONSTER;
    shot("cave", mesh("cave") + at(CAVE) + monster() + at(moved(w, w.x, w.y, 4.64f / CAVE_WALK + w.z)));
    float e = CHASE_SPEED * 0.8f;
    const Placement &cm = CHASE_MONSTER, &cb = CHASE_BALLOON;
    shot("chase", monster() + at(moved(cm, cm.x, cm.y, e + cm.z)) + balloon + at(moved(cb, cb.x, cb.y, e + cb.z)));
    std::string trees;
    for (const Placement &t : FOREST_TREES)
        trees += mesh("tree") + at(t) + mesh("tree_crown") + at(t);
    shot("forest", trees + monster() + at(FOREST_MONSTER) + balloon + at(FOREST_BALLOON));
    const Placement &d5 = STAGE_5_DRAGON;
    shot("stage_5", dragon + at(turned(d5, (float)(d5.turn[0].angle + 2 / STAGE_5_TURN))));
    std::string view_6 = at(turned(STAGE_6_VIEW, (float)(2 / STAGE_6_YAW + STAGE_6_VIEW.turn[0].angle)));
    const Placement &b6 = STAGE_6_BALLOON;
    shot("stage_6", dragon + view_6 + at(STAGE_6_DRAGON) + balloon + view_6 +
                        at(moved(b6, (float)(2 / STAGE_6_PASS + b6.x), b6.y, b6.z)));
    std::string see_end = along(FOREST_SEE_TELEPORT, FOREST_SEE_TELEPORT.d1);
    shot("see_teleport_end", terrain + see_end + teleport + see_end + at(TELEPORT_GATE));
    std::string go = along(FOREST_GO_TELEPORT, 7);
    shot("go_teleport", terrain + go + teleport + go + at(TELEPORT_GATE));
    shot("burst", teleport + balloon + at(turned(BURST_BALLOON, BURST_BALLOON.turn[0].angle + 10)));
    shot("chase_terrain_below", terrain + along(FOREST_CHASE_AHEAD, 0));
    return 0;
}
