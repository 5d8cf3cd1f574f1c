#pragma once
// The editors with which the lookup frames add a missing record in place, by table: the department
// editor (aa_department), the staff editor (aa_staff) and the customer editor (aa_company) register here
// from their own subsystems; the dictionary item editor serves the attribute dictionaries itself. A
// lookup over a table without an editor offers no "新增". UI thread only.

#include <QString>

#include <functional>

class QDialog;
class QWidget;
namespace ui
{
class GridView;
}

// Makes the editor, owned by `owner`, for a new record whose name field starts with initialName; after
// each save it appends the saved row to the table of `view` (every field of that table, by name). The
// lookup runs it modally and frees it.
using LookupEditorFactory =
    std::function<QDialog *(QWidget *owner, ui::GridView *view, const QString &initialName)>;

// `rightCode` is the add right the lookup checks before it opens the editor.
void RegisterLookupEditor(const QString &table, const QString &rightCode, LookupEditorFactory factory);

struct LookupEditor {
    QString rightCode;
    LookupEditorFactory create;
};
// Null when no editor is registered for the table.
const LookupEditor *FindLookupEditor(const QString &table);
