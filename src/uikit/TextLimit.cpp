#include "uikit/TextLimit.h"

#include <QPlainTextEdit>
#include <QTextCursor>

void LimitPlainTextLength(QPlainTextEdit *edit, int maxLength)
{
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maxLength] {
        const int excess = int(edit->toPlainText().size()) - maxLength;
        if (excess <= 0)
            return;
        QTextCursor cursor = edit->textCursor();
        if (cursor.position() >= excess) {
            // The characters just put in end at the cursor.
            cursor.setPosition(cursor.position() - excess, QTextCursor::KeepAnchor);
        } else {
            // Text set as a whole: its end goes.
            cursor.setPosition(maxLength);
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        }
        cursor.removeSelectedText();
    });
}
