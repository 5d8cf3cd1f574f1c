#pragma once
// TFrm_AA_OneQuery: the one-column lookup frame over the name and pinyin initials of an attribute
// dictionary (aa_texture ... aa_store) or of the departments (aa_department). See LookupFrame.h.
//
// A host form makes one frame in a panel of its own and binds each of its popup boxes to it:
//   auto *frame = new TFrm_AA_OneQuery(PL_OneQuery);
//   frame->BindBox(Box_Texture, "aa_texture", "textureid");
// Dropping a box down opens the frame on that box (OpenOneQuery). 新增 adds a missing item in place: a
// dictionary item through the dictionary item editor (right 0100103), a department through the editor
// registered for aa_department (right 0100203; LookupEditors.h).

#include "dictionaries/LookupFrame.h"

class TFrm_AA_OneQuery : public TLookupFrame
{
    Q_OBJECT
  public:
    explicit TFrm_AA_OneQuery(QWidget *hostPanel);

    // Opens the frame on the box: the rows of `table` in use, in key order, with the host's fixed
    // condition (empty for every host of this program). The host panel is at least 400 wide.
    void OpenOneQuery(QWidget *hostPanel, TPopupEdit *box, const QString &table, const QString &keyField,
                      const QString &selectFields = QStringLiteral("*"),
                      const QString &orderField = QString(), const QString &hostCondition = QString());

    // Makes the frame's host panel the box's drop-down and opens the frame on the box when it drops down.
    void BindBox(TPopupEdit *box, const QString &table, const QString &keyField,
                 const QString &selectFields = QStringLiteral("*"), const QString &hostCondition = QString());

  protected:
    QStringList SearchColumns() const override;
    QString AddRight() const override;
    QDialog *MakeAddEditor() override;
    bool HasAddEditor() const override;
};
