/*
 * Turns the command line into qx_options, which starts out holding the defaults, and words the
 * complaint for a bad one. parseOptions walks the arguments once and writes most fields as it
 * meets them, but settles the screen mode only after the last one. The start time is checked in
 * two steps: its form during parsing, its upper bound in startFitsMusic, which needs the music's
 * length and so must run after parseOptions.
 */
#include "options.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef NIMBORA_VERSION
#define NIMBORA_VERSION "unknown"
#endif

// ---- the options in force ----
Options qx_options = {SCREEN_SWITCH, 1024, 768, 0, false, false, false};

static const char usage_line[] =
    "usage: nimbora [--help] [--version] [--window [WxH]] [--no-mode-switch] [--start T] "
    "[--loop] [--mute]";

static const char help_text[] =
    "Nimbora, a real-time audiovisual demo. With no option it switches the screen to\n"
    "1024x768, plays full screen with its music, and sets the screen back at the end.\n"
    "Escape ends it.\n"
    "  --help            this text\n"
    "  --version         the release's version\n"
    "  --window [WxH]    a normal, resizable window (default 1024x768), no mode switch\n"
    "  --no-mode-switch  full screen at the desktop's own size, the picture\n"
    "                    letterboxed, nothing switched\n"
    "  --start T         begin at demo time T seconds (0 <= T < the music's length),\n"
    "                    the picture and the music as a run from 0 would have them\n"
    "  --loop            at the end start again from 0; Escape still ends it\n"
    "  --mute            no sound device opened; the demo ends at the music's length\n";

// Prints the complaint as one line and hands back exit status 2, so a caller can report and return
// in one statement. A null value leaves out the part that quotes the argument.
static int bad(const char *what, const char *value)
{
    if (value)
        printf("options: %s: %s; %s\n", what, value, usage_line);
    else
        printf("options: %s; %s\n", what, usage_line);
    fflush(stdout);
    return 2;
}

// "WxH", two whole numbers, each side inside the limits. std::from_chars, not
// strtol: newer C libraries give strtol a new symbol version, which a binary
// built there would then need on every machine it runs on.
static bool parse_size(const char *text, int *w, int *h)
{
    const char *stop = text + strlen(text);
    long a = 0, b = 0;
    // For "800x600" this stops at the x with a = 800, and the second call must end exactly at stop
    // with b = 600, so "800x600a" is refused. Reading *r.ptr is valid even at stop, where the
    // terminating zero stands.
    std::from_chars_result r = std::from_chars(text, stop, a);
    if (r.ec != std::errc() || r.ptr == text || *r.ptr != 'x')
        return false;
    const char *second = r.ptr + 1;
    r = std::from_chars(second, stop, b);
    if (r.ec != std::errc() || r.ptr == second || r.ptr != stop)
        return false;
    // The limits are tested while the values are still long, so the casts to int lose nothing. The
    // outputs are written only on success.
    if (a < OPTIONS_MIN_W || b < OPTIONS_MIN_H || a > OPTIONS_MAX_SIDE || b > OPTIONS_MAX_SIDE)
        return false;
    *w = (int)a;
    *h = (int)b;
    return true;
}

static bool parse_time(const char *text, double *t)
{
    char *end;
    // strtod sets errno on a range error but never clears it, so an older error would otherwise
    // refuse a good number.
    errno = 0;
    *t = strtod(text, &end);
    // Refuses empty text, trailing characters as in "5s", out-of-range values, and the "inf" and
    // "nan" that strtod accepts.
    return end != text && *end == '\0' && errno == 0 && std::isfinite(*t) && *t >= 0;
}

static bool looks_like_size(const char *text)
{
    // One digit is enough: "--window 800" is taken as a size and refused, while in "--window
    // --mute" the second word stays an option.
    return text && text[0] >= '0' && text[0] <= '9';
}

int parseOptions(int argc, char **argv)
{
    bool window = false, as_is = false;
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        const char *next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!strcmp(arg, "--help")) {
            printf("%s\n%s", usage_line, help_text);
            return 0;
        } else if (!strcmp(arg, "--version")) {
            printf("nimbora %s\n", NIMBORA_VERSION);
            return 0;
        } else if (!strcmp(arg, "--window")) {
            window = true;
            if (looks_like_size(next)) {
                if (!parse_size(next, &qx_options.width, &qx_options.height))
                    return bad("--window wants WxH from 64x48 to 16384x16384", next);
                i++;
            }
        } else if (!strcmp(arg, "--no-mode-switch")) {
            as_is = true;
        } else if (!strcmp(arg, "--start")) {
            if (!next)
                return bad("--start wants a demo time in seconds", nullptr);
            if (!parse_time(next, &qx_options.start))
                return bad("--start wants a demo time in seconds, 0 or more", next);
            qx_options.start_given = true;
            i++;
        } else if (!strcmp(arg, "--loop")) {
            qx_options.loop = true;
        } else if (!strcmp(arg, "--mute")) {
            qx_options.mute = true;
        } else {
            return bad("unknown option", arg);
        }
    }
    // Tested after the loop, so the order of the two options does not matter.
    if (window && as_is)
        return bad("--window and --no-mode-switch exclude each other", nullptr);
    qx_options.screen = window ? SCREEN_WINDOW : as_is ? SCREEN_AS_IS : SCREEN_SWITCH;
    return OPTIONS_RUN;
}

bool startFitsMusic(double seconds)
{
    // The end itself is outside: with 180 seconds of music, 179.9 passes and 180 is refused.
    if (!qx_options.start_given || seconds < 0 || qx_options.start < seconds)
        return true;
    char what[96];
    snprintf(what, sizeof what, "--start is past the end of the music (%.2f s)", seconds);
    char value[48];
    snprintf(value, sizeof value, "%g", qx_options.start);
    bad(what, value);
    return false;
}
