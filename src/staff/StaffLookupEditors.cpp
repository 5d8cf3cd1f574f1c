/*
 * Registers two factories, each under a table name and a right code, that build an editor dialog
 * in mode 0 and hand it the calling grid and the initial name. A factory only constructs and fills
 * the dialog; showing it is left to the caller.
 */
#include "staff/StaffLookupEditors.h"

#include "dictionaries/LookupEditors.h"
#include "platform/ui/GridView.h"
#include "staff/DepartmentEdit.h"
#include "staff/StaffEdit.h"

void RegisterStaffLookupEditors()
{
    RegisterLookupEditor(QStringLiteral("aa_staff"), QStringLiteral("0100303"),
                         [](QWidget *owner, ui::GridView *view, const QString &initialName) -> QDialog * {
                             auto *editor = new TFrm_AA_StaffEdit1(owner);
                             editor->FormMode = 0;
                             editor->SourceGridView = view;
                             editor->PresetName = initialName;
                             return editor;
                         });
    RegisterLookupEditor(QStringLiteral("aa_department"), QStringLiteral("0100203"),
                         [](QWidget *owner, ui::GridView *view, const QString &initialName) -> QDialog * {
                             auto *editor = new TFrm_Clt_DepartmentEdit1(owner);
                             // This editor's mode and grid members are named differently from the
                             // staff editor's, so the two lambdas cannot share one body.
                             editor->EditMode = 0;
                             editor->CallerView = view;
                             editor->PresetName = initialName;
                             return editor;
                         });
}
