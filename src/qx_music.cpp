// Music: the soundtrack decoded with libvorbisfile straight into a buffer of
// one device period, and written to the ALSA "default" device by a refill
// thread that the device wakes whenever it has room for more periods.
#include "qx_music.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "main.h"
#include "qx_time.h"

// ---- module globals ----
// The device, the decoder and the period buffer are the refill thread's from
// AsyncPlay until FreeMusic has stopped it; the main thread touches them only
// before the thread passes its start gate and after it has been joined.
snd_pcm_t *qx_audio;                    // the playback device
snd_pcm_uframes_t qx_frames = 128;      // the device's period, read back in InitMusic
static OggVorbis_File qx_music;         // the soundtrack; owns qx_music_file once open
static FILE *qx_music_file;
static bool qx_music_open;              // qx_music holds an open decoder
static int32_t qx_audio_buffer_size;    // bytes: channels * qx_frames * 2
static char *qx_audio_buffer;           // one period, S16_LE interleaved
static long qx_periods_written;         // periods the device took, for the refill's pacing
static bool qx_stream_failed;           // a decoder error has been reported once
static bool qx_device_failed;           // a write failed past recovery: the refill gives up
static long qx_recovered_at = -1;       // qx_periods_written when the device was last recovered

// The music follows the demo clock: the frame heard at demo time t is the
// stream's frame of time t. A refill that finds the stream behind the clock
// (after a stall, an underrun) moves the decoder to where the clock is, with
// a short fade out of the old place and in at the new one.
static long qx_rate;                    // the stream's frames a second
static int qx_channels;
static bool qx_follows_clock;           // the clock was running when the music started
static ogg_int64_t qx_jump_to = -1;     // where the next period moves the stream to, or -1
static bool qx_fade_in;                 // the next period starts from silence
static snd_pcm_sframes_t qx_since_jump; // frames written since the stream last moved
static snd_pcm_sframes_t qx_buffer_frames; // the device's buffer
static bool qx_start_settled;           // the first refill has set the start right

static pthread_t qx_refill_thread;
static bool qx_refill_started;
static pthread_mutex_t qx_refill_gate = PTHREAD_MUTEX_INITIALIZER;  // held while AsyncPlay primes
static std::atomic<bool> qx_refill_stop{false};
static int qx_refill_wake = -1;         // eventfd: FreeMusic wakes the thread to stop it
static char qx_music_path[256];         // the soundtrack's name, for messages

enum { MAX_POLL_FDS = 16 };
static const double LAG_SECONDS = 0.030;        // the music may fall this far behind the clock
// At the first refill the device has played a period and reports the latency
// it adds to what is queued (a sound server's graph, a card's output delay):
// the music is then set right to within this.
static const double START_LAG_SECONDS = 0.005;
static const double FADE_SECONDS = 0.005;       // each side of a move of the stream
static const double KEEP_QUEUED_SECONDS = 0.020; // left queued when the queue is taken back

static const char *vorbis_error_text(long code)
{
    switch (code) {
    case OV_EREAD: return "read error";
    case OV_ENOTVORBIS: return "not an Ogg Vorbis stream";
    case OV_EVERSION: return "unsupported Vorbis version";
    case OV_EBADHEADER: return "bad Vorbis header";
    case OV_EBADLINK: return "damaged stream (bad link)";
    case OV_EFAULT: return "decoder fault";
    default: return "decoder error";
    }
}

// Sets up the device for the stream: interleaved S16_LE at the stream's
// channels and (nearest) rate, a period of about 100 ms and a buffer of about
// 500 ms. Returns false when the device cannot take the stream's sample layout:
// the period buffer would then not match what the device reads from it.
static bool set_up_device(snd_pcm_hw_params_t *hw, const vorbis_info *info)
{
    int dir = 0, err;
    unsigned rate = (unsigned)info->rate;
    unsigned period_time = 100000, buffer_time = 500000;

    // The rate first: on a device whose channel counts depend on the rate,
    // the channels are then looked for among those it plays at that rate.
    snd_pcm_hw_params_set_rate_near(qx_audio, hw, &rate, nullptr);
    err = snd_pcm_hw_params_set_channels(qx_audio, hw, (unsigned)info->channels);
    if (err < 0) {
        printf("music: the playback device \"default\" cannot play %d channels: %s\n",
               info->channels, snd_strerror(err));
        return false;
    }
    snd_pcm_hw_params_set_period_time_near(qx_audio, hw, &period_time, &dir);
    snd_pcm_hw_params_set_buffer_time_near(qx_audio, hw, &buffer_time, &dir);
    snd_pcm_uframes_t frames;
    if (snd_pcm_hw_params_get_period_size(hw, &frames, &dir) >= 0)
        qx_frames = frames;
    if (snd_pcm_hw_params_get_buffer_size(hw, &frames) >= 0)
        qx_buffer_frames = (snd_pcm_sframes_t)frames;

    int64_t size = (int64_t)info->channels * (int64_t)qx_frames * 2;
    qx_audio_buffer = size <= INT32_MAX ? (char *)malloc((size_t)size) : nullptr;
    if (!qx_audio_buffer) {
        printf("music: no memory for a period of %lu frames\n", (unsigned long)qx_frames);
        return false;
    }
    qx_audio_buffer_size = (int32_t)size;
    snd_pcm_hw_params(qx_audio, hw);
    return true;
}

static void set_up_software()
{
    snd_pcm_sw_params_t *sw;
    snd_pcm_sw_params_malloc(&sw);
    snd_pcm_sw_params_current(qx_audio, sw);
    // The buffer's size in bytes, counted as frames: for stereo four periods,
    // more than AsyncPlay queues, so the device waits for snd_pcm_start.
    snd_pcm_sw_params_set_start_threshold(qx_audio, sw, (snd_pcm_uframes_t)qx_audio_buffer_size);
    snd_pcm_sw_params_set_avail_min(qx_audio, sw, qx_frames);
    int err = snd_pcm_sw_params(qx_audio, sw);
    if (err < 0)
        printf("software setting error:%s\n", snd_strerror(err));
    snd_pcm_sw_params_free(sw);
}

// Closes the device and the decoder and puts the refill's state back to its
// start: what FreeMusic and a failed InitMusic both leave.
static void release_music()
{
    if (qx_audio)
        snd_pcm_close(qx_audio);  // drops what is still queued: the music stops at once
    qx_audio = nullptr;
    free(qx_audio_buffer);
    qx_audio_buffer = nullptr;
    qx_audio_buffer_size = 0;
    if (qx_music_open)
        ov_clear(&qx_music);  // closes qx_music_file
    qx_music_open = false;
    qx_music_file = nullptr;
    qx_frames = 128;
    qx_periods_written = 0;
    qx_recovered_at = -1;
    qx_stream_failed = false;
    qx_device_failed = false;
    qx_follows_clock = false;
    qx_jump_to = -1;
    qx_fade_in = false;
    qx_since_jump = 0;
    qx_start_settled = false;
}

// Without a device or a decodable soundtrack the module keeps nothing open
// and the demo runs silently until Escape.
void InitMusic(const char *path)
{
    snd_pcm_hw_params_t *hw = nullptr;
    vorbis_info *info;
    int err;

    snprintf(qx_music_path, sizeof qx_music_path, "%s", path);
    err = snd_pcm_open(&qx_audio, "default", SND_PCM_STREAM_PLAYBACK, 0);
    if (err < 0) {
        printf("snd_pcm_open error %s\n", snd_strerror(err));
        printf("music: cannot open the playback device \"default\"; the demo runs without sound\n");
        qx_audio = nullptr;
        fflush(stdout);
        return;
    }
    snd_pcm_hw_params_malloc(&hw);
    snd_pcm_hw_params_any(qx_audio, hw);
    if (snd_pcm_hw_params_set_access(qx_audio, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0 ||
        snd_pcm_hw_params_set_format(qx_audio, hw, SND_PCM_FORMAT_S16_LE) < 0) {
        printf("music: the playback device \"default\" cannot play interleaved 16-bit sound\n");
        goto error;
    }

    qx_music_file = fopen(path, "r");
    if (!qx_music_file) {
        printf("music: cannot open %s: %s\n", path, strerror(errno));
        goto error;
    }
    err = ov_open(qx_music_file, &qx_music, nullptr, 0);
    if (err < 0) {
        printf("music: cannot play %s: %s\n", path, vorbis_error_text(err));
        fclose(qx_music_file);  // a failed open leaves the file to us
        qx_music_file = nullptr;
        goto error;
    }
    qx_music_open = true;
    info = ov_info(&qx_music, -1);
    if (!info || !set_up_device(hw, info))
        goto error;
    qx_rate = info->rate;
    qx_channels = info->channels;
    snd_pcm_hw_params_free(hw);

    set_up_software();
    snd_pcm_prepare(qx_audio);
    fflush(stdout);
    return;

error:
    fflush(stdout);
    snd_pcm_hw_params_free(hw);
    release_music();
}

double MusicSeconds(const char *path)
{
    OggVorbis_File vf;
    if (ov_fopen(path, &vf) != 0)
        return -1;
    double seconds = ov_time_total(&vf, -1);
    ov_clear(&vf);
    return seconds > 0 ? seconds : -1;
}

// A write that failed on an underrun (or a suspend) is recovered and the same
// period written again, so the stream goes on where it stopped. A device that
// fails otherwise is given up: the demo goes on without sound.
static snd_pcm_sframes_t write_period(snd_pcm_t *handle)
{
    snd_pcm_sframes_t written = snd_pcm_writei(handle, qx_audio_buffer, qx_frames);
    if (written >= 0)
        return written;
    printf("underrun %s\n", snd_strerror((int)written));
    if (snd_pcm_recover(handle, (int)written, 1) >= 0) {
        written = snd_pcm_writei(handle, qx_audio_buffer, qx_frames);
        if (written < 0)
            printf("underrun %s\n", snd_strerror((int)written));
    }
    if (written < 0)
        qx_device_failed = true;
    fflush(stdout);
    return written;
}

// Decodes into the period buffer from byte `position` until `end`; returns
// where the fill stopped. The end of the stream clears qx_isrunning.
static int32_t fill(int32_t position, int32_t end)
{
    int link;
    while (position < end) {
        long got = ov_read(&qx_music, qx_audio_buffer + position, end - position, 0, 2, 1, &link);
        if (got > 0) {
            position += (int32_t)got;
        } else if (got == OV_HOLE) {
            continue;  // data was lost here; the decoder goes on after it
        } else {
            // The end of the stream, or an error that would not let it be reached.
            if (got < 0 && !qx_stream_failed) {
                printf("music: cannot decode %s: %s\n", qx_music_path, vorbis_error_text(got));
                fflush(stdout);
                qx_stream_failed = true;
            }
            qx_isrunning.store(false);
            break;
        }
    }
    return position;
}

// A raised-cosine ramp over `frames` frames from the buffer's frame `first`:
// up from silence, or down to it.
static void fade(int32_t first, int32_t frames, bool up)
{
    int16_t *samples = (int16_t *)qx_audio_buffer + (size_t)first * qx_channels;
    for (int32_t i = 0; i < frames; i++) {
        double gain = 0.5 - 0.5 * cos(M_PI * (i + 0.5) / frames);
        if (!up)
            gain = 1 - gain;
        for (int c = 0; c < qx_channels; c++, samples++)
            *samples = (int16_t)lrint(*samples * gain);
    }
}

static int32_t fade_frames()
{
    int32_t frames = (int32_t)(qx_rate * FADE_SECONDS);
    return frames < (int32_t)qx_frames / 2 ? frames : (int32_t)qx_frames / 2;
}

// One period that leaves the stream where it is, fading out, and goes on at
// qx_jump_to, fading in. A place past the end of the stream is its end.
static void fill_across_jump()
{
    int32_t frame_bytes = 2 * qx_channels, faded = fade_frames();
    int32_t split = fill(0, faded * frame_bytes);
    fade(0, split / frame_bytes, false);
    memset(qx_audio_buffer + split, 0, (size_t)(qx_audio_buffer_size - split));
    if (!qx_isrunning.load())
        return;  // the stream ended inside the fade
    if (qx_jump_to >= ov_pcm_total(&qx_music, -1) || ov_pcm_seek(&qx_music, qx_jump_to) != 0) {
        qx_isrunning.store(false);  // the clock is past the end of the music
        return;
    }
    int32_t end = fill(split, qx_audio_buffer_size);
    fade(split / frame_bytes, (end - split) / frame_bytes < faded ? (end - split) / frame_bytes : faded, true);
}

void PlayingMusic(snd_pcm_t *handle)
{
    if (qx_jump_to >= 0) {
        fill_across_jump();
        qx_jump_to = -1;
        qx_since_jump = 0;
    } else {
        fill(0, qx_audio_buffer_size);
        if (qx_fade_in)
            fade(0, fade_frames(), true);
    }
    qx_fade_in = false;
    // Always a whole period: past the end of the stream the buffer still holds
    // the tail of the previous one.
    if (write_period(handle) > 0) {
        qx_periods_written++;
        qx_since_jump += (snd_pcm_sframes_t)qx_frames;
    }
}

// The frames the device will play before the next one written. A device
// that has not started (primed, or prepared again after an underrun) holds
// what was written since; some report no delay until they run.
static snd_pcm_sframes_t queued_frames(snd_pcm_t *handle)
{
    snd_pcm_sframes_t delay = 0;
    if (snd_pcm_state(handle) == SND_PCM_STATE_PREPARED) {
        snd_pcm_sframes_t avail = snd_pcm_avail_update(handle);
        return avail >= 0 && avail < qx_buffer_frames ? qx_buffer_frames - avail : 0;
    }
    if (snd_pcm_delay(handle, &delay) < 0 || delay < 0)
        return 0;
    return delay;
}

// Takes back what the device holds but has not yet passed on, down to a short
// margin, so that the new place is heard soon; the decoder goes back as far.
// Returns the frames still queued.
static snd_pcm_sframes_t take_back_queue(snd_pcm_t *handle, snd_pcm_sframes_t delay)
{
    snd_pcm_sframes_t margin = (snd_pcm_sframes_t)(qx_rate * KEEP_QUEUED_SECONDS), after = 0;
    if (snd_pcm_state(handle) != SND_PCM_STATE_RUNNING)
        return delay;
    snd_pcm_sframes_t spare = snd_pcm_rewindable(handle);
    if (spare > qx_since_jump)
        spare = qx_since_jump;  // never back across the last move
    if (spare > delay)
        spare = delay;
    if (spare <= margin)
        return delay;
    snd_pcm_sframes_t back = snd_pcm_rewind(handle, (snd_pcm_uframes_t)(spare - margin));
    if (back <= 0)
        return delay;
    // A plugin that has handed the sound on already (to a sound server) moves
    // only its own pointer: its delay shows it, and the pointer goes forward again.
    if (snd_pcm_delay(handle, &after) < 0 || after > delay - back / 2) {
        snd_pcm_forward(handle, (snd_pcm_uframes_t)back);
        return delay;
    }
    qx_since_jump -= back;
    ov_pcm_seek(&qx_music, ov_pcm_tell(&qx_music) - back);
    // What the device held less what it gave back: the delay it reports just
    // after a rewind leaves out sound already on its way to the server.
    return delay - back;
}

// Before each period: when the frame heard now (the decoder's place less what
// the device still holds) is behind the clock by more than LAG_SECONDS, the
// stream moves to where the clock will be when the next frame is heard. With
// sound still queued the next period fades out of the old place first; on a
// device that holds nothing the new place fades in.
static void follow_clock(snd_pcm_t *handle)
{
    if (!qx_follows_clock || qx_jump_to >= 0)
        return;
    snd_pcm_sframes_t queued = queued_frames(handle);
    double lag_allowed = LAG_SECONDS;
    if (!qx_start_settled) {
        // Until the device has played a period its delay is its queue alone.
        if (qx_since_jump - queued < (snd_pcm_sframes_t)qx_frames)
            return;
        qx_start_settled = true;
        lag_allowed = START_LAG_SECONDS;
    }
    double heard = (double)(ov_pcm_tell(&qx_music) - queued) / (double)qx_rate;
    if (getTimeInterval() - heard <= lag_allowed)
        return;
    if (queued == 0) {
        // Nothing is queued: an underrun emptied the device, or its server
        // starved while the process stood still and may still hold a scrap of
        // the old place. That goes, and the new place fades in from silence.
        if (snd_pcm_state(handle) == SND_PCM_STATE_RUNNING) {
            snd_pcm_drop(handle);
            snd_pcm_prepare(handle);
        }
        SeekMusic(getTimeInterval());
        qx_since_jump = 0;
        return;
    }
    queued = take_back_queue(handle, queued);
    // The new place starts after the fade out, that much later.
    qx_jump_to = (ogg_int64_t)llround(getTimeInterval() * (double)qx_rate) + queued + fade_frames();
}

void PlayingCallback(snd_pcm_t *handle)
{
    snd_pcm_sframes_t avail = snd_pcm_avail_update(handle);
    if (avail < 0) {
        // A device whose server is gone (PipeWire's own plugin) takes the
        // recovery and fails again at once: failing again before a period
        // could be written is a failed recovery, and the device is given up.
        if (qx_recovered_at == qx_periods_written) {
            qx_device_failed = true;
            return;
        }
        printf("update error: %s\n", snd_strerror((int)avail));
        fflush(stdout);
        // Recovered, the next wake-up refills it; a device that cannot be is given up.
        if (snd_pcm_recover(handle, (int)avail, 1) < 0)
            qx_device_failed = true;
        qx_recovered_at = qx_periods_written;
        return;
    }
    // A device that takes sound faster than it plays it (ALSA's null device)
    // always has room: FreeMusic's stop request must still end the top-up.
    while (avail >= (snd_pcm_sframes_t)qx_frames && !qx_refill_stop.load() && !qx_device_failed) {
        follow_clock(handle);
        PlayingMusic(handle);
        avail = snd_pcm_avail_update(handle);
    }
    // A recovered device is prepared again; with its buffer topped up it plays on.
    if (snd_pcm_state(handle) == SND_PCM_STATE_PREPARED && qx_periods_written > 0)
        snd_pcm_start(handle);
}

// Waits on the device's descriptors and on qx_refill_wake; true when the
// device is ready for more or in trouble, false when FreeMusic asks to stop.
static bool wait_for_device(struct pollfd *fds, int count)
{
    fds[count].fd = qx_refill_wake;
    fds[count].events = POLLIN;
    for (;;) {
        if (poll(fds, count + 1, -1) < 0 && errno != EINTR)
            return false;
        if (fds[count].revents || qx_refill_stop.load())
            return false;
        unsigned short revents = 0;
        // A device that cannot tell what its descriptors mean (its sound
        // server went away) is in trouble too: without this the wait spins.
        if (snd_pcm_poll_descriptors_revents(qx_audio, fds, count, &revents) < 0 ||
            (revents & (POLLOUT | POLLERR)))
            return true;
    }
}

static void *refill_main(void *)
{
    struct pollfd fds[MAX_POLL_FDS + 1];

    pthread_mutex_lock(&qx_refill_gate);  // AsyncPlay has primed and started the device
    pthread_mutex_unlock(&qx_refill_gate);
    while (!qx_refill_stop.load() && !qx_device_failed) {
        int count = snd_pcm_poll_descriptors(qx_audio, fds, MAX_POLL_FDS);
        if (count <= 0 || !wait_for_device(fds, count))
            break;
        long before = qx_periods_written;
        PlayingCallback(qx_audio);
        // A wake-up that found no room for a whole period: let the device play
        // a little rather than spin on it.
        if (qx_periods_written == before && !qx_refill_stop.load()) {
            struct pollfd wake = {qx_refill_wake, POLLIN, 0};
            poll(&wake, 1, 10);
        }
    }
    if (qx_device_failed && !qx_refill_stop.load()) {
        printf("music: the playback device \"default\" failed; the demo goes on without sound\n");
        fflush(stdout);
    }
    return nullptr;
}

// The refill thread takes no signals: the process's signals stay with the frame loop.
static int start_refill_thread()
{
    int count = snd_pcm_poll_descriptors_count(qx_audio);
    if (count <= 0)
        return count < 0 ? count : -ENODEV;
    if (count > MAX_POLL_FDS)
        return -EINVAL;
    qx_refill_wake = eventfd(0, EFD_CLOEXEC);
    if (qx_refill_wake < 0)
        return -errno;

    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    qx_refill_stop.store(false);
    int err = pthread_create(&qx_refill_thread, nullptr, refill_main, nullptr);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (err != 0) {
        close(qx_refill_wake);
        qx_refill_wake = -1;
        return -err;
    }
    pthread_setname_np(qx_refill_thread, "qx_music");
    qx_refill_started = true;
    return 0;
}

static void stop_refill_thread()
{
    if (qx_refill_started) {
        uint64_t one = 1;
        qx_refill_stop.store(true);
        if (write(qx_refill_wake, &one, sizeof one) < 0) {
            // cannot fail on an eventfd short of overflow; the flag is set anyway
        }
        pthread_join(qx_refill_thread, nullptr);
        qx_refill_started = false;
    }
    if (qx_refill_wake >= 0)
        close(qx_refill_wake);
    qx_refill_wake = -1;
}

bool SeekMusic(double seconds)
{
    if (!qx_audio || seconds <= 0)
        return qx_audio != nullptr;
    ogg_int64_t frame = (ogg_int64_t)llround(seconds * (double)qx_rate);
    if (frame >= ov_pcm_total(&qx_music, -1) || ov_pcm_seek(&qx_music, frame) != 0) {
        qx_isrunning.store(false);  // nothing of the music is left to play
        return false;
    }
    qx_fade_in = true;
    return true;
}

void AsyncPlay()
{
    if (!qx_audio)
        return;  // no device or no soundtrack: a silent run
    pthread_mutex_lock(&qx_refill_gate);
    int err = start_refill_thread();
    if (err < 0)
        printf("No async handler. Reason = %s %d\n", snd_strerror(err), err);
    // Opening the device and the file took demo time already: the music
    // starts where the clock is.
    qx_follows_clock = qx_start_time != 0;
    if (qx_follows_clock)
        SeekMusic(getTimeInterval());
    PlayingMusic(qx_audio);
    PlayingMusic(qx_audio);
    // A mono stream reaches its start threshold with the two periods and is
    // already playing; starting it again would only fail.
    err = 0;
    if (snd_pcm_state(qx_audio) != SND_PCM_STATE_RUNNING)
        err = snd_pcm_start(qx_audio);
    if (err < 0) {
        printf("No music. Reason = %s %d\n", snd_strerror(err), err);
        // Nothing plays, so nothing is to be refilled: the thread ends at its
        // gate, before it can take the failed priming for a device to give up.
        qx_refill_stop.store(true);
    }
    fflush(stdout);
    pthread_mutex_unlock(&qx_refill_gate);
    if (err < 0)
        stop_refill_thread();
}

void FreeMusic()
{
    stop_refill_thread();  // no refill runs from here on
    release_music();
}
