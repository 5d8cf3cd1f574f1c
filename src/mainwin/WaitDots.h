#pragma once
// The running dots of the wait form: every tick the caption loses its full stops and gets a run of one to
// six dots (then one again).

#include <QString>

// One tick: `dots` is the run shown so far (empty at start). Answers the new caption; a caption that is
// empty or only full stops stays as it is, and so do the dots.
QString NextWaitCaption(const QString &caption, QString &dots);
