// The time of every buffer swap, taken from outside the program: loaded with
// LD_PRELOAD, it wraps glXSwapBuffers and, after each swap returns, writes
// the monotonic clock in nanoseconds, one line a swap, to the file named by
// NIMBORA_SWAP_TIMES. Nothing is written while the program runs (the lines
// gather in a buffer of 4 MB, some 200 000 swaps) so the figures cost it one
// clock read and one formatted line a frame; the buffer is flushed when the
// program exits. Without the variable every swap is passed on untouched.
#include <GL/glx.h>
#include <dlfcn.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// ---- state ------------------------------------------------------------------
typedef void (*SwapBuffers)(Display *, GLXDrawable);
static SwapBuffers real_swap;
static FILE *times;  // opened at the first swap, so a launcher never makes the file
static bool tried;
static char buffer[4 << 20];

static void open_times()
{
    const char *path = getenv("NIMBORA_SWAP_TIMES");
    if (!path || !*path)
        return;
    times = fopen(path, "w");
    if (!times)
        fprintf(stderr, "swap_times: cannot write %s\n", path);
    else
        setvbuf(times, buffer, _IOFBF, sizeof buffer);
}

extern "C" void glXSwapBuffers(Display *display, GLXDrawable drawable)
{
    if (!real_swap)
        real_swap = (SwapBuffers)dlsym(RTLD_NEXT, "glXSwapBuffers");
    real_swap(display, drawable);
    if (!tried) {
        tried = true;
        open_times();
    }
    if (!times)
        return;
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    fprintf(times, "%lld\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec);
}

// exit() flushes stdio's streams, but a buffer that is a static of this
// library must be flushed before the library itself goes.
__attribute__((destructor)) static void close_times()
{
    if (times)
        fclose(times);
    times = nullptr;
}
