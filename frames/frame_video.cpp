#include "frame_video.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char **environ;

static const char VIDEO_CRF[] = "10";

// ---- the running capture ----
static pid_t video_pid = -1;
static int video_fd = -1;      // the write end of ffmpeg's standard input
static size_t video_frame_bytes;
static std::string video_out;  // the file asked for
static std::string video_part; // what ffmpeg writes until it has finished

double soundtrackSeconds(const char *path)
{
    OggVorbis_File vf;
    int err = ov_fopen(path, &vf);
    if (err != 0) {
        printf("video: cannot read %s: %s\n", path,
               err == OV_ENOTVORBIS ? "not an Ogg Vorbis file" : "cannot open it");
        return -1;
    }
    double seconds = ov_time_total(&vf, -1);
    ov_clear(&vf);
    if (seconds <= 0) {
        printf("video: cannot read %s: no length\n", path);
        return -1;
    }
    return seconds;
}

bool openVideo(const char *out_path, const char *soundtrack, int width, int height, int fps)
{
    video_out = out_path;
    video_part = video_out + ".part";
    video_frame_bytes = (size_t)width * height * 4;
    std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::string rate = std::to_string(fps);
    // H.264 High and AAC, as party rules ask for. The quality is constant:
    // CRF VIDEO_CRF keeps the frames close to the renderer's, and at 1920 x
    // 1080 gives the whole demo well over the 8 Mbit/s that 1080p entries
    // are asked to carry. The sound is the soundtrack re-encoded, stereo.
    std::vector<std::string> args = {
        "ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
        "-f", "rawvideo", "-pix_fmt", "rgba", "-s", size, "-framerate", rate, "-i", "pipe:0",
        "-i", soundtrack, "-map", "0:v:0", "-map", "1:a:0",
        "-vf", "vflip", "-c:v", "libx264", "-profile:v", "high", "-preset", "fast",
        "-crf", VIDEO_CRF, "-pix_fmt", "yuv420p",
        "-c:a", "aac", "-b:a", "256k", "-ac", "2",
        "-movflags", "+faststart", "-f", "mp4", video_part};
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);

    // Made here first, so an output that cannot be written is told in our
    // words before any frame is drawn; ffmpeg writes over it.
    int part = open(video_part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (part < 0) {
        printf("video: cannot write %s: %s\n", video_part.c_str(), strerror(errno));
        return false;
    }
    close(part);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        printf("video: cannot make a pipe for ffmpeg: %s\n", strerror(errno));
        unlink(video_part.c_str());
        return false;
    }
    // A bigger pipe lets the encoder fall a frame behind without stalling us.
    fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    int err = posix_spawnp(&video_pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    if (err != 0) {
        close(fds[1]);
        video_pid = -1;
        unlink(video_part.c_str());
        printf("video: cannot run ffmpeg: %s (Debian's ffmpeg package provides it)\n",
               strerror(err));
        return false;
    }
    video_fd = fds[1];
    // A reader that goes away must show as EPIPE here, not kill us.
    signal(SIGPIPE, SIG_IGN);
    return true;
}

bool writeVideoFrame(const uint8_t *rgba)
{
    size_t done = 0;
    while (done < video_frame_bytes) {
        ssize_t n = write(video_fd, rgba + done, video_frame_bytes - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            printf("video: ffmpeg stopped taking frames (%s)\n",
                   errno == EPIPE ? "it has exited" : strerror(errno));
            return false;
        }
        done += (size_t)n;
    }
    return true;
}

bool finishVideo(bool ok)
{
    if (video_fd >= 0)
        close(video_fd);
    video_fd = -1;
    if (video_pid < 0)
        return false;
    if (!ok)
        kill(video_pid, SIGTERM);  // what it has is not worth finishing
    int status = 0;
    while (waitpid(video_pid, &status, 0) < 0 && errno == EINTR) {
    }
    video_pid = -1;
    bool encoded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (ok && !encoded) {
        if (WIFEXITED(status))
            printf("video: ffmpeg failed with exit status %d\n", WEXITSTATUS(status));
        else
            printf("video: ffmpeg was killed by signal %d\n", WTERMSIG(status));
    }
    if (ok && encoded && rename(video_part.c_str(), video_out.c_str()) != 0) {
        printf("video: cannot name the video %s: %s\n", video_out.c_str(), strerror(errno));
        encoded = false;
    }
    if (!ok || !encoded)
        unlink(video_part.c_str());
    return ok && encoded;
}
