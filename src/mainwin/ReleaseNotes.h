#pragma once
// What the update dialog shows of a manifest (UpdateManifest.h): as much of the change notes and of the
// title as a person reads, the rest behind "…", and the notes' headings in bold. No widgets.

#include <QString>

class QObject;
class QTextDocument;

inline constexpr qsizetype ReleaseNotesShown = 20000;
inline constexpr qsizetype ReleaseTitleShown = 16; // the labels hold about that many beside their words

// The notes as one document built away from any view, so that the text box lays it out once: the first
// ReleaseNotesShown characters of content, and in bold each heading at the first place its line's text
// occurs: "增加：", "优化：", "修正：" (3 characters), "未知" (2), a line containing "正式版发布！" (14),
// never past the end of that line. Owned by parent.
QTextDocument *ReleaseNotesDocument(const QString &content, QObject *parent);

// The title as the dialog's labels show it.
QString ShownReleaseTitle(const QString &title);
