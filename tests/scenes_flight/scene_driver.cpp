// scene-driver: runs the demo's setup and then a list of steps on the real GL,
// for the scene tests to trace and to check. Run from the demo's directory.
//
//   scene-driver STEP...
//     T                    one frame of the timeline at demo time T
//     ROUTINE@START@NOW    one direct call of a flight or monster scene
//
// Each step ends with a debug marker "step N" in the GL command stream; then
// the driver reads back from GL, marks the end of its own calls with "report
// N", and prints one line:
//   step N program=NAME unit=U unit1=TEXTURE cave_time=V mean=R,G,B corner=R,G,B
// (mean: the frame's average colour, 0 to 255, read before the swap; corner:
// that of the 200 x 150 pixels at its top left).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame_clock.h"
#include "frame_window.h"
#include "glapi.h"
#include "nimbora.h"

struct Named {
    const char *name;
    GLuint *id;
};

static const Named programs[] = {
    {"default_prg", &default_prg}, {"cave_prg", &cave_prg},     {"tilling_prg", &tilling_prg},
    {"shadow_prg", &shadow_prg},   {"fbreak_prg", &fbreak_prg}, {"wind_prg", &wind_prg},
    {"move_prg", &move_prg},       {"bunch_prg", &bunch_prg},   {"credit_prg", &credit_prg},
    {"title_prg", &title_prg},     {"fade_prg", &fade_prg},
};

static const Named textures[] = {
    {"foresttex", &foresttex}, {"shadowtex", &shadowtex}, {"cloudtex", &cloudtex},
    {"balloontex", &balloontex}, {"monstertex", &monstertex},
};

static std::string name_of(const Named *table, size_t n, GLint id)
{
    if (id == 0) return "0";
    for (size_t i = 0; i < n; i++)
        if ((GLint)*table[i].id == id) return table[i].name;
    return std::to_string(id);
}

static bool call_routine(const char *step)
{
    char name[64];
    double start, now;
    if (sscanf(step, "%63[a-z_0-9]@%lf@%lf", name, &start, &now) != 3) return false;
    std::string r = name;
    if (r == "stage_1") stage_1(start, now);
    else if (r == "stage_2") stage_2(start, now);
    else if (r == "stage_3") stage_3(start, now);
    else if (r == "stage_4") stage_4(start, now);
    else if (r == "stage_5") stage_5(start, now);
    else if (r == "stage_6") stage_6(start, now);
    else if (r == "drawBalloon") drawBalloon((float)start, (float)now);
    else if (r == "monster_from_cave") monster_from_cave((float)start, (float)now);
    else if (r == "monster_in_forest") monster_in_forest((float)start, (float)now);
    else if (r == "shadow_case") shadow_case((float)start, (float)now);
    else if (r == "monster_viewpoint") monster_viewpoint((float)start, (float)now);
    else if (r == "dramatic_event") dramatic_event((float)start, (float)now);
    else return false;
    return true;
}

static void marker(const char *what, int n)
{
    char text[32];
    snprintf(text, sizeof text, "%s %d", what, n);
    glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_MARKER, 0,
                         GL_DEBUG_SEVERITY_NOTIFICATION, -1, text);
}

static void report(int n)
{
    marker("step", n);
    GLint program = 0, unit = 0, unit1 = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &unit1);
    glActiveTexture((GLenum)unit);
    GLfloat cave_time = -1;
    if (cave_prg) glGetUniformfv(cave_prg, glGetUniformLocation(cave_prg, "time"), &cave_time);
    static std::vector<unsigned char> rgb(1024 * 768 * 3);
    glReadPixels(0, 0, 1024, 768, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    double mean[3] = {0, 0, 0}, corner[3] = {0, 0, 0};
    for (size_t i = 0; i < rgb.size(); i++) {
        mean[i % 3] += rgb[i];
        size_t x = i / 3 % 1024, y = i / 3 / 1024;  // rows bottom up
        if (x < 200 && y >= 768 - 150) corner[i % 3] += rgb[i];
    }
    for (double &m : mean) m /= 1024.0 * 768.0;
    for (double &m : corner) m /= 200.0 * 150.0;
    marker("report", n);
    printf("step %d program=%s unit=%d unit1=%s cave_time=%g mean=%.1f,%.1f,%.1f "
           "corner=%.2f,%.2f,%.2f\n", n,
           name_of(programs, sizeof programs / sizeof *programs, program).c_str(),
           unit - GL_TEXTURE0, name_of(textures, sizeof textures / sizeof *textures, unit1).c_str(),
           cave_time, mean[0], mean[1], mean[2], corner[0], corner[1], corner[2]);
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        puts("usage: scene-driver STEP...  (T, or ROUTINE@START@NOW)");
        return 2;
    }
    if (!openFrameWindow(1024, 768)) return 1;
    init_nimbora(1024, 768);
    for (size_t i = 0; i < sizeof programs / sizeof *programs; i++)
        printf("program %s %u\n", programs[i].name, *programs[i].id);
    marker("report", 0);
    for (int i = 1; i < argc; i++) {
        char *end;
        double t = strtod(argv[i], &end);
        if (end != argv[i] && *end == '\0') {
            holdTime(t);
            draw_nimbora();
        } else if (!call_routine(argv[i])) {
            printf("scene-driver: not a step: %s\n", argv[i]);
            return 2;
        }
        report(i);
        glXSwapBuffers(qx_frame_display, qx_frame_window);
    }
    fflush(stdout);
    free_nimbora();
    closeFrameWindow();
    return 0;
}
