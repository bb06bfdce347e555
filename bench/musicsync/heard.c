/* A preload library that tells, from outside the demo, which sample of the
 * soundtrack is heard when. After every successful snd_pcm_writei of a
 * playback device it writes one line to the file named by NIMBORA_HEARD_LOG:
 *   write T TELL DELAY RATE
 * T the CLOCK_MONOTONIC seconds, TELL the decoder's position (ov_pcm_tell of
 * the decoder the demo last read from, in frames), DELAY the device's delay
 * (snd_pcm_delay, in frames) and RATE the stream's rate: the frame heard at T
 * is TELL - DELAY. The first playback snd_pcm_open writes
 *   open T
 * The demo starts its clock just before that open (the setup's last act,
 * then the music's first), so T there is demo time 0 to within microseconds. */
#define _GNU_SOURCE
#include "preload.h"

#include <alsa/asoundlib.h>
#include <vorbis/vorbisfile.h>

static OggVorbis_File *last_decoder;

static FILE *log_file(void) { return preload_log("NIMBORA_HEARD_LOG"); }

int snd_pcm_open(snd_pcm_t **pcm, const char *name, snd_pcm_stream_t stream, int mode)
{
    static int opened;
    double t = preload_monotonic();
    if (stream == SND_PCM_STREAM_PLAYBACK && !opened++ && log_file())
        fprintf(log_file(), "open %.6f\n", t);
    return REAL(snd_pcm_open)(pcm, name, stream, mode);
}

long ov_read(OggVorbis_File *vf, char *buffer, int length, int bigendianp, int word, int sgned,
             int *bitstream)
{
    last_decoder = vf;
    return REAL(ov_read)(vf, buffer, length, bigendianp, word, sgned, bitstream);
}

snd_pcm_sframes_t snd_pcm_writei(snd_pcm_t *pcm, const void *buffer, snd_pcm_uframes_t size)
{
    snd_pcm_sframes_t written = REAL(snd_pcm_writei)(pcm, buffer, size);
    snd_pcm_sframes_t delay = 0;
    if (written > 0 && last_decoder && log_file() && snd_pcm_delay(pcm, &delay) == 0) {
        vorbis_info *info = ov_info(last_decoder, -1);
        fprintf(log_file(), "write %.6f %lld %ld %ld\n", preload_monotonic(),
                (long long)ov_pcm_tell(last_decoder), (long)delay, info ? info->rate : 0L);
    }
    return written;
}
