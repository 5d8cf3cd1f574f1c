/*
 * Builds and runs the dialog that adds or changes one product. The first showEvent starts a worker
 * that reads the record, and LoadGoodsRecord fills the fields from FDM_Edit1 or from the presets
 * of a new product. A save button sets SaveAction and calls SaveGoods, which checks and reads the
 * fields on the UI thread, hands a copy to a worker and then has the saved row written into the
 * list's grid. EditMode, GoodsId and TargetGridView carry the state between these steps, so
 * EditMode and the grid must be set before the dialog is shown.
 */
#include "products/GoodsEditForm.h"

#include "base/Globals.h"
#include "base/Workers.h"
#include "common/CategoryTree.h"
#include "common/EditDialogFrames.h"
#include "common/FormSteps.h"
#include "common/RightCodes.h"
#include "common/RowWriteBack.h"
#include "dictionaries/CategoryBox.h"
#include "dictionaries/FormParts.h"
#include "dictionaries/OneQuery.h"
#include "dictionaries/PopupEdit.h"
#include "dictionaries/TwoQuery.h"
#include "platform/ui/GridColumnSpec.h"
#include "platform/ui/GridView.h"
#include "products/GoodsNumberFormats.h"
#include "products/GoodsSaveSql.h"
#include "records/RecordQuery.h"
#include "settings/CaptionLoad.h"
#include "settings/GridLayoutStore.h"
#include "startup/DataModule.h"
#include "uikit/EnterKey.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// ---- number field -------------------------------------------------------------------------------------

TGoodsNumberEdit::TGoodsNumberEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // What a number is written with (the shown thousands separators and the exponent of a large value
    // included), so that a typed letter is refused instead of making the value 0.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral(R"([-+]?[0-9,]*\.?[0-9]*([eE][-+]?[0-9]*)?)")), this));
    // Shows the 0 with no format yet; MakeNumberEdit sets one afterwards.
    SetValue(0);
}

// Value() is read before the format changes, so text the operator has typed is taken over and an
// unrounded value survives the redraw.
void TGoodsNumberEdit::SetDisplayFormat(const QString &format)
{
    const double value = Value();
    format_ = format;
    SetValue(value);
}

double TGoodsNumberEdit::Value() const
{
    // The shown text may round the value: it counts only once it was changed.
    if (text() == shownText_)
        return value_;
    // Separators go before the parse, so 1,234.5 gives 1234.5. The validator lets half-typed
    // numbers through, such as a lone minus sign or 1e; these and an empty field count as 0.
    QString plain = text();
    plain.remove(QLatin1Char(','));
    bool ok = false;
    const double value = plain.trimmed().toDouble(&ok);
    return ok ? value : 0;
}

// A focused field gets the plain number with up to 15 significant digits, ready to be edited;
// otherwise the display format applies. A value set while the cursor is in the field is therefore
// formatted only when the focus leaves.
void TGoodsNumberEdit::SetValue(double value)
{
    Show(value, hasFocus() ? QString::number(value, 'g', 15) : ui::FormatGridNumber(value, format_, 0));
}

void TGoodsNumberEdit::Show(double value, const QString &text)
{
    value_ = value;
    setText(text);
    shownText_ = text;
}

// Swaps the formatted text for the plain number. Value() has to come first, because Show()
// replaces the text it reads. The selection follows the base handler, so the first key typed
// replaces the old number.
void TGoodsNumberEdit::focusInEvent(QFocusEvent *event)
{
    const double value = Value();
    Show(value, QString::number(value, 'g', 15));
    QLineEdit::focusInEvent(event);
    selectAll();
}

// What was typed becomes the stored value here and is shown in the format: 1234 in a field with
// #,##0 turns into 1,234. A field left unchanged keeps its exact value, because Value() then
// parses nothing.
void TGoodsNumberEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    const double value = Value();
    Show(value, ui::FormatGridNumber(value, format_, 0));
}

namespace
{

QLineEdit *MakeLineEdit(QWidget *parent, const QString &name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // The limit also cuts text set by code, so it holds for loaded values as well as typed ones.
    edit->setMaxLength(maxLength);
    return edit;
}

TGoodsNumberEdit *MakeNumberEdit(QWidget *parent, const QString &name, const QString &format)
{
    auto *edit = new TGoodsNumberEdit(parent);
    edit->setObjectName(name);
    edit->SetDisplayFormat(format);
    return edit;
}

TPopupEdit *MakePopupBox(QWidget *parent, const QString &name)
{
    auto *box = new TPopupEdit(parent);
    box->setObjectName(name);
    box->Edit()->setReadOnly(true); // only the drop-down changes it
    return box;
}

QLabel *MakeCaption(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A grid of caption/field pairs, three a row.
struct PairGrid {
    // Must already be set on a panel, because Add() makes the captions children of the layout's
    // parent widget.
    QGridLayout *layout;
    // The next free place; column counts pairs from 0 to 2, not grid columns.
    int row = 0, column = 0;
    // A pair takes two grid columns, and a wider field also takes the pairs after it: at column 1
    // with span 2 the caption sits in grid column 2 and the field covers 3 to 5, which completes
    // the row.
    QLabel *Add(const QString &caption, QWidget *field, int span = 1)
    {
        QLabel *label = MakeCaption(layout->parentWidget(), caption);
        // Taken from the field's object name, which must therefore be set before Add().
        label->setObjectName(QStringLiteral("LB_") + field->objectName());
        layout->addWidget(label, row, column * 2);
        layout->addWidget(field, row, column * 2 + 1, 1, span * 2 - 1);
        column += span;
        if (column >= 3)
            NextRow();
        return label;
    }
    // Does nothing on a row without fields, so a call right after the third pair leaves no empty
    // row.
    void NextRow()
    {
        if (column > 0)
            ++row;
        column = 0;
    }
};

} // namespace

// ---- form -----------------------------------------------------------------------------------------------

TFrm_AA_GoodsEdit1::TFrm_AA_GoodsEdit1(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TFrm_AA_GoodsEdit1"));
    setWindowTitle(QStringLiteral("产品资料"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    setFixedSize(918, 609);

    auto *main = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    main->addLayout(left, 1);
    GridPanel1 = new QWidget(this);
    GridPanel1->setObjectName(QStringLiteral("GridPanel1"));
    BuildHeader(GridPanel1);
    left->addWidget(GridPanel1);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Has no parent until addTab below hands it to the tab widget; its fields can be built before
    // that.
    GridPanel2 = new QWidget;
    GridPanel2->setObjectName(QStringLiteral("GridPanel2"));
    GridPanel3 = new QWidget;
    GridPanel3->setObjectName(QStringLiteral("GridPanel3"));
    BuildBasicPage(GridPanel2);
    BuildCustomPage(GridPanel3);
    PageControl1->addTab(GridPanel2, QStringLiteral("基本信息"));
    PageControl1->addTab(GridPanel3, QStringLiteral("自定义信息"));
    left->addWidget(PageControl1, 1);

    auto *buttons = new QVBoxLayout;
    BitBtn1 = MakeDialogButton(this, "BitBtn1", "保存新增(&S)");
    BitBtn2 = MakeDialogButton(this, "BitBtn2", "保存退出(&A)");
    BitBtn3 = MakeDialogButton(this, "BitBtn3", "取消退出(&C)");
    for (QPushButton *button : {BitBtn1, BitBtn2, BitBtn3})
        buttons->addWidget(button);
    buttons->addStretch();
    AID_Tree = new QLabel(QStringLiteral("正在加载类别..."), this);
    AID_Tree->setObjectName(QStringLiteral("AID_Tree"));
    AID_Tree->hide();
    AID_Label = new QLabel(QStringLiteral("正在加载标题..."), this);
    AID_Label->setObjectName(QStringLiteral("AID_Label"));
    AID_Label->hide();
    buttons->addWidget(AID_Tree);
    buttons->addWidget(AID_Label);
    main->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_AA_GoodsEdit1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrm_AA_GoodsEdit1::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrm_AA_GoodsEdit1::BitBtn3Click);

    // Has to follow the two pages, since it binds the popup boxes they create; the Enter chain in
    // turn needs those fields and the buttons.
    BuildPopups();
    ChainEnterKeys();

    // Leaving the name or the initials, changed or not, fills empty initials.
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
}

TFrm_AA_GoodsEdit1::~TFrm_AA_GoodsEdit1()
{
    // The dialog base hides the window when it is destroyed, which takes the focus from a field and would
    // fill the initials in a dialog that is already half gone.
    Edit1->removeEventFilter(this);
    Edit2->removeEventFilter(this);
}

void TFrm_AA_GoodsEdit1::BuildHeader(QWidget *panel)
{
    auto *grid = new QGridLayout(panel);
    Edit1 = MakeLineEdit(panel, QStringLiteral("Edit1"), 200);
    Edit2 = MakeLineEdit(panel, QStringLiteral("Edit2"), 200);
    Edit3 = MakeLineEdit(panel, QStringLiteral("Edit3"), 50);
    Edit3->setPlaceholderText(QStringLiteral("产品编号为空，保存新增时系统自动编号"));
    Edit4 = MakeLineEdit(panel, QStringLiteral("Edit4"), 100);
    const std::pair<const char *, QLineEdit *> pairs[] = {
        {"产品名称：", Edit1}, {"助记码：", Edit2}, {"产品编号：", Edit3}, {"规格型号：", Edit4}};
    for (int i = 0; i < 4; ++i) {
        QLabel *label = MakeCaption(panel, QString::fromUtf8(pairs[i].first));
        // SaveGoods looks up LB_Edit1 and LB_Edit3 by these names for its empty-field checks.
        label->setObjectName(QStringLiteral("LB_") + pairs[i].second->objectName());
        // Two pairs a row: i = 3 puts the caption in row 1, column 2 and the field in column 3.
        grid->addWidget(label, i / 2, (i % 2) * 2);
        grid->addWidget(pairs[i].second, i / 2, (i % 2) * 2 + 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

void TFrm_AA_GoodsEdit1::BuildBasicPage(QWidget *panel)
{
    auto *layout = new QGridLayout(panel);
    PairGrid grid{layout};
    Edit5 = MakeLineEdit(panel, QStringLiteral("Edit5"), 50);
    grid.Add(QStringLiteral("原厂编号："), Edit5);
    Box_Goodstype = MakePopupBox(panel, QStringLiteral("Box_Goodstype"));
    grid.Add(QStringLiteral("类别："), Box_Goodstype);
    // The captions here and boxNames below run in step: index 4 is Box_Color in both. ReadFields
    // and LoadGoodsRecord list the nine boxes in the same order, so a new dictionary has to go
    // into each of these lists at the same place.
    const std::pair<TPopupEdit **, const char *> dictionaryBoxes[] = {
        {&Box_Texture, "材质："}, {&Box_Parea, "产地："},      {&Box_Unit, "单位："},
        {&Box_Brand, "品牌："},   {&Box_Color, "颜色："},      {&Box_Grade, "等级："},
        {&Box_Size, "尺码："},    {&Box_Ingredient, "成分："}, {&Box_Standard, "标准："}};
    static const char *boxNames[] = {"Box_Texture", "Box_Parea", "Box_Unit",       "Box_Brand",   "Box_Color",
                                     "Box_Grade",   "Box_Size",  "Box_Ingredient", "Box_Standard"};
    for (size_t i = 0; i < std::size(dictionaryBoxes); ++i) {
        *dictionaryBoxes[i].first = MakePopupBox(panel, QString::fromLatin1(boxNames[i]));
        grid.Add(QString::fromUtf8(dictionaryBoxes[i].second), *dictionaryBoxes[i].first);
    }
    Box_Company = MakePopupBox(panel, QStringLiteral("Box_Company"));
    grid.Add(QStringLiteral("客户名称："), Box_Company);
    Edit6 = MakeLineEdit(panel, QStringLiteral("Edit6"), 50);
    Edit13 = MakeLineEdit(panel, QStringLiteral("Edit13"), 50);
    Date_Pdate = MakeOptionalDateEdit(panel, QStringLiteral("Date_Pdate"));
    grid.Add(QStringLiteral("保质期："), Edit6);
    grid.Add(QStringLiteral("批号："), Edit13);
    grid.Add(QStringLiteral("生产日期："), Date_Pdate);
    const QString quantity = FormatForDecimals(0), price = FormatForDecimals(1),
                  weight = FormatForDecimals(6);
    Edit14 = MakeNumberEdit(panel, QStringLiteral("Edit14"), quantity);
    Edit15 = MakeNumberEdit(panel, QStringLiteral("Edit15"), quantity);
    Edit16 = MakeNumberEdit(panel, QStringLiteral("Edit16"), quantity);
    grid.Add(QStringLiteral("长："), Edit14);
    grid.Add(QStringLiteral("宽："), Edit15);
    grid.Add(QStringLiteral("高："), Edit16);
    Box_Store = MakePopupBox(panel, QStringLiteral("Box_Store"));
    Edit8 = MakeNumberEdit(panel, QStringLiteral("Edit8"), quantity);
    Edit9 = MakeNumberEdit(panel, QStringLiteral("Edit9"), quantity);
    grid.Add(QStringLiteral("默认仓库："), Box_Store);
    grid.Add(QStringLiteral("最大库存："), Edit8);
    grid.Add(QStringLiteral("最小库存："), Edit9);
    Edit10 = MakeNumberEdit(panel, QStringLiteral("Edit10"), price);
    Edit11 = MakeNumberEdit(panel, QStringLiteral("Edit11"), price);
    Edit12 = MakeNumberEdit(panel, QStringLiteral("Edit12"), price);
    grid.Add(QStringLiteral("进货价："), Edit10);
    grid.Add(QStringLiteral("销售价："), Edit11);
    grid.Add(QStringLiteral("成本价："), Edit12);
    Edit17 = MakeNumberEdit(panel, QStringLiteral("Edit17"), quantity);
    Edit18 = MakeNumberEdit(panel, QStringLiteral("Edit18"), weight);
    Edit7 = MakeLineEdit(panel, QStringLiteral("Edit7"), 50);
    grid.Add(QStringLiteral("数量："), Edit17);
    grid.Add(QStringLiteral("重量："), Edit18);
    grid.Add(QStringLiteral("条码："), Edit7);
    Box_QC1 = MakePopupBox(panel, QStringLiteral("Box_QC1"));
    Box_QC2 = MakePopupBox(panel, QStringLiteral("Box_QC2"));
    Edit19 = MakeNumberEdit(panel, QStringLiteral("Edit19"), QStringLiteral("#,##0"));
    grid.Add(QStringLiteral("质检员1："), Box_QC1);
    grid.Add(QStringLiteral("质检员2："), Box_QC2);
    grid.Add(QStringLiteral("打印份数："), Edit19);
    Memo1 = new QPlainTextEdit(panel);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next field instead of typing a tab into the remark.
    Memo1->setTabChangesFocus(true);
    QLabel *memoLabel = MakeCaption(panel, QStringLiteral("备注："));
    memoLabel->setObjectName(QStringLiteral("LB_Memo1"));
    memoLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The thirty pairs above fill rows 0 to 9 exactly, so the remark starts a fresh row and takes
    // 10 and 11. PairGrid does not know of it: the two rows are added by hand below, and fields in
    // a started row would share their cells with the remark.
    layout->addWidget(memoLabel, grid.row, 0, 2, 1);
    layout->addWidget(Memo1, grid.row, 1, 2, 5);
    grid.row += 2;
    CheckBox1 = new QCheckBox(panel);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    grid.Add(QStringLiteral("停用标志："), CheckBox1);
    LB_UpdateLog = new QLabel(panel);
    LB_UpdateLog->setObjectName(QStringLiteral("LB_UpdateLog"));
    LB_UpdateLog->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LB_UpdateLog->setStyleSheet(QStringLiteral("color: #800000;"));
    // Shares row 12 with the stop flag, which holds grid columns 0 and 1; this label takes 2 to 5.
    layout->addWidget(LB_UpdateLog, grid.row, 2, 1, 4);
    for (int c : {1, 3, 5})
        layout->setColumnStretch(c, 1);
}

void TFrm_AA_GoodsEdit1::BuildCustomPage(QWidget *panel)
{
    auto *layout = new QGridLayout(panel);
    PairGrid grid{layout};
    for (int i = 0; i < 18; ++i) {
        Edit_S[i] = MakeLineEdit(panel, QStringLiteral("Edit_S%1").arg(i + 1), 50);
        grid.Add(QStringLiteral("字符型%1：").arg(i + 1), Edit_S[i]);
    }
    for (int i = 0; i < 6; ++i) {
        // The formats go in pairs: Edit_F1 and Edit_F2 as quantities, 3 and 4 as prices, 5 and 6
        // as weights, the same three formats as on the basic page.
        Edit_F[i] = MakeNumberEdit(panel, QStringLiteral("Edit_F%1").arg(i + 1),
                                   FormatForDecimals(i < 2   ? 0
                                                     : i < 4 ? 1
                                                             : 6));
        grid.Add(QStringLiteral("数字型%1：").arg(i + 1), Edit_F[i]);
    }
    for (int i = 0; i < 3; ++i) {
        Edit_D[i] = MakeOptionalDateEdit(panel, QStringLiteral("Edit_D%1").arg(i + 1));
        grid.Add(QStringLiteral("日期型%1：").arg(i + 1), Edit_D[i]);
    }
    // The 27 fields fill rows 0 to 8, so grid.row is 9 and the stretch goes to the empty row 10,
    // which keeps the fields together at the top.
    layout->setRowStretch(grid.row + 1, 1);
    for (int c : {1, 3, 5})
        layout->setColumnStretch(c, 1);
}

// Makes three hidden panels that serve the boxes as drop-downs: the category tree for
// Box_Goodstype alone, one picker shared by the ten dictionary boxes, and one shared by the
// customer and both inspectors. Sharing works because each BindBox call names the table and key
// column for its box.
void TFrm_AA_GoodsEdit1::BuildPopups()
{
    // The category tree as the category box's drop-down.
    PL_TreeView = new QWidget(this);
    PL_TreeView->setObjectName(QStringLiteral("PL_TreeView"));
    PL_TreeView->resize(260, 320);
    PL_TreeView->hide();
    auto *treeLayout = new QVBoxLayout(PL_TreeView);
    TreeView1 = new QTreeWidget(PL_TreeView);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setToolTip(QStringLiteral("双击或回车选择类别......"));
    treeLayout->addWidget(TreeView1);
    auto *treeButtons = new QHBoxLayout;
    SpBtClear = new QToolButton(PL_TreeView);
    SpBtClear->setObjectName(QStringLiteral("SpBtClear"));
    SpBtClear->setText(QStringLiteral("清空数据"));
    SpBtClear->setToolTip(QStringLiteral("清空已选数据"));
    SpBtClose = new QToolButton(PL_TreeView);
    SpBtClose->setObjectName(QStringLiteral("SpBtClose"));
    SpBtClose->setText(QStringLiteral("退出"));
    treeButtons->addWidget(SpBtClear);
    treeButtons->addStretch();
    treeButtons->addWidget(SpBtClose);
    treeLayout->addLayout(treeButtons);
    Box_Goodstype->SetPopupControl(PL_TreeView);
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, &TFrm_AA_GoodsEdit1::TreeView1DblClick);
    OnEnterKey(TreeView1, [this] { TreeView1DblClick(); });
    connect(SpBtClear, &QToolButton::clicked, this, &TFrm_AA_GoodsEdit1::SpBtClearClick);
    connect(SpBtClose, &QToolButton::clicked, this, &TFrm_AA_GoodsEdit1::SpBtCloseClick);

    // The dictionary, customer and inspector pickers.
    PL_OneQuery = new QWidget(this);
    PL_OneQuery->setObjectName(QStringLiteral("PL_OneQuery"));
    PL_OneQuery->hide();
    Frm_AA_OneQuery1 = new TFrm_AA_OneQuery(PL_OneQuery);
    Frm_AA_OneQuery1->setObjectName(QStringLiteral("Frm_AA_OneQuery1"));
    const std::pair<TPopupEdit *, const char *> dictionaries[] = {
        {Box_Texture, "aa_texture"}, {Box_Parea, "aa_parea"},           {Box_Unit, "aa_unit"},
        {Box_Brand, "aa_brand"},     {Box_Color, "aa_color"},           {Box_Grade, "aa_grade"},
        {Box_Size, "aa_size"},       {Box_Ingredient, "aa_ingredient"}, {Box_Standard, "aa_standard"},
        {Box_Store, "aa_store"}};
    for (const auto &[box, table] : dictionaries) {
        // The key column comes from the table name: aa_texture loses its first three characters
        // and gains "id", giving textureid. A table whose key does not follow this pattern cannot
        // simply be added to the list.
        const QString name = QString::fromLatin1(table);
        Frm_AA_OneQuery1->BindBox(box, name, name.mid(3) + QStringLiteral("id"));
    }
    PL_TwoQuery = new QWidget(this);
    PL_TwoQuery->setObjectName(QStringLiteral("PL_TwoQuery"));
    PL_TwoQuery->hide();
    Frm_AA_TwoQuery1 = new TFrm_AA_TwoQuery(PL_TwoQuery);
    Frm_AA_TwoQuery1->setObjectName(QStringLiteral("Frm_AA_TwoQuery1"));
    Frm_AA_TwoQuery1->BindBox(Box_Company, QStringLiteral("aa_company"), QStringLiteral("companyid"),
                              QStringLiteral("companyid,tablecode,name,linkman,phone,adr"));
    // Both boxes pick from the same staff table, limited to the rows with zjy_flag=1.
    for (TPopupEdit *box : {Box_QC1, Box_QC2})
        Frm_AA_TwoQuery1->BindBox(box, QStringLiteral("aa_staff"), QStringLiteral("staffid"),
                                  QStringLiteral("staffid,tablecode,name,namecode,department_name"),
                                  QStringLiteral("zjy_flag=1"));
}

// Makes Enter move through the fields in entry order. chain() gives no handler to the last field
// of its list, so the ends are joined by hand: Edit4 leads to the basic page and the last date to
// the buttons. Memo1 stays without a handler, so Enter starts a new line in the remark.
void TFrm_AA_GoodsEdit1::ChainEnterKeys()
{
    const auto chain = [](const std::vector<QWidget *> &fields) {
        for (size_t i = 0; i + 1 < fields.size(); ++i) {
            QWidget *next = fields[i + 1];
            QWidget *field = fields[i];
            // The keys of a popup box arrive at its inner edit, so the handler goes there. As a
            // target the box itself is kept, for FocusAtEnd().
            if (auto *box = qobject_cast<TPopupEdit *>(field))
                field = box->Edit();
            OnEnterKey(field, [next] {
                if (auto *box = qobject_cast<TPopupEdit *>(next))
                    box->FocusAtEnd();
                else
                    next->setFocus();
            });
        }
    };
    chain({Edit1, Edit2, Edit3, Edit4});
    // A field on the hidden tab could not take the focus, so the basic page comes to the front
    // first.
    OnEnterKey(Edit4, [this] {
        PageControl1->setCurrentIndex(0);
        Edit5->setFocus();
    });
    chain({Edit5,    Box_Goodstype,  Box_Texture,  Box_Parea,   Box_Unit, Box_Brand, Box_Color,  Box_Grade,
           Box_Size, Box_Ingredient, Box_Standard, Box_Company, Edit6,    Edit13,    Date_Pdate, Edit14,
           Edit15,   Edit16,         Box_Store,    Edit8,       Edit9,    Edit10,    Edit11,     Edit12,
           Edit17,   Edit18,         Edit7,        Box_QC1,     Box_QC2,  Edit19,    Memo1});
    // The custom page in its order on screen: 18 texts, 6 numbers and 3 dates.
    std::vector<QWidget *> custom(Edit_S.begin(), Edit_S.end());
    custom.insert(custom.end(), Edit_F.begin(), Edit_F.end());
    custom.insert(custom.end(), Edit_D.begin(), Edit_D.end());
    chain(custom);
    OnEnterKey(Edit_D[2], [this] {
        // Chosen when Enter is pressed, not while the chain is built, because the rights are
        // applied only in showEvent. With neither save button enabled the focus goes to 取消退出.
        QPushButton *target = BitBtn1->isEnabled() ? BitBtn1 : BitBtn2->isEnabled() ? BitBtn2 : BitBtn3;
        target->setFocus();
    });
}

// Escape leaves without saving, as 取消退出 does.
void TFrm_AA_GoodsEdit1::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Copies the input into plain data on the UI thread, so that the save's worker touches no control.
// The category is read as the id in Tag, the other popup boxes by their shown names.
GoodsFields TFrm_AA_GoodsEdit1::ReadFields() const
{
    GoodsFields f;
    f.name = Edit1->text();
    f.namecode = Edit2->text();
    f.tablecode = Edit3->text();
    f.goodsmodal = Edit4->text();
    f.providerno = Edit5->text();
    f.goodstypeid = Box_Goodstype->Tag;
    const TPopupEdit *boxes[] = {Box_Texture, Box_Parea, Box_Unit,       Box_Brand,   Box_Color,
                                 Box_Grade,   Box_Size,  Box_Ingredient, Box_Standard};
    // The boxes must follow the order of dictionaryNames. Box_Store is not among them, as its name
    // has a field of its own.
    for (size_t i = 0; i < f.dictionaryNames.size(); ++i)
        f.dictionaryNames[i] = boxes[i]->Text();
    f.company_name = Box_Company->Text();
    f.pdays = Edit6->text();
    f.batchno = Edit13->text();
    f.pdate = OptionalDate(Date_Pdate);
    f.length = Edit14->Value();
    f.width = Edit15->Value();
    f.height = Edit16->Value();
    f.store_name = Box_Store->Text();
    f.maxstock = Edit8->Value();
    f.minstock = Edit9->Value();
    f.inprice = Edit10->Value();
    f.outprice = Edit11->Value();
    f.costprice = Edit12->Value();
    f.qty = Edit17->Value();
    f.weight = Edit18->Value();
    f.barcode = Edit7->text();
    f.qc1_name = Box_QC1->Text();
    f.qc2_name = Box_QC2->Text();
    f.printcnt = Edit19->Value();
    f.remark = Memo1->toPlainText();
    f.useflag = CheckBox1->isChecked();
    for (int i = 0; i < 18; ++i)
        f.suserdef[i] = Edit_S[i]->text();
    for (int i = 0; i < 6; ++i)
        f.fuserdef[i] = Edit_F[i]->Value();
    for (int i = 0; i < 3; ++i)
        f.duserdef[i] = OptionalDate(Edit_D[i]);
    return f;
}

// With loadFlag 1 the fields are filled from the current row of FDM_Edit1, so the record must be
// swapped in before the call. With any other value the form is reset to a new product from the
// presets.
void TFrm_AA_GoodsEdit1::LoadGoodsRecord(int loadFlag)
{
    TPopupEdit *dictionaryBoxes[] = {Box_Texture, Box_Parea, Box_Unit,       Box_Brand,    Box_Color,
                                     Box_Grade,   Box_Size,  Box_Ingredient, Box_Standard, Box_Store};
    if (loadFlag == 1) {
        // A column that the record lacks reads as empty text, and as 0 in number() below, so a
        // missing column does not stop the load.
        const auto text = [this](const char *column) {
            const int index = FDM_Edit1.FindField(QString::fromLatin1(column));
            return index < 0 ? QString() : FDM_Edit1.Fields(index).AsString();
        };
        const auto number = [this](const QString &column) {
            const int index = FDM_Edit1.FindField(column);
            return index < 0 ? 0.0 : db::ValueAsFloat(FDM_Edit1.Fields(index).Value());
        };
        const auto date = [&](QDateEdit *edit, const char *column) {
            // Only the date part counts: 2024-05-06 10:20:30 is cut to its first ten characters.
            // An empty column leaves the field as it is.
            const QString value = text(column);
            if (!value.isEmpty())
                SetOptionalDate(edit, QDate::fromString(value.left(10), QStringLiteral("yyyy-MM-dd")));
        };
        Edit1->setText(text("name"));
        Edit2->setText(text("namecode"));
        Edit3->setText(text("tablecode"));
        Edit4->setText(text("goodsmodal"));
        Edit5->setText(text("providerno"));
        // ReadFields takes this id for the save, so it must be set along with the name shown in
        // the box.
        Box_Goodstype->Tag = static_cast<int>(number(QStringLiteral("goodstypeid")));
        Box_Goodstype->SetText(text("by_goodstype"));
        // In step with dictionaryBoxes, with the default store last.
        const char *columns[] = {"texture_name",  "parea_name", "unit_name", "brand_name",
                                 "color_name",    "grade_name", "size_name", "ingredient_name",
                                 "standard_name", "store_name"};
        for (size_t i = 0; i < std::size(dictionaryBoxes); ++i)
            dictionaryBoxes[i]->SetText(text(columns[i]));
        Box_Company->SetText(text("company_name"));
        Edit6->setText(text("pdays"));
        Edit13->setText(text("batchno"));
        date(Date_Pdate, "pdate");
        const std::pair<TGoodsNumberEdit *, const char *> numbers[] = {
            {Edit14, "length"},  {Edit15, "width"},   {Edit16, "height"},   {Edit8, "maxstock"},
            {Edit9, "minstock"}, {Edit10, "inprice"}, {Edit11, "outprice"}, {Edit12, "costprice"},
            {Edit17, "qty"},     {Edit18, "weight"},  {Edit19, "printcnt"}};
        for (const auto &[edit, column] : numbers)
            edit->SetValue(number(QString::fromLatin1(column)));
        Edit7->setText(text("barcode"));
        Box_QC1->SetText(text("qc1_name"));
        Box_QC2->SetText(text("qc2_name"));
        Memo1->setPlainText(text("remark"));
        const int flag = FDM_Edit1.FindField(QStringLiteral("useflag"));
        // A missing useflag column leaves the box unticked.
        CheckBox1->setChecked(flag >= 0 && db::ValueAsBoolean(FDM_Edit1.Fields(flag).Value()));
        for (int i = 0; i < 18; ++i)
            Edit_S[i]->setText(text(QStringLiteral("suserdef%1").arg(i + 1).toLatin1().constData()));
        for (int i = 0; i < 6; ++i)
            Edit_F[i]->SetValue(number(QStringLiteral("fuserdef%1").arg(i + 1)));
        for (int i = 0; i < 3; ++i)
            date(Edit_D[i], QStringLiteral("duserdef%1").arg(i + 1).toLatin1().constData());
        LB_UpdateLog->setText(text("updateop") + QStringLiteral("最后更新于") + text("updatetime"));
        return;
    }
    // The preset name serves one product only: it is cleared after use, so after 保存新增 the next
    // product starts without a name. DefaultItemNames and the preset category are not cleared here
    // and apply again to the next one.
    Edit1->setText(PresetName);
    PresetName.clear();
    for (QLineEdit *edit : {Edit2, Edit3, Edit4, Edit5, Edit6, Edit13, Edit7})
        edit->clear();
    // DefaultItemNames needs an entry for each of the ten boxes, in the order of dictionaryBoxes.
    for (size_t i = 0; i < std::size(dictionaryBoxes); ++i) {
        dictionaryBoxes[i]->SetText(DefaultItemNames[i]);
        dictionaryBoxes[i]->Tag = 0;
    }
    for (TPopupEdit *box : {Box_Company, Box_QC1, Box_QC2}) {
        box->SetText(QString());
        box->Tag = 0;
    }
    Memo1->clear();
    SetOptionalDate(Date_Pdate, QDate());
    for (QDateEdit *edit : Edit_D)
        SetOptionalDate(edit, QDate());
    for (TGoodsNumberEdit *edit :
         {Edit14, Edit15, Edit16, Edit8, Edit9, Edit10, Edit11, Edit12, Edit17, Edit18})
        edit->SetValue(0);
    // A new product starts with one print copy, while the numbers above start at 0.
    Edit19->SetValue(1);
    CheckBox1->setChecked(false);
    for (QLineEdit *edit : Edit_S)
        edit->clear();
    for (TGoodsNumberEdit *edit : Edit_F)
        edit->SetValue(0);
    Box_Goodstype->Tag = PresetTypeId;
    Box_Goodstype->SetText(PresetTypeName);
    // A product not yet stored has no last update to report.
    LB_UpdateLog->hide();
}

// The work below the base call runs on the first show only; shown_ keeps a later show from loading
// the record over what has been typed. The buttons are enabled here and not in the constructor,
// because EditMode is not known there.
void TFrm_AA_GoodsEdit1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    // Centres the dialog on the parent's window: with that window's centre at 960, 540 and the
    // dialog's own centre at 458, 304, the corner goes to 502, 236.
    if (parentWidget() != nullptr)
        move(parentWidget()->window()->geometry().center() - rect().center());
    EnableSaveButtons();
    StartCategoryTreeFill(this, TreeView1, QStringLiteral("aa_goodstype"), QStringLiteral("goodstypeid"),
                          AID_Tree);
    GoodsId = 0;
    if (EditMode == 1 && TargetGridView != nullptr) {
        // Without a current cell the first row is taken. The id stays 0 when there is no grid or a
        // product is being added.
        const int row = TargetGridView->currentIndex().isValid() ? TargetGridView->currentIndex().row() : 0;
        GoodsId = TargetGridView->Value(row, QStringLiteral("goodsid")).toInt();
    }

    // The worker gets copies of the id and mode and a guarded pointer, because the dialog may be
    // gone before it ends. It reads into a table of its own, and FDM_Edit1 is touched only in
    // showRecord, which is given the dialog.
    QPointer<QWidget> self(this);
    const int goodsId = GoodsId;
    const int mode = EditMode;
    db::MemTable *edit = &FDM_Edit1;
    StartLoaderThread([self, goodsId, mode, edit] {
        EditDialogLoad load;
        load.dialog = self;
        load.mode = mode;
        db::MemTable loaded;
        load.readRecord = [&] {
            QueryToMemTable(loaded, GoodsJoinFrom, GoodsJoinFields, QStringLiteral("goodsid asc"),
                            QStringLiteral("goodsid"), QStringLiteral("goodsid=%1").arg(goodsId));
        };
        // The swap comes first, because LoadGoodsRecord reads the fields from FDM_Edit1.
        load.showRecord = [&](QWidget *dialog, int loadFlag) {
            edit->Swap(loaded);
            static_cast<TFrm_AA_GoodsEdit1 *>(dialog)->LoadGoodsRecord(loadFlag);
        };
        RunEditDialogLoad(load);
        // Queued after RunEditDialogLoad has returned, so RecordShown marks the end of the load.
        QueueSync(self,
                  [](QWidget *dialog) { emit static_cast<TFrm_AA_GoodsEdit1 *>(dialog)->RecordShown(); });
    });
    // The field captions follow the names the operator gave the product list's columns.
    StartCaptionLoad(this, AID_Label, GoodsGridName, {GridPanel1, GridPanel2, GridPanel3});
}

void TFrm_AA_GoodsEdit1::EnableSaveButtons()
{
    // Each button by the right of what it stores: 保存新增 always adds a product, 保存退出 adds a new one
    // and changes an edited one.
    BitBtn1->setEnabled(HasRight(QStringLiteral("0100803")));
    BitBtn2->setEnabled(HasRight(EditMode == 0 ? QStringLiteral("0100803") : QStringLiteral("0100804")));
}

// After the pick the focus moves to the box that follows the category in the Enter chain.
void TFrm_AA_GoodsEdit1::TreeView1DblClick()
{
    PickCategoryIntoBox(Box_Goodstype, TreeView1);
    Box_Texture->FocusAtEnd();
}

void TFrm_AA_GoodsEdit1::SpBtClearClick()
{
    ClearCategoryBox(Box_Goodstype);
}

void TFrm_AA_GoodsEdit1::SpBtCloseClick()
{
    Box_Goodstype->ClosePopup();
    Box_Goodstype->FocusAtEnd();
}

// Sees the focus leave Edit1 or Edit2 before the field itself does, and passes the event on
// through the base. Tab or a click into another field fills the initials; switching to another
// window with Alt+Tab does not.
bool TFrm_AA_GoodsEdit1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // Only a move to another field of the dialog leaves a field, not a window or popup taking over.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if ((watched == Edit1 || watched == Edit2) && reason != Qt::ActiveWindowFocusReason &&
            reason != Qt::PopupFocusReason)
            FillEmptyInitials(Edit1, Edit2);
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_AA_GoodsEdit1::BitBtn1Click()
{
    // Action 0 adds the product and keeps the dialog open for the next one.
    SaveAction = 0;
    SaveGoods();
}

void TFrm_AA_GoodsEdit1::BitBtn2Click()
{
    // EditMode 0 gives action 1, add and close; EditMode 1 gives action 2, change the product in
    // GoodsId and close.
    SaveAction = EditMode + 1;
    SaveGoods();
}

void TFrm_AA_GoodsEdit1::BitBtn3Click()
{
    reject();
}

// Runs in two halves: the checks, the reading and the limiting happen here on the UI thread, then
// a worker stores the copy and comes back to the UI thread for the steps that touch the dialog. An
// empty name ends the save before anything is read.
void TFrm_AA_GoodsEdit1::SaveGoods()
{
    if (RefuseEmptyField(this, findChild<QLabel *>(QStringLiteral("LB_Edit1")), Edit1))
        return;
    // A product number is required only when an existing product is changed; an added one may
    // leave it empty, as the field's placeholder says.
    if (SaveAction == 2 && RefuseEmptyField(this, findChild<QLabel *>(QStringLiteral("LB_Edit3")), Edit3))
        return;
    // A save from the keyboard (Alt+S) leaves no field, so the initials are filled here as leaving the
    // name would have filled them.
    FillEmptyInitials(Edit1, Edit2);
    GoodsFields fields = ReadFields();
    ClampGoodsNumbers(fields);
    // The limited values go back into their fields, so the dialog shows the numbers that are
    // passed to the save.
    const std::pair<TGoodsNumberEdit *, double> limited[] = {
        {Edit8, fields.maxstock},  {Edit9, fields.minstock},   {Edit10, fields.inprice},
        {Edit11, fields.outprice}, {Edit12, fields.costprice}, {Edit14, fields.length},
        {Edit15, fields.width},    {Edit16, fields.height},    {Edit17, fields.qty},
        {Edit18, fields.weight},   {Edit19, fields.printcnt}};
    for (const auto &[edit, value] : limited)
        edit->SetValue(value);

    QPointer<QWidget> self(this);
    // The worker uses the action and the id as they were at the click, whatever the dialog's
    // members hold later.
    const int saveAction = SaveAction;
    const int goodsId = GoodsId;
    db::MemTable *edit = &FDM_Edit1;
    StartLoaderThread([self, saveAction, goodsId, fields, edit] {
        // The dialog's table is read and written on the UI thread only: the save works on a copy.
        db::MemTable working;
        // The local table is captured by reference and saveBody reads it, so this step must have
        // ended before the worker goes on.
        QueueSync(self, [&](QWidget *) { working = *edit; });
        EditDialogSave save;
        save.dialog = self;
        // Actions 1 and 2 close the dialog; 0 leaves it open, and showRecord prepares it for the
        // next product.
        save.closeAfterSave = saveAction != 0;
        save.saveBody = [&] { return BuildGoodsSaveSql(saveAction, goodsId, fields, working); };
        // The working copy has to be in FDM_Edit1 first, because WriteSavedRowToGrid copies the
        // row from there.
        save.writeListRow = [&](QWidget *dialog) {
            auto *form = static_cast<TFrm_AA_GoodsEdit1 *>(dialog);
            edit->Swap(working);
            form->WriteSavedRowToGrid();
        };
        save.showRecord = [](QWidget *dialog, int loadFlag) {
            // The dialog now holds a new product, also when it was opened to edit one: a later
            // "保存退出" stores a further product instead of updating the one first edited.
            auto *form = static_cast<TFrm_AA_GoodsEdit1 *>(dialog);
            form->EditMode = 0;
            form->GoodsId = 0;
            form->EnableSaveButtons();
            form->LoadGoodsRecord(loadFlag);
        };
        // Delete() works on a current row, so an inactive or empty table is left alone.
        save.dropCurrentRow = [&] {
            QueueSync(self, [edit](QWidget *) {
                if (edit->Active() && !edit->IsEmpty())
                    edit->Delete();
            });
        };
        RunEditDialogSave(save);
        // SaveEnded follows the finished run. A save refused above for an empty field returns
        // before this and emits nothing.
        QueueSync(self, [](QWidget *dialog) { emit static_cast<TFrm_AA_GoodsEdit1 *>(dialog)->SaveEnded(); });
    });
}

// Brings the list up to date from the dialog's own row, without a new query. With no grid, no
// table behind it or no row to copy, it leaves everything as it is.
void TFrm_AA_GoodsEdit1::WriteSavedRowToGrid()
{
    if (TargetGridView == nullptr || TargetGridView->Table() == nullptr || !FDM_Edit1.Active() ||
        FDM_Edit1.IsEmpty())
        return;
    // The SaveAction > 1 passed below is true only for action 2, the change of an existing
    // product; actions 0 and 1 have added one.
    db::MemTable &target = *TargetGridView->Table();
    // A list that is not yet active takes over the record's columns with no rows, so that the
    // write below has a structure to go into.
    if (!target.Active())
        target.SetData(FDM_Edit1.Structure(), {});
    // The picture columns are the list's own.
    WriteRowInto(target, FDM_Edit1, QStringLiteral("goodsid"), SaveAction > 1,
                 {QStringLiteral("picfile"), QStringLiteral("by_filename")});
}
