/* An ALSA playback device that opens but refuses every hardware set-up, as a
 * sound driver does that cannot run the configuration it advertised. Loaded by
 * the real ALSA library from a configuration that names it:
 *   pcm_type.refusing { lib "PATH/libasound_module_pcm_refusing.so" }
 *   pcm.!default { type refusing } */
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>
#include <errno.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <unistd.h>

static int refusing_start(snd_pcm_ioplug_t *io) { return 0; }
static int refusing_stop(snd_pcm_ioplug_t *io) { return 0; }
static snd_pcm_sframes_t refusing_pointer(snd_pcm_ioplug_t *io) { return 0; }

static snd_pcm_sframes_t refusing_transfer(snd_pcm_ioplug_t *io, const snd_pcm_channel_area_t *areas,
                                           snd_pcm_uframes_t offset, snd_pcm_uframes_t size)
{
    return (snd_pcm_sframes_t)size;
}

/* Every set-up ends here in -EIO. The ranges declared at open let the caller's choices be accepted
   one by one, so the failure comes only when the finished configuration is applied. */
static int refusing_hw_params(snd_pcm_ioplug_t *io, snd_pcm_hw_params_t *params)
{
    return -EIO;
}

/* Releases what the open function made: the eventfd and the block that holds the plugin's state.
   After a successful create this callback is the one place that frees them. */
static int refusing_close(snd_pcm_ioplug_t *io)
{
    close(io->poll_fd);
    free(io);
    return 0;
}

static const snd_pcm_ioplug_callback_t refusing_callbacks = {
    .start = refusing_start,
    .stop = refusing_stop,
    .pointer = refusing_pointer,
    .transfer = refusing_transfer,
    .close = refusing_close,
    .hw_params = refusing_hw_params,
};

SND_PCM_PLUGIN_DEFINE_FUNC(refusing)
{
    static const unsigned access[] = {SND_PCM_ACCESS_RW_INTERLEAVED};
    static const unsigned format[] = {SND_PCM_FORMAT_S16_LE};
    snd_pcm_ioplug_t *io = calloc(1, sizeof *io);
    int err;

    if (!io)
        return -ENOMEM;
    io->version = SND_PCM_IOPLUG_VERSION;
    io->name = "a device that refuses its hardware set-up";
    io->callback = &refusing_callbacks;
    /* An eventfd whose counter is 0 is writable at once, so a poll for POLLOUT on it returns
       without waiting. */
    io->poll_fd = eventfd(0, EFD_CLOEXEC);
    io->poll_events = POLLOUT;
    err = snd_pcm_ioplug_create(io, name, stream, mode);
    if (err < 0) {
        /* The create failed, so the close callback will not run for this block, and both resources
           are released here. */
        close(io->poll_fd);
        free(io);
        return err;
    }
    /* One access mode and one format are offered, but wide ranges of the rest, so that ordinary
       requests such as 2 channels at 44100 Hz pass. In S16 stereo, at 4 bytes a frame, a period
       may hold 16 to 262144 frames. */
    snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_ACCESS, 1, access);
    snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_FORMAT, 1, format);
    snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_CHANNELS, 1, 8);
    snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_RATE, 8000, 192000);
    snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 64, 1 << 20);
    snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIODS, 2, 64);
    *pcmp = io->pcm;
    return 0;
}

SND_PCM_PLUGIN_SYMBOL(refusing);
