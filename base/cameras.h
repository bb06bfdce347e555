// The scenes' camera table: where each scene of meshes stands its meshes,
// and how fast those places move. The scenes place their meshes from it, the
// content generator shapes and culls the forest, the trees and the cave for
// the views it gives them, and nimbora-scene-views prints the views the mesh
// viewer renders. A scene's routine keeps the order of its calls and the way
// its time moves them; the numbers it moves by stand here.
//
// Offsets are in units, angles in degrees, speeds per second of the scene's
// time d (seconds since its window opened). Each number is the float GL is
// handed, but for the few starts the flight works out in double precision.
// Plain constant data, read by the demo, the generator and the tools alike.
#pragma once
#include "cue_sheet.h"

// Where a scene puts a mesh: one translate, then up to three turns in call
// order, each an angle in degrees about an axis.
struct Turn {
    float angle, x, y, z;
};
struct Placement {
    float x, y, z;
    int turns;
    Turn turn[3];
};

// ---- the forest's camera paths ----------------------------------------------
// One path of the camera over the forest, as the scene's calls: turns of pre_x
// about x and pre_y about y, a move, a tilt about x and a yaw about y, each
// angle or offset moving steadily with d, from d0 to d1 seconds. A scene may
// leave out the call for a turn that stays 0.
struct ForestPath {
    float fov, d0, d1;   // the projection's vertical angle; the span of d
    float pre_x, pre_y;
    float move[3], move_per_s[3];
    float tilt, tilt_per_s, yaw, yaw_per_s;
};
constexpr float scene_window(const char *scene) { return (float)cue_length(scene); }
// The chase's camera turns back once this far into its window: compared in
// single precision, so d = 1.2 itself is not turned.
inline constexpr float CHASE_TURN = 1.2f;

// the tilted forest; beside the balloon; low over the trees; the forest flowing past
inline constexpr ForestPath FOREST_STAGE_1 = {
    60, 0, scene_window("stage_1"), 0, 0, {-20, 0, -40}, {0, 0, 0}, 53, 0, 351, 0};
inline constexpr ForestPath FOREST_STAGE_2 = {
    60, 0, scene_window("stage_2"), 0, 0, {-20, 0, -40}, {0, 0, 0}, 0, 0, 299, 0};
inline constexpr ForestPath FOREST_STAGE_3 = {
    60, 0, scene_window("stage_3"), 0, 0, {0, 0, 10}, {0, 0, 0}, 0, 0, 94, 0};
inline constexpr ForestPath FOREST_STAGE_4 = {
    60, 0, scene_window("stage_4"), 0, 0, {0, 0, 30}, {0, 0, 5}, -2, 0, -267, 0};
// the cloud shadows; behind the monster
inline constexpr ForestPath FOREST_SHADOW = {
    60, 0, scene_window("shadow_case"), 0, 0, {-72, -1.1f, -160}, {10, 0, 0}, 0, 0, -38, 0};
inline constexpr ForestPath FOREST_VIEWPOINT = {
    60, 0, scene_window("monster_viewpoint"), 0, 0, {32, 2, -246}, {0, 0, 10}, 4, 0, 0, 0};
// the chase, ahead and turned back; the narrow side view, its tilt growing
// with the way travelled
inline constexpr ForestPath FOREST_CHASE_AHEAD = {
    60, 0, CHASE_TURN, 0, 0, {56.6f, 16.8f, 59.4f}, {0, 0, 0}, -191, 0, 248, 0};
constexpr ForestPath chase_looking_back(ForestPath ahead)
{
    ahead.d0 = CHASE_TURN, ahead.d1 = scene_window("chase_front");
    ahead.pre_x = -4, ahead.pre_y = 181;
    return ahead;
}
inline constexpr ForestPath FOREST_CHASE_BACK = chase_looking_back(FOREST_CHASE_AHEAD);
inline constexpr ForestPath FOREST_SIDEVIEW = {
    20, 0, scene_window("sideview"), 0, 0, {30, 0, 130}, {0, 0, -30}, -191, 2, 248, 0};
// turning to the teleport; sliding past it
inline constexpr ForestPath FOREST_SEE_TELEPORT = {
    60, 0, scene_window("see_the_teleport"), 0, 0, {50.25f, 0, -71.6f}, {0, 0, 0}, 11, 0, 90, -5.58f};
inline constexpr ForestPath FOREST_GO_TELEPORT = {
    60, 0, scene_window("go_to_the_teleport"), 0, 0, {-40, -20.2f, 19.3f}, {5.58f, 0, 0}, 5, 0, -78, 0};

inline constexpr ForestPath forest_paths[] = {
    FOREST_STAGE_1, FOREST_STAGE_2, FOREST_STAGE_3, FOREST_STAGE_4, FOREST_SHADOW, FOREST_VIEWPOINT,
    FOREST_CHASE_AHEAD, FOREST_CHASE_BACK, FOREST_SIDEVIEW, FOREST_SEE_TELEPORT, FOREST_GO_TELEPORT,
};

// ---- the opening flight ----------------------------------------------------
// The balloon at (x, y, z) in its usual attitude: turned to show its side,
// tilted a little.
constexpr Placement balloon_attitude(float x, float y, float z)
{
    return {x, y, z, 3, {{108, 0, 1, 0}, {-12, 0, 0, 1}, {5, 1, 0, 0}}};
}
// Inside the forest's matrix the balloon drifts along x, a unit every
// FLIGHT_DRIFT seconds, from a start worked out in double precision.
inline constexpr double STAGE_1_BALLOON_X = 7, STAGE_2_BALLOON_X = 35.54, STAGE_3_BALLOON_X = 11.9;
inline constexpr double FLIGHT_DRIFT = 0.5;
inline constexpr Placement FLIGHT_BALLOON = balloon_attitude(0, 0, 1);   // x: the drift
inline constexpr Placement STAGE_3_BALLOON = {0, 0, 1, 3, {{113, 0, 1, 0}, {-12, 0, 0, 1}, {5, 1, 0, 0}}};
inline constexpr Placement STAGE_4_BALLOON = {0, 0, -2, 3, {{-137, 0, 1, 0}, {11, 1, 0, 0}, {-6, 0, 0, 1}}};
// The dragon and the sky box turn together about y from the dragon's angle
// here, a degree every STAGE_5_TURN seconds; the sky stands behind, turned
// by the dragon's angle and its own.
inline constexpr Placement STAGE_5_DRAGON = {0, -10, -21, 1, {{105, 0, 1, 0}}};
inline constexpr double STAGE_5_TURN = -0.2;
inline constexpr Placement STAGE_5_SKY = {0, 0, 100, 1, {{-90, 0, 1, 0}}};
// The view yaws from its first angle here, a degree every STAGE_6_YAW
// seconds, while the balloon passes the dragon along x, a unit every
// STAGE_6_PASS seconds from its x here.
inline constexpr Placement STAGE_6_VIEW = {0, 0, 18, 2, {{-20, 0, 1, 0}, {8, 1, 0, 0}}};
inline constexpr double STAGE_6_YAW = 0.3, STAGE_6_PASS = 0.2;
inline constexpr Placement STAGE_6_BALLOON = balloon_attitude(-30, 0, -59);
inline constexpr Placement STAGE_6_DRAGON = {0, -22, -39, 1, {{-80, 0, 1, 0}}};

// ---- the monster episode ---------------------------------------------------
// The monster walks out of the cave towards the viewer, a unit every
// CAVE_WALK seconds.
inline constexpr Placement CAVE_MONSTER = {-0.3f, 0, -10.8f, 3, {{-7, 1, 0, 0}, {-133, 0, 1, 0}, {-4, 0, 0, 1}}};
inline constexpr float CAVE_WALK = 0.8f;
// The cave stands ahead and below, never turned.
inline constexpr Placement CAVE = {-0.8f, -1, -9, 0, {}};
// The three trees of the forest scene (the tree and its crown).
inline constexpr Placement FOREST_TREES[3] = {
    {-4.8f, -6.2f, -6.5f, 1, {{-53, 1, 0, 0}}},
    {4.7f, -3.7f, -6.5f, 2, {{-62, 1, 0, 0}, {36, 0, 1, 0}}},
    {1.2f, -10, -12.6f, 1, {{-67, 1, 0.6f, 0}}},
};
// The monster at (x, y, z), turned to face the balloon's side of the scene.
constexpr Placement facing_balloon(float x, float y, float z)
{
    return {x, y, z, 3, {{52, 0, 1, 0}, {8, 1, 0, 0}, {2, 0, 0, 1}}};
}
// Among the trees the balloon drifts past above the monster along x,
// FOREST_DRIFT units a second, then waits at FOREST_BALLOON_WAITS while the
// monster walks off along z, FOREST_WALK units a second.
inline constexpr Placement FOREST_MONSTER = facing_balloon(0.2f, -0.5f, -1.9f);
inline constexpr Placement FOREST_BALLOON = {10, 3.8f, -14, 2, {{-24, 1, 0, 0}, {-70, 0, 1, 0}}};
inline constexpr float FOREST_DRIFT = -1.5f, FOREST_BALLOON_WAITS = -12.5f, FOREST_WALK = -1.5f;
// In front of the viewpoint the monster sways along x.
inline constexpr Placement VIEWPOINT_MONSTER = facing_balloon(0.3f, -0.8f, -1.4f);
inline constexpr Placement VIEWPOINT_BALLOON = {0.3f, 0, -8.2f, 3, {{-3, 1, 0, 0}, {201, 0, 1, 0}, {-15, 0, 0, 1}}};
// The monster slides in along x from DRAMATIC_MONSTER_X, DRAMATIC_SLIDE units
// a second, and stops where it stands here, beside the balloon.
inline constexpr Placement DRAMATIC_BALLOON = {-0.7f, -0.2f, -2, 0, {}};
inline constexpr Placement DRAMATIC_MONSTER = {0.9f, -0.1f, -3, 3, {{-21, 1, 0, 0}, {141.2f, 0, 1, 0}, {9.2f, 0, 0, 1}}};
inline constexpr float DRAMATIC_MONSTER_X = 4, DRAMATIC_SLIDE = -4;

// ---- escape, chase and teleport --------------------------------------------
inline constexpr Placement ESCAPE_BALLOON = {-0.3f, -0.2f, -1.5f, 1, {{-57, 0, 1, 0}}};
// Monster and balloon run towards the viewer along z, CHASE_SPEED units a
// second; in the side view the monster keeps its start.
inline constexpr Placement CHASE_MONSTER = {0.9f, -0.1f, -10.7f, 2, {{-374, 1, 0, 0}, {-497, 0, 1, 0}}};
inline constexpr Placement CHASE_BALLOON = {-1.3f, 0, -9.6f, 3, {{-345, 1, 0, 0}, {-339, 0, 1, 0}, {-29, 0, 0, 1}}};
inline constexpr float CHASE_SPEED = 8;
// The side view's balloon shakes by up to a hundredth from its place here,
// its x worked out in double precision.
inline constexpr Placement SIDEVIEW_BALLOON = {0, 0, -1.6f, 3, {{-343, 1, 0, 0}, {15, 0, 1, 0}, {-13.3f, 0, 0, 1}}};
inline constexpr double SIDEVIEW_BALLOON_X = -0.4;
// Teleport, monster and balloon inside the teleport scenes' matrix; monster
// and balloon close in on the teleport along z, TELEPORT_ADVANCE a second.
inline constexpr Placement TELEPORT_GATE = {-59.86f, 10.01f, -11, 0, {}};
inline constexpr Placement TELEPORT_MONSTER = {-35.95f, 16.4f, -62.7f, 2, {{-9, 1, 0, 0}, {167, 0, 1, 0}}};
inline constexpr Placement TELEPORT_BALLOON = {-35.84f, 16.7f, -60.1f, 2, {{-353, 1, 0, 0}, {-14, 0, 1, 0}}};
inline constexpr float TELEPORT_ADVANCE = 0.9f;
// The balloon bursts 2 units ahead, turning about y a degree a second from
// its angle here, inside the teleport, which has no placement of its own
// there: it stands round the eye.
inline constexpr Placement BURST_BALLOON = {0, 0, -2, 1, {{-90, 0, 1, 0}}};
// It frees this many of its triangles a second; the generator gives the
// balloon as many as its row frees. As a float it is the float the scene uses.
inline constexpr double BURST_TRIANGLES_PER_S = 209.22;
