#pragma once
// Text that comes from outside the program (a server's reply, a file's contents) as a message or a text
// box shows it: its start, never the whole of what a peer may send.

#include <QString>

// How much of a server's text a message shows.
inline constexpr qsizetype PeerTextShown = 300;

// The first `limit` characters of text and "…" when there is more (a surrogate pair is never cut).
QString ShortenedText(const QString &text, qsizetype limit = PeerTextShown);
