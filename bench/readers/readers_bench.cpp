// Load time and memory of the asset readers: every mesh, picture, shader and
// the movement weights the demo's directory holds, and a generated OBJ of
// 100 000 vertices. Runs on the bench's X server (the tools' GL window).
//
//   readers_bench [DEMO_DIR]
//
// Memory is the heap: every malloc of the process (the readers, libpng,
// the GL driver) goes through the counters below. "peak" is the most heap
// in use above what was in use before the load, "kept" what is still in use
// after it (the mesh, or the driver's copy of a texture).
#include "frame_window.h"
#include "mesh3d.h"
#include "shader.h"
#include "texture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

// ---- heap counters ------------------------------------------------------------
extern "C" {
// glibc's own entry points, reached by name. The definitions below take over the public names for
// the whole process, so calling malloc from inside them would recurse, and looking the real one up
// with dlsym could itself allocate.
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void __libc_free(void *);
void *__libc_memalign(size_t, size_t);
}
// Bytes in use now, and their high-water mark since measure() last reset it. Both are zero before
// any constructor runs, so allocations made ahead of main() are counted too.
static long long heap_now, heap_peak;

static void count_in(void *p)
{
    if (!p) return;
    // The block's usable size, which may be larger than the size asked for. count_out() reads the
    // same figure from the same block, so an allocation and its release cancel exactly without a
    // size table.
    heap_now += (long long)malloc_usable_size(p);
    if (heap_now > heap_peak) heap_peak = heap_now;
}
static void count_out(void *p)
{
    if (p) heap_now -= (long long)malloc_usable_size(p);
}
extern "C" void *malloc(size_t n)
{
    void *p = __libc_malloc(n);
    count_in(p);
    return p;
}
extern "C" void *calloc(size_t n, size_t m)
{
    void *p = __libc_calloc(n, m);
    count_in(p);
    return p;
}
extern "C" void *realloc(void *old, size_t n)
{
    // The old block's size has to be read before the call: afterwards the block may have been
    // freed or moved. Growing a block therefore adds only the difference to heap_now. With n 0 and
    // a null result the old block is gone, and nothing is counted back in.
    count_out(old);
    void *p = __libc_realloc(old, n);
    // A failed realloc keeps the old block.
    count_in(p ? p : (n ? old : nullptr));
    return p;
}
extern "C" void free(void *p)
{
    // Counted before the release, since the size cannot be asked of a freed block.
    count_out(p);
    __libc_free(p);
}
extern "C" void *memalign(size_t a, size_t n)
{
    void *p = __libc_memalign(a, n);
    count_in(p);
    return p;
}
extern "C" int posix_memalign(void **out, size_t a, size_t n)
{
    void *p = __libc_memalign(a, n);
    // posix_memalign reports failure through its return value, and *out is left untouched then.
    if (!p) return ENOMEM;
    count_in(p);
    *out = p;
    return 0;
}
// Goes through the memalign above, which does the counting; counting here as well would enter the
// block twice.
extern "C" void *aligned_alloc(size_t a, size_t n) { return memalign(a, n); }

// ---- measuring ---------------------------------------------------------------
struct Figure {
    double first = 0;       // the first load, as the demo does it
    double ms = 0;          // median of the runs
    long long peak = 0;     // bytes above the heap before the load
    // Bytes above the starting level once the first load has finished and before its result is
    // released.
    long long kept = 0;
};

static double now_ms()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs load then release `runs` times; the memory figures come from the first.
template <class Load, class Release> static Figure measure(int runs, Load load, Release release)
{
    Figure f;
    std::vector<double> times;
    for (int i = 0; i < runs; i++) {
        // The level both memory figures are measured from. Setting the peak back to the present
        // level drops peaks left by earlier loads, so heap_peak - before belongs to this load
        // alone.
        long long before = heap_now;
        heap_peak = heap_now;
        double t0 = now_ms();
        auto result = load();
        if (i == 0) glFinish();  // the driver's copy counts as part of the load
        times.push_back(now_ms() - t0);
        if (i == 0) {
            // Taken while times still holds the runs in order; after the sort below, times[0] is
            // the fastest run, not the first.
            f.first = times[0];
            f.peak = heap_peak - before;
            f.kept = heap_now - before;
        }
        // Released only after the figures are read, so "kept" sees the result alive, and each
        // later run starts with the previous result handed back.
        release(result);
    }
    std::sort(times.begin(), times.end());
    // The middle of the sorted runs: index 2 of 5. With a single run it equals the first load.
    f.ms = times[times.size() / 2];
    return f;
}

// Paths of the directory's entries that end in suffix, each with dir in front. A name consisting
// of the suffix alone is left out, and a directory that cannot be opened gives an empty list, so
// its section prints no rows.
static std::vector<std::string> files(const std::string &dir, const char *suffix)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > strlen(suffix) && n.compare(n.size() - strlen(suffix), strlen(suffix), suffix) == 0)
                names.push_back(dir + "/" + n);
        }
        closedir(d);
    }
    // readdir promises no order; sorting keeps the rows in the same order from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

static void row(const std::string &what, const std::string &size, const Figure &f)
{
    printf("  %-26s %14s %9.3f %9.3f ms  peak %8.1f KiB  kept %8.1f KiB\n", what.c_str(), size.c_str(),
           f.first, f.ms, f.peak / 1024.0, f.kept / 1024.0);
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string comes back.
static std::string base(const std::string &path) { return path.substr(path.rfind('/') + 1); }

// A grid of `columns` x `rows` vertices, each with its texture coordinate
// and normal line, and two triangles per cell.
static std::string write_grid_obj(int columns, int rows)
{
    char path[] = "/tmp/nimbora-bench-grid.XXXXXX";
    // mkstemp replaces the X's in path with a unique name, which is what the function returns. The
    // caller deletes the file; an empty string means it could not be made.
    int fd = mkstemp(path);
    if (fd < 0) return "";
    FILE *fp = fdopen(fd, "w");
    for (int y = 0; y < rows; y++)
        for (int x = 0; x < columns; x++)
            fprintf(fp, "v %.4f %.4f %.4f\nvt %.5f %.5f\nvn 0 1 0\n", x * 0.1, 0.05 * ((x * 7 + y * 3) % 11), y * 0.1,
                    (double)x / (columns - 1), (double)y / (rows - 1));
    for (int y = 0; y + 1 < rows; y++)
        for (int x = 0; x + 1 < columns; x++) {
            // OBJ indices count from 1. With 250 columns the first cell has a = 1, b = 2, c = 251
            // and d = 252, giving the triangles 1 251 2 and 2 251 252. Each vertex has its own vt
            // and vn line, so one number serves all three indices.
            int a = y * columns + x + 1, b = a + 1, c = a + columns, d = c + 1;
            fprintf(fp, "f %d/%d/%d %d/%d/%d %d/%d/%d\nf %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, c, c, c, b, b, b,
                    b, b, b, c, c, c, d, d, d);
        }
    fclose(fp);
    return path;
}

int main(int argc, char **argv)
{
    std::string demo = argc > 1 ? argv[1] : NIMBORA_DEMO_DIR;
    if (!openFrameWindow(16, 16)) {
        printf("readers bench: no GL context (run it inside tools/bench)\n");
        return 1;
    }
    // The data and shader paths below are relative to this directory.
    if (chdir(demo.c_str()) != 0) {
        printf("readers bench: cannot enter %s\n", demo.c_str());
        return 1;
    }
    const int runs = 5;
    printf("readers bench: %s; times: first load, median of %d loads\n", demo.c_str(), runs);
    fflush(stdout);

    struct Kind { const char *name; double ms = 0; long long peak = 0; int count = 0; } meshes{"meshes"},
        pictures{"pictures"}, shaders{"shader files"}, weights{"weights"};
    // Sums the first loads, not the medians, and keeps the largest single peak: each result is
    // released before the next file, so the peaks do not add up.
    auto add = [](Kind &k, const Figure &f) { k.ms += f.first; k.peak = std::max(k.peak, f.peak); k.count++; };

    printf("meshes (data/*.obj)\n");
    for (const std::string &path : files("data", ".obj")) {
        int32_t vertices = 0;
        // vertices_len counts single coordinates, three to a vertex. A load that returns null
        // leaves the count at 0.
        Figure f = measure(runs, [&] { Mesh3D *m = loadOBJ(path.c_str()); if (m) vertices = m->vertices_len / 3; return m; },
                           [](Mesh3D *m) { freeMesh3D(m); });
        row(base(path), std::to_string(vertices) + " vertices", f);
        add(meshes, f);
    }
    printf("pictures (data/*.png)\n");
    for (const std::string &path : files("data", ".png")) {
        GLint w = 0, h = 0;
        Figure f = measure(runs, [&] {
            GLuint t = loadPNGTexture(path.c_str());
            // The size is asked of the texture bound at that moment, so it is this picture's as
            // long as the loader leaves its texture bound. Both queries fall inside the timed
            // load.
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
            return t;
        }, [](GLuint t) { glDeleteTextures(1, &t); });
        row(base(path), std::to_string(w) + "x" + std::to_string(h), f);
        add(pictures, f);
    }
    printf("shader files (shaders/*.vs, *.fs), compiled\n");
    for (const char *suffix : {".vs", ".fs"})
        for (const std::string &path : files("shaders", suffix)) {
            // The character after the dot decides the stage: 'v' in ".vs", otherwise a fragment
            // shader.
            GLenum type = suffix[1] == 'v' ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
            Figure f = measure(runs, [&] { return loadShader(type, path.c_str()); },
                               [](GLuint s) { glDeleteShader(s); });
            row(base(path), "", f);
            add(shaders, f);
        }
    // The demo's programs, compiled and linked from their files as at start.
    printf("programs (compile and link)\n");
    // Name, then one or two shader files in either order; nullptr marks a program with a single
    // file. The stage comes from each file's suffix, not from its place in the row.
    static const char *const programs[][3] = {
        {"default_prg", "default.vs", "default.fs"}, {"cave_prg", "cave.fs", "moving_monster.vs"},
        {"move_prg", "moving_monster.vs", nullptr}, {"tilling_prg", "pixelize.fs", "default.vs"},
        {"shadow_prg", "shadow.fs", "default.vs"}, {"fbreak_prg", "fbreak.fs", "default.vs"},
        {"wind_prg", "wind.fs", "default.vs"}, {"bunch_prg", "bunch.vs", "bunch.fs"},
        {"credit_prg", "credits.fs", "default.vs"}, {"title_prg", "titles.fs", "default.vs"},
        {"fade_prg", "fadeout.fs", "default.vs"}};
    Kind linked{"programs"};
    for (const auto &p : programs) {
        std::vector<std::string> paths;
        for (int i = 1; i < 3 && p[i]; i++) paths.push_back(std::string("shaders/") + p[i]);
        // One unreadable file is enough to list the program as absent, and it then stays out of
        // the totals.
        if (!std::all_of(paths.begin(), paths.end(), [](const std::string &s) { return access(s.c_str(), R_OK) == 0; })) {
            printf("  %-26s absent\n", p[0]);
            continue;
        }
        GLuint program = 0;
        // One run only, with a release that does nothing, so both time columns show the same
        // figure. program lives outside the lambda because the row below needs it to tell linked
        // from FAILED.
        Figure f = measure(1, [&] {
            std::vector<GLuint> s;
            for (const std::string &path : paths)
                s.push_back(loadShader(path.compare(path.size() - 3, 3, ".vs") == 0 ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, path.c_str()));
            program = createProgram((int)s.size(), s.data());
            return program;
        }, [](GLuint) {});
        row(p[0], program ? "linked" : "FAILED", f);
        add(linked, f);
    }

    printf("movement weights\n");
    if (access("data/monster_attr.txt", R_OK) == 0) {
        // The weights come back as a plain heap block, and free() here is the counting one above.
        Figure f = measure(runs, [] { return loadMonsterAttrib(); }, [](float *w) { free(w); });
        row("data/monster_attr.txt", "5504 values", f);
        add(weights, f);
    } else {
        printf("  data/monster_attr.txt absent\n");
    }

    printf("generated OBJ\n");
    // 250 x 400 is 100000 vertices, and 249 x 399 cells of two triangles make 198702.
    std::string grid = write_grid_obj(250, 400);
    {
        long size = 0;
        if (FILE *fp = fopen(grid.c_str(), "r")) { fseek(fp, 0, SEEK_END); size = ftell(fp); fclose(fp); }
        int32_t triangles = 0;
        Figure f = measure(runs, [&] { Mesh3D *m = loadOBJ(grid.c_str()); if (m) triangles = m->indices_len / 3; return m; },
                           [](Mesh3D *m) { freeMesh3D(m); });
        row("grid, 100000 vertices", std::to_string(triangles) + " tris", f);
        // Throughput from the median, not the first load, in units of 1048576 bytes: a 10 MiB file
        // read in 200 ms would give 50.
        printf("  %-26s %14s %9.1f MB/s\n", "", (std::to_string(size / 1024) + " KiB").c_str(),
               size / 1048576.0 / (f.ms / 1000));
        unlink(grid.c_str());
    }

    printf("totals per kind (first loads)\n");
    // The generated grid was never passed to add(), so these sums cover the demo's own files only.
    for (const Kind *k : {&meshes, &pictures, &shaders, &linked, &weights})
        printf("  %-14s %3d %10.3f ms  largest peak %8.1f KiB\n", k->name, k->count, k->ms, k->peak / 1024.0);
    // Linux gives ru_maxrss in KiB, hence one division for MiB. It is the high-water mark of the
    // whole process, including the grid and memory that never went through malloc.
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    printf("process peak resident set: %.1f MiB\n", usage.ru_maxrss / 1024.0);
    closeFrameWindow();
    return 0;
}
