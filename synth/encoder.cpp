// Vorbis analysis, Ogg paging and the file.
#include "encoder.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include "dsp.h"
#include "fx.h"

// Turns two channels of float samples into an Ogg Vorbis file, and measures the true peak of such
// a file once decoded. Samples enter the encoder in blocks, leave it as packets by way of the
// bitrate manager, and are gathered into pages written to a temporary file. The three header
// packets go first, and the temporary file takes its final name once the close has succeeded. The
// decoding half shares no state with the encoder and needs just a path.
static const int SERIAL = 0x536f726c;
static const int BLOCK = 4096;

// Without flush, libogg hands out a page when it has gathered enough data; with flush, it also
// gives up a part-filled one. A short write ends the loop with false.
static bool write_pages(FILE *f, ogg_stream_state *os, bool flush)
{
    ogg_page og;
    while (flush ? ogg_stream_flush(os, &og) : ogg_stream_pageout(os, &og)) {
        if (fwrite(og.header, 1, og.header_len, f) != (size_t)og.header_len) return false;
        if (fwrite(og.body, 1, og.body_len, f) != (size_t)og.body_len) return false;
    }
    return true;
}

// Analyses every block the encoder has ready and writes the full pages.
static bool drain(FILE *f, vorbis_dsp_state *vd, vorbis_block *vb, ogg_stream_state *os)
{
    ogg_packet op;
    while (vorbis_analysis_blockout(vd, vb) == 1) {
        // No packet is asked for here because the bitrate manager takes the block next and its
        // flush call delivers the packet.
        vorbis_analysis(vb, nullptr);
        vorbis_bitrate_addblock(vb);
        while (vorbis_bitrate_flushpacket(vd, &op)) {
            ogg_stream_packetin(os, &op);
            if (!write_pages(f, os, false)) return false;
        }
    }
    return true;
}

bool syn_encode_ogg(const char *path, const std::vector<float> &l, const std::vector<float> &r, float quality,
                    bool progress)
{
    std::string tmp = std::string(path) + ".part";
    FILE *f = fopen(tmp.c_str(), "wb");
    if (!f) {
        printf("synth: cannot write %s\n", tmp.c_str());
        return false;
    }
    vorbis_info vi;
    vorbis_comment vc;
    vorbis_dsp_state vd;
    vorbis_block vb;
    ogg_stream_state os;
    ogg_packet header, comments, codebooks;
    bool ok = true;
    bool tty = isatty(1);
    // The left channel sets the length, so r must hold at least as many samples.
    long n = (long)l.size(), next_report = 0;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, SYN_RATE, quality) != 0) {
        printf("synth: %s: the Vorbis encoder refused 44100 Hz stereo at quality %.2f\n", path, quality);
        vorbis_info_clear(&vi);
        fclose(f);
        remove(tmp.c_str());
        return false;
    }
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", "Sorrelune");
    vorbis_comment_add_tag(&vc, "ARTIST", "Nimbora");
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_init(&os, SERIAL);
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing closes the header pages, so the first audio packet starts on a fresh page, as
    // Vorbis in Ogg requires.
    ok = write_pages(f, &os, true);
    // Blocks of samples, then an empty write that marks the end of the stream.
    for (long pos = 0; ok; pos += BLOCK) {
        // For n = 10000 the counts are 4096, 4096, 1808 and then 0.
        long count = n - pos < BLOCK ? (n > pos ? n - pos : 0) : BLOCK;
        if (count > 0) {
            float **buf = vorbis_analysis_buffer(&vd, (int)count);
            for (long i = 0; i < count; i++) {
                buf[0][i] = l[pos + i];
                buf[1][i] = r[pos + i];
            }
        }
        // A count of 0 tells libvorbis that the input is over, so this last pass must still go
        // through drain before the loop breaks.
        vorbis_analysis_wrote(&vd, (int)count);
        ok = drain(f, &vd, &vb, &os);
        if (progress && (pos >= next_report || count == 0)) {
            double done = (double)(count > 0 ? pos + count : n) / SYN_RATE, total = (double)n / SYN_RATE;
            if (tty) printf("\rsynth: encoding %6.1f / %.1f s", done, total);
            else printf("synth: encoding %6.1f / %.1f s\n", done, total);
            fflush(stdout);
            next_report = pos + (tty ? SYN_RATE : n / 10 + 1);
        }
        if (count == 0) break;
    }
    if (progress && tty) printf("\n");
    if (ok) ok = write_pages(f, &os, true);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // Buffered data may fail to reach the disk as late as here, so the result counts before the
    // rename.
    if (fclose(f) != 0) ok = false;
    if (ok && rename(tmp.c_str(), path) != 0) ok = false;
    if (!ok) {
        printf("synth: cannot write %s\n", path);
        remove(tmp.c_str());
    }
    return ok;
}

double syn_decoded_true_peak_db(const char *path)
{
    OggVorbis_File vf;
    if (ov_fopen(path, &vf) != 0) return 100.0;
    std::vector<float> ch[2];
    for (;;) {
        float **pcm;
        int link;
        long got = ov_read_float(&vf, &pcm, 4096, &link);
        if (got <= 0) break;
        int channels = ov_info(&vf, link)->channels;
        // The decoder owns pcm and reuses it on the next read, hence the copy. A mono file leaves
        // ch[1] empty, which measures as a peak of 0.
        for (int c = 0; c < 2 && c < channels; c++) ch[c].insert(ch[c].end(), pcm[c], pcm[c] + got);
    }
    ov_clear(&vf);
    double a = syn_true_peak(ch[0]), b = syn_true_peak(ch[1]);
    return syn_gain_to_db(a > b ? a : b);
}
