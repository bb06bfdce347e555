/* What the preload libraries (LD_PRELOAD, in front of the demo's libraries)
 * share: the definition a wrapper stands in front of, a line-buffered log
 * named by an environment variable, the monotonic clock, and whether a call
 * comes from the main program's own code on its main thread. Everything here
 * is static: each library has its own copy. A C file defines _GNU_SOURCE
 * before its first include. */
#pragma once
#include <dlfcn.h>
#include <link.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

/* The next definition of fn after the library's own, looked up at the first
 * call: REAL(glXSwapBuffers)(display, drawable). */
#define REAL(fn)                                              \
    ({                                                        \
        static __typeof__(&fn) real_;                         \
        if (!real_)                                           \
            real_ = (__typeof__(&fn))dlsym(RTLD_NEXT, #fn);   \
        real_;                                                \
    })

/* The library's log: the file named by the variable (one variable a library),
 * opened for appending at the first call, /dev/null when the variable is not
 * set; every line is written as it ends. NULL when it cannot be opened. */
static inline FILE *preload_log(const char *variable)
{
    static FILE *log;
    if (!log) {
        const char *path = getenv(variable);
        log = fopen(path ? path : "/dev/null", "a");
        if (log)
            setvbuf(log, NULL, _IOLBF, 0);
    }
    return log;
}

/* CLOCK_MONOTONIC in seconds, from the real clock even where the library
 * wraps clock_gettime. */
static inline double preload_monotonic(void)
{
    struct timespec ts;
    REAL(clock_gettime)(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

struct preload_span {
    uintptr_t low, high;
};

static inline int preload_find_main(struct dl_phdr_info *info, size_t size, void *data)
{
    struct preload_span *code = (struct preload_span *)data;
    (void)size;
    for (int i = 0; i < info->dlpi_phnum; i++) {
        const ElfW(Phdr) *ph = &info->dlpi_phdr[i];
        if (ph->p_type != PT_LOAD || !(ph->p_flags & PF_X))
            continue;
        uintptr_t low = info->dlpi_addr + ph->p_vaddr, high = low + ph->p_memsz;
        if (!code->low || low < code->low)
            code->low = low;
        if (high > code->high)
            code->high = high;
    }
    return 1; /* the first object the dynamic linker lists is the main program */
}

/* Whether an address (a caller's: __builtin_return_address(0)) lies in the
 * main program's code, to tell its calls from the libraries'. */
static inline int preload_in_main(const void *address)
{
    static struct preload_span code;
    static int known;
    if (!known) {
        dl_iterate_phdr(preload_find_main, &code);
        known = 1;
    }
    return (uintptr_t)address >= code.low && (uintptr_t)address < code.high;
}

/* Asked once a thread: the sound server's threads read the clock often. */
static inline int preload_on_main_thread(void)
{
    static __thread int is_main = -1;
    if (is_main < 0)
        is_main = syscall(SYS_gettid) == getpid();
    return is_main;
}
