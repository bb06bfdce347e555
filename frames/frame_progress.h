// Progress of a long capture: a bar redrawn in place on a terminal, a plain
// line every few seconds when standard output is a file or a pipe.
#pragma once

void startProgress(long total_frames, int fps);
// After each frame: frames done so far.
void showProgress(long done);
// Ends the bar's line (and prints the last figures) once the run is over.
void endProgress(long done);
