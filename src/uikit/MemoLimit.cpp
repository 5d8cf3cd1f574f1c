#include "uikit/MemoLimit.h"

#include <QPlainTextEdit>
#include <QTextCursor>

void LimitMemoLength(QPlainTextEdit *memo, int maxLength)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxLength] {
        const int length = memo->document()->characterCount() - 1; // without the closing paragraph mark
        if (length <= maxLength)
            return;
        const int excess = length - maxLength;
        QTextCursor cursor = memo->textCursor();
        // Typed or pasted text ends at the caret; text set whole leaves the caret before the excess.
        const int end = cursor.position() >= excess ? cursor.position() : length;
        cursor.setPosition(end - excess);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        memo->setTextCursor(cursor);
    });
}
