#include "mainwin/ReleaseNotes.h"

#include "base/OutsideText.h"

#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace
{

// How many characters of a line's first occurrence become bold; 0 for a line that is no heading.
int HeadingLength(const QString &line)
{
    if (line == QStringLiteral("增加：") || line == QStringLiteral("优化：") ||
        line == QStringLiteral("修正："))
        return 3;
    if (line == QStringLiteral("未知"))
        return 2;
    if (line.contains(QStringLiteral("正式版发布！")))
        return 14;
    return 0;
}

} // namespace

QTextDocument *ReleaseNotesDocument(const QString &content, QObject *parent)
{
    auto *document = new QTextDocument(parent);
    document->setPlainText(ShortenedText(content, ReleaseNotesShown));
    const QString text = document->toPlainText(); // one character for each position of the document
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QSet<QString> marked; // a line's text seen before is marked already, at its first place
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString line = block.text();
        const int length = HeadingLength(line);
        if (length == 0 || marked.contains(line))
            continue;
        marked.insert(line);
        const qsizetype start = text.indexOf(line);
        const QTextBlock found = document->findBlock(int(start));
        const int lineEnd = found.position() + found.length() - 1;
        QTextCursor mark(document);
        mark.setPosition(int(start));
        mark.setPosition(std::min(int(start) + length, lineEnd), QTextCursor::KeepAnchor);
        mark.mergeCharFormat(bold);
    }
    return document;
}

QString ShownReleaseTitle(const QString &title)
{
    return ShortenedText(title, ReleaseTitleShown);
}
