// nimbora-synth: renders the soundtrack and encodes it.
//
//   nimbora-synth OUTPUT.ogg [--from S] [--to S] [--threads N] [--solo T1,T2] [--gain DB] [--quiet]
//   nimbora-synth --cues
//
// --cues prints the cue sheet and the tempo map, for the soundtrack's tools:
// "row N SCENE START END CUE", "mark NAME TIME CUE" and
// "section NAME START END BARS BEATS BEAT" lines (BEAT the beat's length in
// seconds, so bar b starts at START + b * BEATS * BEAT), CUE one of none, lesser, scene,
// and "master CEILING KNEE": the limiter's ceiling and the clipper's knee, dBFS.
// --solo keeps only the named tracks and --gain DB replaces the loudness
// target by a fixed gain (together: stems at their level in the mix).
// --from/--to render an excerpt (its voices start fresh at --from; it is
// brought to the same loudness target on its own). The full piece is the default.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cue_sheet.h"
#include "encoder.h"
#include "mixer.h"
#include "score/score.h"

static const double TARGET_LUFS = -14.0;
// Below the -1 dBTP limit by enough for the encoder's own overshoot: up to 2 dB measured
// on the dense peaks the soft clipper leaves in the burst (1.1 dB before it).
static const double CEILING_DB = -2.0;
// What the decoded file may reach, with room under the -1 dBTP limit for
// other meters' interpolation.
static const double DECODED_PEAK_DB = -1.3;
static const float QUALITY = 0.5f;

static void print_cues()
{
    static const char *const kind[] = {"none", "lesser", "scene"};
    for (int r = 0; r < TIMELINE_ROWS; r++) {
        const TimelineRow &row = timeline_rows[r];
        printf("row %d %s %.10g %.10g %s\n", r + 1, row.scene, row.start, row.end, kind[row.cue]);
    }
    for (const CueMark &m : cue_marks) printf("mark %s %.10g %s\n", m.name, m.time, kind[m.cue]);
    for (int s = 0; s < score_section_count; s++) {
        const ScoreSection &sec = score_sections[s];
        printf("section %s %.10g %.10g %d %d %.17g\n", sec.name, sec.start, score_section_end(s), sec.bars, sec.beats,
               score_beat(s));
    }
    printf("master %.10g %.10g\n", CEILING_DB, CEILING_DB - SYN_CLIP_KNEE_DB);
}

static double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

int main(int argc, char **argv)
{
    const char *out = nullptr;
    const char *solo = nullptr, *gain = nullptr;
    SynRenderOptions opt = {0.0, 0.0, 2, true};
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--from") && i + 1 < argc) opt.from = atof(argv[++i]);
        else if (!strcmp(argv[i], "--to") && i + 1 < argc) opt.to = atof(argv[++i]);
        else if (!strcmp(argv[i], "--threads") && i + 1 < argc) opt.threads = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--quiet")) opt.progress = false;
        else if (!strcmp(argv[i], "--solo") && i + 1 < argc) solo = argv[++i];
        else if (!strcmp(argv[i], "--gain") && i + 1 < argc) gain = argv[++i];
        else if (!strcmp(argv[i], "--cues")) {
            print_cues();
            return 0;
        }
        else if (!out && argv[i][0] != '-') out = argv[i];
        else {
            printf("synth: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    if (!out) {
        printf("usage: nimbora-synth OUTPUT.ogg [--from S] [--to S] [--threads N] [--solo T1,T2] [--gain DB] [--quiet]\n"
               "       nimbora-synth --cues\n");
        return 2;
    }
    auto t0 = std::chrono::steady_clock::now();
    SynSong song;
    score_build(&song);
    if (solo) {
        std::string list = std::string(",") + solo + ",";
        for (SynTrack &t : song.tracks)
            if (list.find("," + t.name + ",") == std::string::npos) t.notes.clear();
    }
    SynMix mix;
    syn_render(&song, &opt, &mix);
    double render_s = seconds_since(t0);
    // The encoder's noise can lift peaks above the limiter's ceiling: decode
    // what was written and, if it went over, master again lower.
    SynMix master;
    double ceiling = CEILING_DB, decoded_peak = 0.0;
    SynMasterReport rep;
    for (int attempt = 0; attempt < 3; attempt++) {
        rep = gain ? syn_master_fixed(&mix, &master, atof(gain), ceiling)
                   : syn_master(&mix, &master, TARGET_LUFS, ceiling);
        if (!syn_encode_ogg(out, master.l, master.r, QUALITY, opt.progress)) return 1;
        decoded_peak = syn_decoded_true_peak_db(out);
        if (decoded_peak <= DECODED_PEAK_DB) break;
        ceiling -= decoded_peak - DECODED_PEAK_DB + 0.1;
        if (opt.progress) printf("synth: %s: decoded true peak %.2f dBFS, mastering again at %.2f\n", out, decoded_peak, ceiling);
    }
    double master_s = seconds_since(t0) - render_s;
    double total_s = seconds_since(t0);
    if (opt.progress)
        printf("synth: %s: %.1f s of audio, %.2f LUFS, true peak %.2f dBFS (%.2f decoded; gain %+.1f dB); "
               "render %.1f s, master and encode %.1f s, total %.1f s\n",
               out, (double)mix.l.size() / SYN_RATE, rep.loudness, rep.true_peak_db, decoded_peak, rep.gain_db,
               render_s, master_s, total_s);
    return 0;
}
