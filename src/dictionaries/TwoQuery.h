#pragma once
// TFrm_AA_TwoQuery: the code-and-name lookup frame over customers (aa_company) and staff (aa_staff). See
// LookupFrame.h. Its columns follow the table at every opening, so one frame serves a host's customer
// box and its staff boxes alike:
//   aa_company: 客户编号, 客户名称, 联系人, 联系电话, 地址 (host panel at least 600 wide);
//   aa_staff:   员工编号, 员工姓名, 助记码 (at least 400 wide), and 管理员 as a check box for the
//               login's host condition "loginflag=1 and 9=9".
// The operator's text is looked for in name, initials, code, phone and address, and in the contact of a
// customer or the remark of a staff member. A customer pick can also fill the host's contact, phone and
// address fields. The login lookup (host condition "loginflag=1 and 9=9" or "loginflag=1") offers no
// 新增. 新增 runs the editor registered for the table (LookupEditors.h;
// rights 0100503 customers, 0100303 staff).
//
//   auto *frame = new TFrm_AA_TwoQuery(PL_TwoQuery);
//   frame->BindBox(Box_Company, "aa_company", "companyid", "companyid,tablecode,name,linkman,phone,adr");
//   frame->BindBox(Box_QC1, "aa_staff", "staffid", "staffid,tablecode,name,namecode,department_name",
//                  "zjy_flag=1");

#include "dictionaries/LookupFrame.h"

class QLineEdit;

// The host's optional fields that a customer pick fills.
struct CustomerContactFields {
    QPointer<QLineEdit> linkman;
    QPointer<QLineEdit> phone;
    QPointer<QLineEdit> address;
};

class TFrm_AA_TwoQuery : public TLookupFrame
{
    Q_OBJECT
  public:
    explicit TFrm_AA_TwoQuery(QWidget *hostPanel);

    void OpenTwoQuery(QWidget *hostPanel, TPopupEdit *box, const CustomerContactFields &contact,
                      const QString &table, const QString &keyField, const QString &selectFields,
                      const QString &orderField = QString(), const QString &hostCondition = QString());

    void BindBox(TPopupEdit *box, const QString &table, const QString &keyField, const QString &selectFields,
                 const QString &hostCondition = QString(), const CustomerContactFields &contact = {});

    // Whether the host condition marks the login's operator lookup.
    static bool IsLoginLookup(const QString &hostCondition);

  protected:
    QStringList SearchColumns() const override;
    bool TakesTypedText() const override;
    void AfterPick(int displayRow) override;
    QString AddRight() const override;
    QDialog *MakeAddEditor() override;
    bool HasAddEditor() const override;

  private:
    bool IsCompany() const;
    CustomerContactFields contact_;
};
