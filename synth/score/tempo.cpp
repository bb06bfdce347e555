// The tempo map: each section's bars fill the time from its start to the
// next section's (less its held breath), the last one's to the fade.
#include "score.h"

constexpr double score_fade_end = cue_mark("closing_faded");
const double score_length = 351.0;

double score_section_end(int s) { return s + 1 < score_section_count ? score_sections[s + 1].start : score_fade_end; }

double score_beat(int s)
{
    const ScoreSection &sec = score_sections[s];
    return (score_section_end(s) - sec.hold - sec.start) / (sec.bars * sec.beats);
}

double score_bar_time(int s, double bar) { return score_sections[s].start + bar * score_sections[s].beats * score_beat(s); }
