/*
 * Fits the shared lookup frame to tables with a name and a namecode column. BindBox ties a box's
 * drop-down to OpenOneQuery, which looks up the table's dictionary kind and passes on to OpenOn.
 * The add methods then choose by TableName between the dictionary item editor and a registered
 * one, so they depend on the frame having been opened.
 */
#include "dictionaries/OneQuery.h"

#include "dictionaries/BaseEdit.h"
#include "dictionaries/DictionaryKinds.h"
#include "dictionaries/LookupEditors.h"
#include "dictionaries/PopupEdit.h"
#include "platform/ui/GridView.h"

#include <QLineEdit>

namespace
{

const QString departmentTable = QStringLiteral("aa_department");

} // namespace

TFrm_AA_OneQuery::TFrm_AA_OneQuery(QWidget *hostPanel) : TLookupFrame(hostPanel)
{
    setObjectName(QStringLiteral("TFrm_AA_OneQuery"));
    cxGDBTV_Q->SetColumns({ui::GridColumnSpec(QStringLiteral("name"), QStringLiteral("名称"), 165),
                           ui::GridColumnSpec(QStringLiteral("namecode"), QStringLiteral("助记码"), 90)});
}

void TFrm_AA_OneQuery::OpenOneQuery(QWidget *hostPanel, TPopupEdit *box, const QString &table,
                                    const QString &keyField, const QString &selectFields,
                                    const QString &orderField, const QString &hostCondition)
{
    // A table that is no dictionary, such as the departments, has no kind; its kind name and
    // caption are emptied so that those of the last table do not linger.
    const DictionaryKind *kind = FindDictionaryKindByTable(table);
    KindName = kind != nullptr ? kind->kindName : QString();
    KindCaption = kind != nullptr ? kind->caption : QString();
    NameField = QStringLiteral("name");
    OpenOn(hostPanel, box, table, keyField, selectFields, orderField.isEmpty() ? keyField : orderField,
           hostCondition, 400);
}

void TFrm_AA_OneQuery::BindBox(TPopupEdit *box, const QString &table, const QString &keyField,
                               const QString &selectFields, const QString &hostCondition)
{
    box->SetPopupControl(HostPanel);
    // The lambda keeps copies of the strings, so the caller's may go. Bind a box once: a second
    // call adds a second connection, and each would open the frame.
    connect(box, &TPopupEdit::InitPopup, this, [=, this] {
        OpenOneQuery(HostPanel, box, table, keyField, selectFields, keyField, hostCondition);
    });
}

QStringList TFrm_AA_OneQuery::SearchColumns() const
{
    // These names go into the query as they are, so each table the frame is opened on must have
    // both columns.
    return {QStringLiteral("name"), QStringLiteral("namecode")};
}

QString TFrm_AA_OneQuery::AddRight() const
{
    if (TableName == departmentTable) {
        const LookupEditor *editor = FindLookupEditor(departmentTable);
        return editor != nullptr ? editor->rightCode : QStringLiteral("0100203");
    }
    return QStringLiteral("0100103");
}

bool TFrm_AA_OneQuery::HasAddEditor() const
{
    return FindDictionaryKindByTable(TableName) != nullptr || FindLookupEditor(TableName) != nullptr;
}

QDialog *TFrm_AA_OneQuery::MakeAddEditor()
{
    // A dictionary kind takes precedence: a registered editor is used when the table has no kind.
    if (const LookupEditor *editor = FindLookupEditor(TableName);
        editor != nullptr && FindDictionaryKindByTable(TableName) == nullptr)
        return editor->create(this, cxGDBTV_Q, Edit1->text());
    // Null makes AddItem stop without opening anything.
    if (FindDictionaryKindByTable(TableName) == nullptr)
        return nullptr;
    auto *dialog = new TFrm_AA_BaseEdit1(this);
    dialog->EditMode = 0;
    dialog->TableName = TableName;
    dialog->NameField = NameField;
    dialog->KeyField = KeyField;
    dialog->KindName = KindName;
    dialog->KindCaption = KindCaption;
    dialog->InitialName = Edit1->text();
    // This is the grid whose row count AddItem compares to find a newly saved record.
    dialog->CallerView = cxGDBTV_Q;
    return dialog;
}
