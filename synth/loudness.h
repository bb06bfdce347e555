// Programme loudness after ITU-R BS.1770: K-weighting, 400 ms blocks with
// 75 % overlap, the absolute gate at -70 LUFS and the relative gate 10 LU
// below. The master bus uses it to bring the piece to its target loudness.
#pragma once
#include <vector>

// Integrated loudness in LUFS of frames [from, to) (to < 0: to the end);
// -70 when everything is gated away.
double syn_loudness(const std::vector<float> &l, const std::vector<float> &r, long from = 0, long to = -1);
