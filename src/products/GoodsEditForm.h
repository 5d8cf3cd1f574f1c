#pragma once
// TFrm_AA_GoodsEdit1 "产品资料": the modal dialog in which one product is created or edited.
//
// The opener creates it with itself as owner, sets EditMode (0 new, 1 edit the current row of
// TargetGridView's table), TargetGridView and, for a new product, PresetTypeId / PresetTypeName (the
// category it starts in) and PresetName (the name of the first new product), shows it modally and frees
// it. Every successful save writes the saved row into TargetGridView's table; the opener reloads nothing.
//
// "保存新增(&S)" (right 0100803) stores the shown values as a new product and empties the dialog for the
// next one (in new-product mode from then on); "保存退出(&A)" stores them (a new product, right 0100803,
// or the edited one, right 0100804) and closes;
// "取消退出(&C)" and Esc close without storing. Loads and saves run on workers under the busy state.

#include "platform/db/MemTable.h"
#include "products/GoodsRecord.h"

#include <QDialog>
#include <QLineEdit>

#include <array>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class QPlainTextEdit;
class QTreeWidget;
class QToolButton;
class TPopupEdit;
class TFrm_AA_OneQuery;
class TFrm_AA_TwoQuery;
namespace ui
{
class GridView;
}

// A number field: shows its value in a display format, which rounds only what is shown; typing takes
// digits, a sign and a point.
class TGoodsNumberEdit : public QLineEdit
{
    Q_OBJECT
  public:
    explicit TGoodsNumberEdit(QWidget *parent = nullptr);
    void SetDisplayFormat(const QString &format);
    double Value() const; // 0 for an empty or unreadable text
    void SetValue(double value);

  protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

  private:
    void Show(double value, const QString &text);
    QString format_;
    double value_ = 0;  // the value, which the shown text may round
    QString shownText_; // the text shown for value_
};

class TFrm_AA_GoodsEdit1 : public QDialog
{
    Q_OBJECT
  public:
    explicit TFrm_AA_GoodsEdit1(QWidget *owner);
    ~TFrm_AA_GoodsEdit1() override;

    // Set by the opener.
    int EditMode = 0;
    ui::GridView *TargetGridView = nullptr;
    int PresetTypeId = 0;
    QString PresetTypeName;
    QString PresetName;

    int GoodsId = 0;
    int SaveAction = 0;
    db::MemTable FDM_Edit1;

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit13;
    TPopupEdit *Box_Goodstype;
    TPopupEdit *Box_Texture, *Box_Parea, *Box_Unit, *Box_Brand, *Box_Color, *Box_Grade, *Box_Size,
        *Box_Ingredient, *Box_Standard, *Box_Store, *Box_Company, *Box_QC1, *Box_QC2;
    QDateEdit *Date_Pdate;
    TGoodsNumberEdit *Edit8, *Edit9, *Edit10, *Edit11, *Edit12, *Edit14, *Edit15, *Edit16, *Edit17, *Edit18,
        *Edit19;
    QPlainTextEdit *Memo1;
    QCheckBox *CheckBox1;
    QLabel *LB_UpdateLog;
    std::array<QLineEdit *, 18> Edit_S;
    std::array<TGoodsNumberEdit *, 6> Edit_F;
    std::array<QDateEdit *, 3> Edit_D;
    QTabWidget *PageControl1;
    QWidget *GridPanel1, *GridPanel2, *GridPanel3;
    QWidget *PL_TreeView, *PL_OneQuery, *PL_TwoQuery;
    QTreeWidget *TreeView1;
    QToolButton *SpBtClear, *SpBtClose;
    TFrm_AA_OneQuery *Frm_AA_OneQuery1;
    TFrm_AA_TwoQuery *Frm_AA_TwoQuery1;
    QLabel *AID_Tree, *AID_Label;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3;

    // The fields as a product record, and back.
    GoodsFields ReadFields() const;
    // Load flag 1: the current row of FDM_Edit1 into the fields; 0: the fields of a new product.
    void LoadGoodsRecord(int loadFlag);

    void BitBtn1Click(); // 保存新增(&S)
    void BitBtn2Click(); // 保存退出(&A)
    void BitBtn3Click(); // 取消退出(&C)
    void SaveGoods();
    // The category picker: its pick (double click or Enter in the tree), "清空数据" and "退出".
    void TreeView1DblClick();
    void SpBtClearClick();
    void SpBtCloseClick();

  signals:
    void RecordShown(); // the record worker has ended
    void SaveEnded();   // a save worker has ended (stored or not)

  protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // Leaving the name or the initials with empty initials fills them from the name.
    void BuildHeader(QWidget *panel);
    void BuildBasicPage(QWidget *panel);
    void BuildCustomPage(QWidget *panel);
    void BuildPopups();
    void ChainEnterKeys();
    void EnableSaveButtons();
    void WriteSavedRowToGrid();
    bool shown_ = false;
};
