// The entry point's shared state.
#pragma once
#include <atomic>
#include <X11/Xlib.h>

// 1 while the demo runs; cleared by Escape, a close request or a terminating
// signal here, and by the music at the end of the stream. Set again only by a
// loop's next round, when the music is stopped and nothing else writes it.
extern std::atomic<bool> qx_isrunning;
extern XEvent qx_event;
extern KeySym qx_ks;
