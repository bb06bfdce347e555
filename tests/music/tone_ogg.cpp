/*
 * Makes test soundtracks and reads them back. The writer computes each sample from its time and
 * channel, passes blocks of them through the Vorbis encoder, and moves the resulting packets
 * through an Ogg stream into the file. The reader decodes such a file into one interleaved array.
 * They share no state but the file, which must be fully written and closed before it is read.
 */
#include "tone_ogg.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

static float tone_sample(int channel, double t, double seconds)
{
    // A linear ramp of 5 ms at both ends avoids clicks: 0 at t = 0, 0.5 at 2.5 ms, 1 from 5 ms on.
    double fade = std::fmin(1.0, std::fmin(t, seconds - t) / 0.005);
    if (channel % 2 == 0) {
        double f0 = 220, f1 = 880;  // exponential glide: phase is the integral of f
        // The frequency is f0 * exp(k * t). Over 2 seconds k is ln(4) / 2, about 0.693, so the
        // tone passes 440 Hz after 1 second and reaches 880 Hz at the end.
        double k = std::log(f1 / f0) / seconds;
        return (float)(0.45 * fade * std::sin(2 * M_PI * f0 * (std::exp(k * t) - 1) / k));
    }
    double f0 = 1760, f1 = 440;
    double k = std::log(f1 / f0) / seconds;
    double pulse = std::fmod(t, 0.05) < 0.01 ? 1.0 : 0.35;
    return (float)(0.45 * fade * pulse * std::sin(2 * M_PI * f0 * (std::exp(k * t) - 1) / k));
}

// Without flush only pages that libogg considers full are written and the rest stays queued; with
// it, partly filled pages go out too. False means a short write.
static bool write_pages(ogg_stream_state *os, FILE *out, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(os, &page) : ogg_stream_pageout(os, &page)) {
        if (fwrite(page.header, 1, page.header_len, out) != (size_t)page.header_len ||
            fwrite(page.body, 1, page.body_len, out) != (size_t)page.body_len)
            return false;
    }
    return true;
}

bool write_tone_ogg(const std::string &path, int rate, int channels, double seconds)
{
    FILE *out = fopen(path.c_str(), "wb");
    if (!out)
        return false;
    vorbis_info vi;
    vorbis_comment vc;
    vorbis_dsp_state vd;
    vorbis_block vb;
    ogg_stream_state os;
    ogg_packet header, comments, codebooks, packet;
    bool ok = true;

    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0) {
        fclose(out);
        return false;
    }
    vorbis_comment_init(&vc);
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_init(&os, 1);
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushed so that the audio packets begin on a page of their own, as Ogg Vorbis requires.
    ok = write_pages(&os, out, true);

    long total = (long)(seconds * rate), done = 0;
    while (ok) {
        // At 48000 Hz, 2 seconds are 96000 samples: 93 blocks of 1024, one of 768, then a pass
        // with n = 0 that ends the stream.
        long n = total - done < 1024 ? total - done : 1024;
        if (n > 0) {
            float **buffer = vorbis_analysis_buffer(&vd, (int)n);
            for (long i = 0; i < n; i++)
                for (int c = 0; c < channels; c++)
                    buffer[c][i] = tone_sample(c, (double)(done + i) / rate, seconds);
            done += n;
        }
        vorbis_analysis_wrote(&vd, (int)n);  // 0 marks the end of the stream
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &packet))
                ogg_stream_packetin(&os, &packet);
        }
        ok = write_pages(&os, out, false);
        if (n == 0)
            break;
    }
    ok = ok && write_pages(&os, out, true);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // fclose comes first so that the file is closed even after a failure, and an error in writing
    // out its last buffer counts too.
    return fclose(out) == 0 && ok;
}

std::vector<short> decode_ogg(const std::string &path, int *rate, int *channels)
{
    std::vector<short> samples;
    OggVorbis_File vf;
    FILE *in = fopen(path.c_str(), "rb");
    if (!in)
        return samples;
    // Once ov_open succeeds the file belongs to vf and ov_clear closes it; only a failed open
    // leaves it to be closed here.
    if (ov_open(in, &vf, nullptr, 0) < 0) {
        fclose(in);
        return samples;
    }
    vorbis_info *vi = ov_info(&vf, -1);
    *rate = (int)vi->rate;
    *channels = vi->channels;
    char chunk[8192];
    int link;
    long got;
    // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples. The result counts
    // bytes, hence got / 2 below.
    while ((got = ov_read(&vf, chunk, sizeof chunk, 0, 2, 1, &link)) != 0) {
        // A gap in the data is skipped; any other error ends the loop and keeps what was decoded
        // so far.
        if (got == OV_HOLE)
            continue;
        if (got < 0)
            break;
        const short *s = (const short *)chunk;
        samples.insert(samples.end(), s, s + got / 2);
    }
    ov_clear(&vf);
    return samples;
}
