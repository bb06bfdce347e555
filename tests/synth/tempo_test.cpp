// The tempo map follows the cue sheet: every scene change of the pictures is
// a section's downbeat, some after a full stop, every section starts on a time of
// the sheet, and the bars of each fill it to the next (or to its held breath).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "cue_sheet.h"
#include "mixer.h"
#include "score/score.h"

namespace {

// The times the sheet gives: the rows' starts and the marks, with how the
// music marks each.
struct SheetTime {
    double t;
    CueKind cue;
    const char *name;
};

std::vector<SheetTime> sheet_times()
{
    std::vector<SheetTime> out;
    for (const TimelineRow &row : timeline_rows)
        if (std::isfinite(row.start)) out.push_back({row.start, row.cue, row.scene});
    for (const CueMark &m : cue_marks) out.push_back({m.time, m.cue, m.name});
    return out;
}

int section_starting_at(double t)
{
    for (int s = 0; s < score_section_count; s++)
        if (score_sections[s].start == t) return s;
    return -1;
}

TEST(TempoMap, EverySceneChangeOfTheSheetIsASectionsDownbeatAndTheLandingsVary)
{
    SynSong song;
    score_build(&song);
    int changes = 0, stops = 0;
    for (const SheetTime &c : sheet_times()) {
        if (c.cue != CUE_SCENE) continue;
        changes++;
        int s = section_starting_at(c.t);
        ASSERT_GT(s, 0) << c.name << " at " << c.t << " s starts no section";
        EXPECT_EQ(score_bar_time(s, 0), c.t) << c.name;
        // A stop is a full one: the fader 30 dB down through the last moment
        // before the downbeat, and back up on it. The rest run into it with
        // the fader up.
        float before = syn_curve_at(&song.source_db, c.t - 0.6, 0.0f);
        float during = syn_curve_at(&song.source_db, c.t - 0.01, 0.0f);
        float on = syn_curve_at(&song.source_db, c.t, 0.0f);
        if (during < std::min(before, on) - 3.0f) {
            stops++;
            EXPECT_LE(during, before - 29.0f) << c.name << ": half a stop before it";
            EXPECT_GE(on, during + 10.0f) << c.name;
        }
        EXPECT_NEAR(on, syn_curve_at(&song.source_db, c.t + 0.3, 0.0f), 0.5f) << c.name << ": the fader still moving";
    }
    EXPECT_EQ(changes, 9);
    EXPECT_GT(stops, 0) << "no scene change after a stop";
    EXPECT_LT(stops, changes) << "every scene change after a stop";
}

TEST(TempoMap, EverySectionStartsOnTheSheetAndItsBarsFillItToTheNext)
{
    std::vector<SheetTime> sheet = sheet_times();
    EXPECT_EQ(score_sections[0].start, 0.0) << "the piece starts with the clock";
    for (int s = 1; s < score_section_count; s++) {
        const ScoreSection &sec = score_sections[s];
        bool on_sheet = false;
        for (const SheetTime &c : sheet) on_sheet = on_sheet || c.t == sec.start;
        EXPECT_TRUE(on_sheet) << sec.name << " starts at " << sec.start << " s, no time of the cue sheet";
        EXPECT_GT(sec.start, score_sections[s - 1].start) << sec.name;
    }
    for (int s = 0; s < score_section_count; s++)
        EXPECT_NEAR(score_bar_time(s, score_sections[s].bars) + score_sections[s].hold, score_section_end(s), 1e-9)
            << score_sections[s].name;
    EXPECT_EQ(score_section_end(score_section_count - 1), cue_mark("closing_faded"));
    EXPECT_GT(score_length, score_fade_end);
}

// A groove that runs on over a lesser cue keeps its tempo: the chase from the
// escape to the end of the burst, the credits from the first name to the title.
TEST(TempoMap, EachGrooveRunsAtOneTempo)
{
    const struct {
        const char *first, *last;
        double bpm;
    } grooves[] = {{"escape", "burst", 160.0}, {"credits", "title", 120.0}};
    for (const auto &g : grooves) {
        int first = score_section(g.first), last = score_section(g.last);
        ASSERT_GT(last, first) << g.last;
        for (int s = first; s <= last; s++) EXPECT_NEAR(60.0 / score_beat(s), g.bpm, 1e-9) << score_sections[s].name;
    }
}

// Each section lands on the fader at the level its record gives, and one
// with a stop of its own is entered out of silence: 30 dB down through the stop.
TEST(TempoMap, EachSectionLandsAtItsLevelAndItsStopIsSilent)
{
    SynSong song;
    score_build(&song);
    int stops = 0;
    for (const ScoreSection &sec : score_sections) {
        EXPECT_FLOAT_EQ(syn_curve_at(&song.source_db, sec.start, 0.0f), sec.level) << sec.name;
        if (sec.stop == 0.0) continue;
        stops++;
        float before = syn_curve_at(&song.source_db, sec.start - sec.stop - 0.05, 0.0f);
        for (double f : {0.1, 0.5, 0.9})
            EXPECT_LE(syn_curve_at(&song.source_db, sec.start - f * sec.stop, 0.0f), before - 29.0f) << sec.name;
    }
    EXPECT_GT(stops, 0) << "no section with a stop of its own";
}

// Every mark of the sheet lies inside one window.
TEST(CueSheet, MarksLieInsideWindows)
{
    for (const CueMark &m : cue_marks) {
        int inside = 0;
        for (const TimelineRow &row : timeline_rows) inside += m.time > row.start && m.time < row.end;
        EXPECT_EQ(inside, 1) << m.name;
    }
}

}  // namespace
