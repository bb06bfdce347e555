// The time of every buffer swap, taken from outside the program: loaded with
// LD_PRELOAD, it wraps glXSwapBuffers and, after each swap returns, writes one
// line to the file named by NIMBORA_SWAP_TIMES:
//
//   SWAP_NS CLOCK_US JIT_COUNT JIT_NS READ_NS
//
// SWAP_NS is the monotonic clock after the swap, in nanoseconds. CLOCK_US is
// the last reading of the monotonic clock (clock_gettime, in microseconds)
// that the program's own code took on the swapping thread before the swap:
// the demo reads its clock once a frame, so this is the frame's own demo time
// plus the start. Reads from the libraries (the GL driver reads the same
// clock inside its draws) are told apart by their caller's address and left
// out. READ_NS is the same reading in nanoseconds (-1 without one), which
// times the first frame, the one with no swap before it. JIT_COUNT and JIT_NS count the
// passes of the driver's code generator (LLVM's optimisation passes and its
// machine-code emission) that ran since the last swap, and their time: the
// shader variants llvmpipe builds at the first draw with a new state.
//
// A first line "start US" gives the demo clock's start, when it can be told:
// the program's last clock reading before the music is opened (the demo starts its
// clock just before). The lines gather in a buffer of 64 kB, written about
// every 1500 swaps, so the figures cost the program a few clock reads and one
// formatted line a frame, and a run that ends without its exit handlers (seen
// now and then with a fresh shader cache) still leaves all but its last
// lines. The rest is written when the program exits. Without the variable
// every call is passed on untouched.
#include <GL/glx.h>
#include <sys/time.h>

#include "preload.h"

// ---- state ------------------------------------------------------------------
static FILE *times;  // opened at the first swap, so a launcher never makes the file
static bool tried;
static char buffer[64 << 10];
static long long last_clock_us = -1;  // the program's last clock reading
static long long last_read_ns = -1;   // and the monotonic clock at it
static long long start_us = -1;       // its reading before the music opened
static int jit_count;                 // code-generator passes since the last swap
static long long jit_ns;

static void *real(const char *name) { return dlsym(RTLD_NEXT, name); }  // for the LLVM wrappers

static long long monotonic_ns()
{
    timespec t;
    REAL(clock_gettime)(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static void open_times()
{
    const char *path = getenv("NIMBORA_SWAP_TIMES");
    if (!path || !*path)
        return;
    times = fopen(path, "w");
    if (!times) {
        fprintf(stderr, "swap_times: cannot write %s\n", path);
        return;
    }
    setvbuf(times, buffer, _IOFBF, sizeof buffer);
    if (start_us >= 0)
        fprintf(times, "start %lld\n", start_us);
}

extern "C" void glXSwapBuffers(Display *display, GLXDrawable drawable)
{
    REAL(glXSwapBuffers)(display, drawable);
    if (!tried) {
        tried = true;
        open_times();
    }
    if (!times)
        return;
    fprintf(times, "%lld %lld %d %lld %lld\n", monotonic_ns(), last_clock_us, jit_count, jit_ns, last_read_ns);
    jit_count = 0;
    jit_ns = 0;
}

extern "C" int clock_gettime(clockid_t id, struct timespec *tp) noexcept
{
    auto get = REAL(clock_gettime);
    int result = get ? get(id, tp) : -1;
    if (result == 0 && id == CLOCK_MONOTONIC && preload_on_main_thread() &&
        preload_in_main(__builtin_return_address(0))) {
        last_read_ns = (long long)tp->tv_sec * 1000000000LL + tp->tv_nsec;
        last_clock_us = last_read_ns / 1000;
    }
    return result;
}

// The music is opened right after the demo's clock starts.
extern "C" int snd_pcm_open(void **pcm, const char *name, int stream, int mode)
{
    auto open = REAL(snd_pcm_open);
    if (start_us < 0 && !tried && preload_on_main_thread())
        start_us = last_clock_us;
    return open ? open(pcm, name, stream, mode) : -1;
}

// ---- the driver's code generator --------------------------------------------
// Each wrapper times one call into LLVM and adds it to the frame's figures.
static void count_jit(long long since)
{
    jit_count++;
    jit_ns += monotonic_ns() - since;
}

static long long jit_clock() { return monotonic_ns(); }
#include "../jit_wrappers.h"

// exit() flushes stdio's streams, but a buffer that is a static of this
// library must be flushed before the library itself goes.
__attribute__((destructor)) static void close_times()
{
    if (times)
        fclose(times);
    times = nullptr;
}
