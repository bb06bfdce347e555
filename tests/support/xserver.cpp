#include "xserver.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

XServer::XServer(const char *size, bool add_mode, bool glx)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    xvfb = fork();
    if (xvfb == 0) {
        dup2(fds[1], 3);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        std::string screen = std::string(size) + "x24";
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "+extension", "RANDR", glx ? "+extension" : "-extension", "GLX", (char *)nullptr);
        _exit(127);
    }
    close(fds[1]);
    char buf[16] = {};
    ssize_t got = read(fds[0], buf, sizeof buf - 1);  // the display number, once it listens
    close(fds[0]);
    if (got <= 0)
        return;
    display = ":" + std::string(buf, strcspn(buf, "\n"));
    if (!add_mode)
        return;
    int out[2];
    if (pipe(out) != 0)
        return;
    helper = fork();
    if (helper == 0) {
        dup2(out[1], 1);
        setenv("DISPLAY", display.c_str(), 1);
        execl(NIMBORA_MODEHELPER, "nimbora-modehelper", (char *)nullptr);
        _exit(127);
    }
    close(out[1]);
    char ready[8] = {};
    got = read(out[0], ready, sizeof ready - 1);  // "ready" once the mode is listed
    close(out[0]);
}

XServer::~XServer()
{
    for (pid_t p : {helper, xvfb})
        if (p > 0) {
            kill(p, SIGTERM);
            waitpid(p, nullptr, 0);
        }
}

std::string screen_size(const std::string &display)
{
    Display *d = XOpenDisplay(display.c_str());
    if (!d)
        return "";
    XRRScreenConfiguration *conf = XRRGetScreenInfo(d, DefaultRootWindow(d));
    std::string text;
    if (conf) {
        Rotation rotation;
        SizeID current = XRRConfigCurrentConfiguration(conf, &rotation);
        int n = 0;
        XRRScreenSize *sizes = XRRConfigSizes(conf, &n);
        if (current < n)
            text = std::to_string(sizes[current].width) + "x" + std::to_string(sizes[current].height);
        XRRFreeScreenConfigInfo(conf);
    }
    XCloseDisplay(d);
    return text;
}
