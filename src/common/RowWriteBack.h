#pragma once
// The write-back of the edit dialogs: the saved row copied into the opener's table field by field (by
// name), as a new row or, when changeInPlace finds the row by its key, over the old one; fields named in
// skippedFields (any letter case) keep what the target holds. A failure undoes the row's edit. Widget-free.

#include <QString>
#include <QStringList>

namespace db
{
class MemTable;
}

void WriteRowInto(db::MemTable &target, const db::MemTable &saved, const QString &keyField,
                  bool changeInPlace, const QStringList &skippedFields = {});
