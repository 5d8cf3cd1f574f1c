/*
 * Copies the first row of a saved table into the list's table as one edit, either over the row
 * with the same key or as a new one.
 */
#include "common/RowWriteBack.h"

#include "platform/db/MemTable.h"

void WriteRowInto(db::MemTable &target, const db::MemTable &saved, const QString &keyField,
                  bool changeInPlace, const QStringList &skippedFields)
{
    // Works on a copy, as First moves the cursor and the caller's table is const.
    db::MemTable row(saved);
    if (!target.Active() || !row.Active() || row.IsEmpty())
        return;
    row.First();
    // A key that is no longer in the target falls back to appending the row.
    const bool inPlace = changeInPlace && target.Locate(keyField, {row.FieldByName(keyField).Value()});
    target.DisableControls();
    try {
        if (inPlace)
            target.Edit();
        else
            target.Append();
        for (int column = 0; column < target.FieldCount(); ++column) {
            const db::Field field = target.Fields(column);
            if (skippedFields.contains(field.FieldName(), Qt::CaseInsensitive))
                continue;
            // A target column the saved row lacks is left untouched.
            const int source = row.FindField(field.FieldName());
            if (source >= 0)
                field.SetValue(row.Fields(source).Value());
        }
        target.Post();
    } catch (...) {
        // The pending edit is dropped and the controls are enabled again before the exception goes
        // on to the caller.
        target.Cancel();
        target.EnableControls();
        throw;
    }
    target.EnableControls();
}
