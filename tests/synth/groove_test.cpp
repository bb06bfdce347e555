// The arrangement keeps moving: no loop of the band plays unchanged for more
// than eight bars. The loops are the kit, the bass line and the arpeggio. A
// bar of a loop is read as a producer hears it: which of its tracks strike
// where on the sixteenth grid and for how long, with the filters, levels and
// sends the automation gives them and the fader, but not the pitches (an
// arpeggio over new chords is the same loop) nor the players' small
// differences in velocity. The one-off strokes that mark a change (crash,
// impact, riser, swell) are no part of the kit's loop: a loop after a crash
// is still the same loop.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "mixer.h"
#include "score/score.h"

namespace {

const int LONGEST_LOOP = 8;  // bars
struct Loop {
    const char *name;
    std::vector<std::string> tracks;
};
const Loop LOOPS[] = {
    {"kit", {"kick", "snare", "clap", "hat", "openhat", "tom", "rim", "shaker"}},
    {"bass line", {"bass", "reese"}},
    {"arpeggio", {"pluck"}},
};

struct Bar {
    int section, bar;
    double start, end;
};

std::vector<Bar> all_bars()
{
    std::vector<Bar> out;
    for (int s = 0; s < score_section_count; s++)
        for (int b = 0; b < score_sections[s].bars; b++)
            out.push_back({s, b, score_bar_time(s, b), score_bar_time(s, b + 1)});
    return out;
}

bool in_loop(const Loop &loop, const SynTrack &t)
{
    for (const std::string &name : loop.tracks)
        if (t.name == name) return true;
    return false;
}

using Strike = std::tuple<int, long, long, long>;  // track, onset and length in sixteenths, drum pitch
struct Groove {
    std::set<Strike> strikes;
    std::vector<float> automation;  // each track's filter (octaves), level and sends (dB), then the fader
};

long steps(double x, double step) { return std::lround(x / step); }

Groove groove_of(const SynSong &song, const Loop &loop, const Bar &bar)
{
    Groove g;
    double sixteenth = score_beat(bar.section) / 4.0;
    double mid = 0.5 * (bar.start + bar.end);
    for (int i = 0; i < (int)song.tracks.size(); i++) {
        const SynTrack &t = song.tracks[i];
        if (!in_loop(loop, t)) continue;
        for (const SynNote &n : t.notes)
            if (n.time >= bar.start - 1e-6 && n.time < bar.end - 1e-6)
                g.strikes.insert({i, steps(n.time - bar.start, sixteenth),
                                  std::min(64L, steps(n.length, sixteenth)), t.is_drum ? std::lround(n.pitch) : 0});
        for (const SynCurve *c : {&t.cutoff, &t.level, &t.sends}) g.automation.push_back(syn_curve_at(c, mid, 0.0f));
    }
    g.automation.push_back(syn_curve_at(&song.source_db, mid, 0.0f));
    return g;
}

// A filter, level or send has moved audibly since the loop began: a fifth
// of an octave, or a decibel (a fifth of one for the sends' factor).
bool moved(const Groove &now, const Groove &then)
{
    for (size_t k = 0; k < now.automation.size(); k++) {
        double tol = k + 1 == now.automation.size() ? 1.0 : (k % 3 == 0 ? 0.2 : k % 3 == 1 ? 1.0 : 0.2);
        if (std::fabs(now.automation[k] - then.automation[k]) >= tol) return true;
    }
    return false;
}

std::string where(const Bar &b)
{
    return std::string(score_sections[b.section].name) + " bar " + std::to_string(b.bar);
}

TEST(Arrangement, NoLoopPlaysUnchangedForMoreThanEightBars)
{
    SynSong song;
    score_build(&song);
    std::vector<Bar> bars = all_bars();
    int loops = 0;
    for (const Loop &loop : LOOPS) {
    std::vector<Groove> grooves;
    for (const Bar &b : bars) grooves.push_back(groove_of(song, loop, b));
    for (int period : {1, 2, 4}) {
        // A loop: bars in a row that strike as the bar `period` before, with
        // the automation where it was when the loop began.
        int run = 0, first = 0;
        for (int i = period; i <= (int)bars.size(); i++) {
            bool same = i < (int)bars.size() && !grooves[i].strikes.empty() &&
                        grooves[i].strikes == grooves[i - period].strikes;
            if (same && (run == 0 ? !moved(grooves[i], grooves[i - period]) : !moved(grooves[i], grooves[first]))) {
                if (run++ == 0) first = i - period;
                continue;
            }
            if (run > 0) loops++;
            EXPECT_LE(run + period, LONGEST_LOOP)
                << "the " << loop.name << ", a loop of " << period << " bar(s) plays unchanged for " << run + period << " bars, from "
                << where(bars[first]) << " to " << where(bars[i - 1]);
            run = 0;
            if (same && !moved(grooves[i], grooves[i - period])) run = 1, first = i - period;
        }
    }
    }
    // The reading finds the loops there are: the band does repeat itself.
    EXPECT_GT(loops, 0);
}

}  // namespace
