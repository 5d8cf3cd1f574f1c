/*
 * Adapts the lookup frame to customers and staff. OpenTwoQuery chooses the grid columns and the
 * width by table, remembers the host's contact fields and passes the rest to OpenOn. BindBox makes
 * each drop-down of a box run OpenTwoQuery with that box's own settings, so one frame can serve
 * several boxes. The overrides answer by the table now open, and after a customer is picked
 * AfterPick copies the contact data into the fields remembered from the latest opening.
 */
#include "dictionaries/TwoQuery.h"

#include "base/Globals.h"
#include "dictionaries/LookupEditors.h"
#include "dictionaries/PopupEdit.h"
#include "platform/ui/GridView.h"

#include <QLineEdit>
#include <QToolButton>

namespace
{

const QString companyTable = QStringLiteral("aa_company");
const QString staffTable = QStringLiteral("aa_staff");
// The login's operator lookup; it alone lists the administrator flag.
const QString loginCondition = QStringLiteral("loginflag=1 and 9=9");

ui::GridColumnSpec Column(const char *field, const char *caption,
                          ui::GridEditorKind kind = ui::GridEditorKind::Text)
{
    return ui::GridColumnSpec(QString::fromLatin1(field), QString::fromUtf8(caption), 100, kind);
}

} // namespace

TFrm_AA_TwoQuery::TFrm_AA_TwoQuery(QWidget *hostPanel) : TLookupFrame(hostPanel)
{
    setObjectName(QStringLiteral("TFrm_AA_TwoQuery"));
}

// The term 9=9 is true for every row and filters nothing; it only marks the variant for which
// OpenTwoQuery adds the gly_flag column. Both spellings count as a login lookup, for which
// HasAddEditor answers false.
bool TFrm_AA_TwoQuery::IsLoginLookup(const QString &hostCondition)
{
    return hostCondition == loginCondition || hostCondition == QLatin1String("loginflag=1");
}

bool TFrm_AA_TwoQuery::IsCompany() const
{
    return TableName == companyTable || TableName == CompanyJoinFrom;
}

void TFrm_AA_TwoQuery::OpenTwoQuery(QWidget *hostPanel, TPopupEdit *box, const CustomerContactFields &contact,
                                    const QString &table, const QString &keyField,
                                    const QString &selectFields, const QString &orderField,
                                    const QString &hostCondition)
{
    contact_ = contact;
    KindName.clear();
    KindCaption.clear();
    NameField.clear();
    // Judged from the argument rather than by IsCompany, because TableName has not yet been set
    // for this opening.
    const bool company = table == companyTable || table == CompanyJoinFrom;
    std::vector<ui::GridColumnSpec> columns;
    if (company) {
        columns = {Column("tablecode", "客户编号"), Column("name", "客户名称"), Column("linkman", "联系人"),
                   Column("phone", "联系电话"), Column("adr", "地址")};
    } else {
        columns = {Column("tablecode", "员工编号"), Column("name", "员工姓名"), Column("namecode", "助记码")};
        if (hostCondition == loginCondition)
            columns.push_back(Column("gly_flag", "管理员", ui::GridEditorKind::CheckBox));
    }
    cxGDBTV_Q->SetColumns(columns);
    SpBtClear->show();
    OpenOn(hostPanel, box, table, keyField, selectFields, orderField.isEmpty() ? keyField : orderField,
           hostCondition, company ? 600 : 400);
}

void TFrm_AA_TwoQuery::BindBox(TPopupEdit *box, const QString &table, const QString &keyField,
                               const QString &selectFields, const QString &hostCondition,
                               const CustomerContactFields &contact)
{
    box->SetPopupControl(HostPanel);
    // The settings are captured by value because the handler runs long after BindBox has returned.
    // DropDown emits InitPopup before it shows the panel, so the lookup is open by then. keyField
    // serves as the sort column too.
    connect(box, &TPopupEdit::InitPopup, this, [=, this] {
        OpenTwoQuery(HostPanel, box, contact, table, keyField, selectFields, keyField, hostCondition);
    });
}

QStringList TFrm_AA_TwoQuery::SearchColumns() const
{
    // The search reaches beyond the visible columns: customers also match on namecode, and staff
    // on phone, adr and remark.
    if (IsCompany())
        return {QStringLiteral("name"),    QStringLiteral("namecode"), QStringLiteral("tablecode"),
                QStringLiteral("linkman"), QStringLiteral("phone"),    QStringLiteral("adr")};
    return {QStringLiteral("name"),  QStringLiteral("namecode"), QStringLiteral("tablecode"),
            QStringLiteral("phone"), QStringLiteral("adr"),      QStringLiteral("remark")};
}

bool TFrm_AA_TwoQuery::TakesTypedText() const
{
    // A staff member is never made up from typed text.
    return TableName != staffTable;
}

void TFrm_AA_TwoQuery::AfterPick(int displayRow)
{
    if (!IsCompany())
        return;
    const std::pair<QPointer<QLineEdit>, const char *> fills[] = {
        {contact_.linkman, "linkman"}, {contact_.phone, "phone"}, {contact_.address, "adr"}};
    // A contact field that the host did not supply is null and is skipped.
    for (const auto &[field, column] : fills)
        if (field != nullptr)
            field->setText(cxGDBTV_Q->Value(displayRow, QString::fromLatin1(column)).toString());
}

QString TFrm_AA_TwoQuery::AddRight() const
{
    // The editor is looked up under the plain customer table even when TableName holds the join
    // text. The fixed codes below apply only when no editor is found.
    const LookupEditor *editor = FindLookupEditor(IsCompany() ? companyTable : TableName);
    if (editor != nullptr)
        return editor->rightCode;
    return IsCompany() ? QStringLiteral("0100503") : QStringLiteral("0100303");
}

bool TFrm_AA_TwoQuery::HasAddEditor() const
{
    return !IsLoginLookup(HostCondition) &&
           FindLookupEditor(IsCompany() ? companyTable : TableName) != nullptr;
}

// The text typed so far goes to the new editor. HasAddEditor tells beforehand whether an editor
// exists, and it also rules out login lookups, a check that is not repeated here.
QDialog *TFrm_AA_TwoQuery::MakeAddEditor()
{
    const LookupEditor *editor = FindLookupEditor(IsCompany() ? companyTable : TableName);
    return editor != nullptr ? editor->create(this, cxGDBTV_Q, Edit1->text()) : nullptr;
}
