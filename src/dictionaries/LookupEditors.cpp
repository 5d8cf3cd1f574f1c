/*
 * Keeps one hash from table name to add editor; registering a table again replaces its entry.
 */
#include "dictionaries/LookupEditors.h"

#include <QHash>

namespace
{

QHash<QString, LookupEditor> &Editors()
{
    static QHash<QString, LookupEditor> editors;
    return editors;
}

} // namespace

void RegisterLookupEditor(const QString &table, const QString &rightCode, LookupEditorFactory factory)
{
    Editors().insert(table, {rightCode, std::move(factory)});
}

const LookupEditor *FindLookupEditor(const QString &table)
{
    const auto it = Editors().constFind(table);
    // The pointer goes into the hash, so a later registration may invalidate it.
    return it == Editors().constEnd() ? nullptr : &*it;
}
