#pragma once
// Attribute dictionaries (aa_texture, aa_parea, aa_unit, aa_brand, aa_color, aa_grade, aa_size,
// aa_ingredient, aa_standard, aa_store): rows of key, name, namecode, defaultflag, useflag.

#include <QString>

class InsertBatchMemory;

namespace db
{
class Connection;
}

// Makes sure the dictionary holds an item of that name (matched by name alone, stopped items included),
// adding it with the table's next key, its pinyin initials, defaultflag 0 and useflag 0 when it is
// missing. Runs inside the caller's transaction under a savepoint of its own: a failure undoes only this
// item (its key too), is written to the error log under logcode::DictionaryItem, and the caller goes on.
// Within a batch of inserts a name the batch knows to be present is skipped, the key is the batch's and a
// failure goes to the batch's log.
void AddDictionaryItem(db::Connection &connection, const QString &name, const QString &table,
                       const QString &keyColumn, InsertBatchMemory *batch = nullptr);
