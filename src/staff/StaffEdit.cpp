/*
 * Edits one staff member together with the member's rights. The constructor only builds the
 * widgets; the first showEvent reads FormMode and the caller's current row, then starts the loads
 * of record, rights and captions. ShowStaffRecord and ShowStaffRights take the results into
 * FDM_Edit1, FDM_Right and Rights, and the rights grid merely mirrors Rights. StartStaffSave
 * copies the widgets and rights, saves them through a loader thread and writes the stored row into
 * the caller's table. AfterSaveAction steers this: 2 updates the member, 0 and 1 insert a new one,
 * and 0 keeps the dialog open for the next.
 */
#include "staff/StaffEdit.h"

#include "common/RowWriteBack.h"

#include "base/Globals.h"
#include "base/Workers.h"
#include "common/EditDialogFrames.h"
#include "common/FormSteps.h"
#include "common/IndicatedLoad.h"
#include "common/RightCodes.h"
#include "dictionaries/FormParts.h"
#include "dictionaries/OneQuery.h"
#include "dictionaries/PopupEdit.h"
#include "platform/ui/GridView.h"
#include "records/RecordQuery.h"
#include "settings/CaptionLoad.h"
#include "settings/GridLayoutStore.h"
#include "uikit/MemoLimit.h"
#include "uikit/Messages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace
{

// The cast is unchecked. It holds because the load and save descriptions that hand the dialog back
// were given this class's own object as their dialog.
TFrm_AA_StaffEdit1 *Editor(QWidget *dialog)
{
    return static_cast<TFrm_AA_StaffEdit1 *>(dialog);
}

QLineEdit *MakeEdit(QWidget *parent, const char *name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    return edit;
}

// Captions are narrow literals with Chinese text, hence fromUtf8; fromLatin1, which does for the
// plain object names, would garble them. Word wrap lets a longer caption grow downwards instead of
// widening its column.
QLabel *MakeLabel(QWidget *parent, const char *caption)
{
    auto *label = new QLabel(QString::fromUtf8(caption), parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setWordWrap(true);
    return label;
}

// Asked for the rights page and for the administrator flag, so that both follow the same right.
bool MayEditRights()
{
    return HasRight(QStringLiteral("0101503"));
}

} // namespace

// Nothing is loaded here, because the caller sets FormMode, SourceGridView and the presets after
// construction; whatever depends on them waits for showEvent.
TFrm_AA_StaffEdit1::TFrm_AA_StaffEdit1(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TFrm_AA_StaffEdit1"));
    setWindowTitle(QStringLiteral("员工资料"));
    // Giving the complete set of flags leaves out the minimise and maximise buttons, which fits
    // the fixed size set next.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(918, 521);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *gridPanel1 = new QGridLayout;
    gridPanel1->setObjectName(QStringLiteral("GridPanel1"));
    Edit1 = MakeEdit(Panel2, "Edit1", 200);
    Edit2 = MakeEdit(Panel2, "Edit2", 200);
    Edit3 = MakeEdit(Panel2, "Edit3", 50);
    Edit3->setPlaceholderText(QStringLiteral("员工编号为空，保存新增时系统自动编号"));
    Edit4 = MakeEdit(Panel2, "Edit4", 100);
    Label11 = MakeLabel(Panel2, "员工姓名：");
    Label11->setObjectName(QStringLiteral("Label11"));
    Label1 = MakeLabel(Panel2, "员工编号：");
    Label1->setObjectName(QStringLiteral("Label1"));
    gridPanel1->addWidget(Label11, 0, 0);
    gridPanel1->addWidget(Edit1, 0, 1);
    gridPanel1->addWidget(MakeLabel(Panel2, "助记码："), 0, 2);
    gridPanel1->addWidget(Edit2, 0, 3);
    gridPanel1->addWidget(Label1, 1, 0);
    gridPanel1->addWidget(Edit3, 1, 1);
    gridPanel1->addWidget(MakeLabel(Panel2, "联系电话："), 1, 2);
    gridPanel1->addWidget(Edit4, 1, 3);

    PageControl1 = new QTabWidget(Panel2);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Both pages are created without a parent; addTab below makes the tab widget their owner.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("基本信息"));
    PageControl1->addTab(TabSheet2, QStringLiteral("权限设置"));

    auto *grid2 = new QGridLayout(TabSheet1);
    grid2->setObjectName(QStringLiteral("GridPanel2"));
    Edit_D1 = MakeOptionalDateEdit(TabSheet1, QStringLiteral("Edit_D1"));
    Box_Sex = new QComboBox(TabSheet1);
    Box_Sex->setObjectName(QStringLiteral("Box_Sex"));
    // Editable, so that a stored value outside the list can still be shown and is saved back
    // unchanged; the same holds for Box_EDU, whose list is filled in showEvent.
    Box_Sex->setEditable(true);
    Box_Sex->addItems({QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("未知")});
    Edit5 = MakeEdit(TabSheet1, "Edit5", 50);
    Box_EDU = new QComboBox(TabSheet1);
    Box_EDU->setObjectName(QStringLiteral("Box_EDU"));
    Box_EDU->setEditable(true);
    Edit6 = MakeEdit(TabSheet1, "Edit6", 50);
    Edit7 = MakeEdit(TabSheet1, "Edit7", 50);
    Edit8 = MakeEdit(TabSheet1, "Edit8", 50);
    Box_Department = new TPopupEdit(TabSheet1);
    Box_Department->setObjectName(QStringLiteral("Box_Department"));
    // A department is picked from the query panel bound to this box further down, not typed.
    Box_Department->Edit()->setReadOnly(true);
    Edit_D2 = MakeOptionalDateEdit(TabSheet1, QStringLiteral("Edit_D2"));
    Edit_D3 = MakeOptionalDateEdit(TabSheet1, QStringLiteral("Edit_D3"));
    Edit9 = MakeEdit(TabSheet1, "Edit9", 50);
    Edit10 = MakeEdit(TabSheet1, "Edit10", 50);
    Edit11 = MakeEdit(TabSheet1, "Edit11", 50);
    Edit12 = MakeEdit(TabSheet1, "Edit12", 50);
    Edit13 = MakeEdit(TabSheet1, "Edit13", 50);
    Edit14 = MakeEdit(TabSheet1, "Edit14", 50);
    Memo1 = new QPlainTextEdit(TabSheet1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Otherwise Tab would insert a tab character and the tab chain would end in the remark.
    Memo1->setTabChangesFocus(true);
    LimitMemoLength(Memo1, 255);
    CB_GLY = new QCheckBox(QStringLiteral("管理员标志"), TabSheet1);
    CB_GLY->setObjectName(QStringLiteral("CB_GLY"));
    CB_ZJY = new QCheckBox(QStringLiteral("质检员标志"), TabSheet1);
    CB_ZJY->setObjectName(QStringLiteral("CB_ZJY"));
    CB_LZ = new QCheckBox(QStringLiteral("离职标志"), TabSheet1);
    CB_LZ->setObjectName(QStringLiteral("CB_LZ"));
    LB_UpdateLog = new QLabel(TabSheet1);
    LB_UpdateLog->setObjectName(QStringLiteral("LB_UpdateLog"));
    // Each pair takes two grid columns, label then field, and a wider field also covers the
    // columns of the pairs after it. pair(3, 1, ..., 2) puts the label in column 2 and the field
    // in column 3 across 2 * 2 - 1 = 3 columns, up to column 5.
    const auto pair = [&](int row, int pairIndex, const char *caption, QWidget *field, int span = 1) {
        grid2->addWidget(MakeLabel(TabSheet1, caption), row, pairIndex * 2);
        grid2->addWidget(field, row, pairIndex * 2 + 1, 1, span * 2 - 1);
    };
    pair(0, 0, "出生日期：", Edit_D1);
    pair(0, 1, "性别：", Box_Sex);
    pair(0, 2, "籍贯：", Edit5);
    pair(1, 0, "学历：", Box_EDU);
    pair(1, 1, "专业：", Edit6);
    pair(1, 2, "毕业院校：", Edit7);
    pair(2, 0, "职务：", Edit8);
    pair(2, 1, "部门：", Box_Department);
    pair(2, 2, "入职日期：", Edit_D2);
    pair(3, 0, "离职日期：", Edit_D3);
    pair(3, 1, "身份证号：", Edit9, 2);
    pair(4, 0, "邮编：", Edit10);
    pair(4, 1, "地址：", Edit11, 2);
    pair(5, 0, "微信：", Edit12);
    pair(5, 1, "邮箱：", Edit13);
    pair(5, 2, "QQ：", Edit14);
    grid2->addWidget(MakeLabel(TabSheet1, "备注："), 6, 0);
    // The remark covers rows 6 to 8 and columns 1 to 5, so the tick boxes start in row 9.
    grid2->addWidget(Memo1, 6, 1, 3, 5);
    grid2->addWidget(CB_GLY, 9, 1);
    grid2->addWidget(CB_ZJY, 9, 3);
    grid2->addWidget(CB_LZ, 9, 5);
    grid2->addWidget(LB_UpdateLog, 10, 4, 1, 2);
    // Row 11 holds no widget and takes the spare height, which keeps the rows above together at
    // the top.
    grid2->setRowStretch(11, 1);
    for (int column : {1, 3, 5})
        grid2->setColumnStretch(column, 1);

    // Row 0 and the columns 序 and 模块名称 are the grid's fixed cells: module r is row r, operation c
    // column c.
    StringGrid1 = new QTableWidget(RightModuleCount + 1, LastRightOperation + 1, TabSheet2);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setToolTip(QStringLiteral("单击右键批量处理"));
    // Marks change through Rights alone; text typed into a cell would not reach the save.
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setDefaultSectionSize(20);
    StringGrid1->setColumnWidth(0, 25);
    StringGrid1->setColumnWidth(1, 150);
    // A selected cell keeps its red mark on the window colour: the marks are what the operator reads.
    QPalette rightsPalette = StringGrid1->palette();
    rightsPalette.setColor(QPalette::Highlight, rightsPalette.color(QPalette::Base));
    rightsPalette.setColor(QPalette::HighlightedText, Qt::red);
    StringGrid1->setPalette(rightsPalette);
    // Fixed cells are enabled but not selectable, and are painted in the button colour to look
    // like headers. The palette is captured by reference, so this helper must not be kept beyond
    // the constructor.
    const auto fixedCell = [this, &rightsPalette](int row, int column, const QString &text) {
        auto *cell = new QTableWidgetItem(text);
        cell->setFlags(Qt::ItemIsEnabled);
        cell->setBackground(rightsPalette.button());
        cell->setTextAlignment(column == 1 && row > 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        StringGrid1->setItem(row, column, cell);
    };
    fixedCell(0, 0, QStringLiteral("序"));
    fixedCell(0, 1, QStringLiteral("模块名称"));
    for (int operation = FirstRightOperation; operation <= LastRightOperation; ++operation) {
        fixedCell(0, operation, RightOperationName(operation));
        StringGrid1->setColumnWidth(operation, 85);
    }
    QFont markFont = StringGrid1->font();
    markFont.setBold(true);
    for (int module = 1; module <= RightModuleCount; ++module) {
        fixedCell(module, 0, QString::number(module));
        // Modules count from 1 and the name list from 0, so module 1 takes entry 0.
        fixedCell(module, 1, RightModuleNames()[module - 1]);
        for (int operation = FirstRightOperation; operation <= LastRightOperation; ++operation) {
            // Each operation cell needs its item now: item() returns null for a cell without one,
            // and ShowRightCell then shows nothing.
            auto *cell = new QTableWidgetItem;
            cell->setTextAlignment(Qt::AlignCenter);
            cell->setForeground(Qt::red);
            cell->setFont(markFont);
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            StringGrid1->setItem(module, operation, cell);
        }
    }
    auto *rightsLayout = new QVBoxLayout(TabSheet2);
    rightsLayout->addWidget(StringGrid1);
    PopupMenu2 = MakeViewMenu(this, StringGrid1);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N4 = AddMenuCommand(PopupMenu2, "N4", "添加所有权限");
    N5 = AddMenuCommand(PopupMenu2, "N5", "清除所有权限");
    PopupMenu2->addSeparator();
    N7 = AddMenuCommand(PopupMenu2, "N7", "添加本行所有权限");
    N8 = AddMenuCommand(PopupMenu2, "N8", "清除本行所有权限");
    PopupMenu2->addSeparator();
    N10 = AddMenuCommand(PopupMenu2, "N10", "添加本列所有权限");
    N11 = AddMenuCommand(PopupMenu2, "N11", "清除本列所有权限");
    // Wraps a bulk command: the change works on Rights and the whole grid is then redrawn from it,
    // since a row or column command can alter many cells at once.
    const auto bulk = [this](QAction *action, auto change) {
        connect(action, &QAction::triggered, this, [this, change] {
            // The current cell, not a selected range; before any cell is chosen there is none.
            const QModelIndex current = StringGrid1->currentIndex();
            // 0 stands for "no cell". It lies outside the matrix, so the row and column commands
            // then change nothing, while the commands for all rights do not use the position.
            change(current.isValid() ? current.row() : 0, current.isValid() ? current.column() : 0);
            FillRightsGrid();
        });
    };
    bulk(N4, [this](int, int) { Rights.SetAll(true); });
    bulk(N5, [this](int, int) { Rights.SetAll(false); });
    bulk(N7, [this](int module, int) { Rights.SetRow(module, true); });
    bulk(N8, [this](int module, int) { Rights.SetRow(module, false); });
    bulk(N10, [this](int, int operation) { Rights.SetColumn(operation, true); });
    bulk(N11, [this](int, int operation) { Rights.SetColumn(operation, false); });
    // Mouse presses in a table arrive at its viewport, so a filter on the table itself would not
    // see them.
    StringGrid1->viewport()->installEventFilter(this);

    auto *panel2Layout = new QVBoxLayout(Panel2);
    panel2Layout->addLayout(gridPanel1);
    panel2Layout->addWidget(PageControl1, 1);

    auto *panel1 = new QFrame(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFixedWidth(130);
    CB_DL = new QCheckBox(QStringLiteral("登录标志"), panel1);
    CB_DL->setObjectName(QStringLiteral("CB_DL"));
    // The query panel is a child of the dialog and belongs to no layout, so it can lie over the
    // other widgets; that is why it gets an explicit size and starts hidden.
    PL_OneQuery = new QWidget(this);
    PL_OneQuery->setObjectName(QStringLiteral("PL_OneQuery"));
    PL_OneQuery->resize(400, 300);
    PL_OneQuery->hide();
    Frm_AA_OneQuery1 = new TFrm_AA_OneQuery(PL_OneQuery);
    Frm_AA_OneQuery1->setObjectName(QStringLiteral("Frm_AA_OneQuery1"));
    Frm_AA_OneQuery1->BindBox(Box_Department, QStringLiteral("aa_department"),
                              QStringLiteral("departmentid"));
    BitBtn1 = MakeDialogButton(panel1, "BitBtn1", "保存新增(&S)");
    BitBtn2 = MakeDialogButton(panel1, "BitBtn2", "保存退出(&A)");
    BitBtn3 = MakeDialogButton(panel1, "BitBtn3", "取消退出(&C)");
    // Shown while the rights and the label captions load.
    AID_Right = new QLabel(QStringLiteral("正在加载权限..."), panel1);
    AID_Right->setObjectName(QStringLiteral("AID_Right"));
    AID_Right->hide();
    AID_Label = new QLabel(QStringLiteral("正在加载标题..."), panel1);
    AID_Label->setObjectName(QStringLiteral("AID_Label"));
    AID_Label->hide();
    auto *panel1Layout = new QVBoxLayout(panel1);
    panel1Layout->addWidget(CB_DL);
    panel1Layout->addWidget(AID_Right);
    panel1Layout->addWidget(AID_Label);
    panel1Layout->addStretch();
    for (QPushButton *button : {BitBtn1, BitBtn2, BitBtn3})
        panel1Layout->addWidget(button);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(Panel2, 1);
    layout->addWidget(panel1);

    // Enter moves on through the fields, in the order they are laid out; the remark takes Enter as a
    // line break.
    enterOrder_ = {Edit1,   Edit2,   Edit3, Edit4,  Edit_D1, Box_Sex,
                   Edit5,   Box_EDU, Edit6, Edit7,  Edit8,   Box_Department->Edit(),
                   Edit_D2, Edit_D3, Edit9, Edit10, Edit11,  Edit12,
                   Edit13,  Edit14,  Memo1};
    // Tab takes the same way on to the login flag and the buttons and back to the name. The department box
    // goes into the chain whole: its field alone would close the chain into a loop without the buttons.
    QList<QWidget *> tabOrder = enterOrder_;
    tabOrder.replace(tabOrder.indexOf(Box_Department->Edit()), Box_Department);
    // Ending with Edit1 again closes the ring: the loop links neighbours, so its last call joins
    // BitBtn3 to the name.
    tabOrder << CB_DL << BitBtn1 << BitBtn2 << BitBtn3 << Edit1;
    for (qsizetype i = 0; i + 1 < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i], tabOrder[i + 1]);
    for (QWidget *field : enterOrder_)
        if (field != Memo1)
            field->installEventFilter(this);

    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // 0 inserts a new member whatever FormMode is, even when the dialog was opened on an
        // existing one.
        AfterSaveAction = 0;
        StartStaffSave();
    });
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        // Worked out at the click, not when connecting, because FormMode falls back to 0 after a
        // save-and-new. FormMode 1 gives 2, an update; FormMode 0 gives 1, an insert that closes
        // the dialog.
        AfterSaveAction = FormMode + 1;
        StartStaffSave();
    });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrm_AA_StaffEdit1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A second show event must not reload the record over what has been typed.
    if (shown_)
        return;
    shown_ = true;
    BitBtn1->setEnabled(HasRight(QStringLiteral("0100303")));
    BitBtn2->setEnabled(HasRight(QStringLiteral("0100304")));
    // The rights and the administrator flag go together: the holders of 0101503 change both.
    const bool rightsEditor = MayEditRights();
    // Hiding the page does not stop the rights from loading below, so for an operator without this
    // right the matrix still mirrors the stored rights and reports no change.
    PageControl1->setTabVisible(1, rightsEditor);
    CB_GLY->setEnabled(rightsEditor);
    Box_EDU->clear();
    Box_EDU->addItems({QStringLiteral("小学"), QStringLiteral("中学"), QStringLiteral("高中"),
                       QStringLiteral("技校"), QStringLiteral("中专"), QStringLiteral("大专"),
                       QStringLiteral("本科"), QStringLiteral("硕士"), QStringLiteral("博士"),
                       QStringLiteral("其它")});
    EditStaffId = 0;
    if (FormMode != 0 && SourceGridView != nullptr && SourceGridView->RowCount() > 0) {
        // currentIndex() has row -1 when no row is current; the first row is taken then.
        const int row = std::max(SourceGridView->currentIndex().row(), 0);
        // Has to be settled before the loads start, because the record and the rights query each
        // copy this id.
        EditStaffId = SourceGridView->Value(row, QStringLiteral("staffid")).toInt();
    }

    // The record (under the busy state), the rights grid and the label captions load side by side.
    auto row = std::make_shared<db::MemTable>();
    EditDialogLoad load;
    load.dialog = this;
    load.mode = FormMode;
    load.readRecord = [row, id = EditStaffId] {
        QueryToMemTable(*row, QStringLiteral("aa_staff"), QStringLiteral("*"), QStringLiteral("staffid asc"),
                        QStringLiteral("staffid"), QStringLiteral("staffid=") + QString::number(id));
    };
    load.showRecord = [row](QWidget *dialog, int mode) {
        TFrm_AA_StaffEdit1 *editor = Editor(dialog);
        // The swap comes before ShowStaffRecord, which reads its values from FDM_Edit1.
        editor->FDM_Edit1.Swap(*row);
        editor->ShowStaffRecord(mode);
        emit editor->StaffLoaded();
    };
    StartLoaderThread([load] { RunEditDialogLoad(load); });
    StartRightsLoad();
    StartCaptionLoad(this, AID_Label, StaffGridName, {Panel2});
}

void TFrm_AA_StaffEdit1::StartRightsLoad()
{
    // The id is copied, so the query does not read the dialog's field, and the QPointer turns null
    // if the dialog is destroyed while the query runs.
    StartIndicatedLoad(this, AID_Right, [dialog = QPointer<TFrm_AA_StaffEdit1>(this), id = EditStaffId] {
        db::MemTable rights;
        QueryToMemTable(rights, QStringLiteral("xt_authoritydetail"), QStringLiteral("*"),
                        QStringLiteral("tablecode asc"), QString(),
                        QStringLiteral("staffid=") + QString::number(id));
        // The table is captured by reference, which relies on QueueSync having run the lambda
        // before it returns.
        QueueSync(dialog, [&rights](TFrm_AA_StaffEdit1 *editor) { editor->ShowStaffRights(rights); });
    });
}

void TFrm_AA_StaffEdit1::ShowStaffRights(db::MemTable &rights)
{
    // The rows themselves are kept, not just their codes, because the save works on a copy of this
    // table.
    FDM_Right.Swap(rights);
    QStringList codes;
    if (FDM_Right.Active())
        for (int i = 0; i < FDM_Right.RecordCount(); ++i)
            codes << db::ValueAsString(FDM_Right.Value(i, FDM_Right.FindField(u"tablecode")));
    // LoadSaved only adds cells, so the matrix is cleared first. An inactive table yields no codes
    // and leaves the grid blank.
    Rights.Reset();
    Rights.LoadSaved(codes);
    FillRightsGrid();
}

// Fills the fields for a new member (mode 0) or from FDM_Edit1. It leaves Rights alone, so after a
// save-and-new the marks of the last member stay for the next one. A field added to the dialog has
// to be handled in both branches here and in Entries().
void TFrm_AA_StaffEdit1::ShowStaffRecord(int mode)
{
    if (mode == 0) {
        EditStaffId = 0;
        for (QLineEdit *edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11,
                                Edit12, Edit13, Edit14})
            edit->clear();
        Edit1->setText(PresetName);
        // The preset name serves one new member; the preset department is kept and offered again
        // to each following one.
        PresetName.clear();
        for (QDateEdit *edit : {Edit_D1, Edit_D2, Edit_D3})
            SetOptionalDate(edit, QDate());
        Box_Sex->setCurrentText(QString());
        Box_EDU->setCurrentText(QString());
        Box_Department->SetText(PresetDepartmentName);
        Box_Department->Tag = 0;
        Memo1->clear();
        for (QCheckBox *box : {CB_GLY, CB_ZJY, CB_LZ})
            box->setChecked(false);
        // A new member may log in unless this is unticked; the other flags start cleared.
        CB_DL->setChecked(true);
        LB_UpdateLog->hide();
        return;
    }
    // A member deleted since the list was loaded has no row: empty fields and unticked boxes, and a
    // save of them fails because there is nothing left to change.
    const bool stored = FDM_Edit1.Active() && !FDM_Edit1.IsEmpty();
    const StaffEntries entries = StaffEntriesOf(FDM_Edit1);
    // A date box takes a stored date only; without one it keeps what it shows.
    const auto showDate = [](QDateEdit *edit, const QDate &date) {
        if (date.isValid())
            SetOptionalDate(edit, date);
    };
    Edit1->setText(entries.name);
    Edit2->setText(entries.namecode);
    Edit3->setText(entries.tablecode);
    Edit4->setText(entries.phone);
    showDate(Edit_D1, entries.birthday);
    Box_Sex->setCurrentText(entries.sex);
    Edit5->setText(entries.place);
    Box_EDU->setCurrentText(entries.education);
    Edit6->setText(entries.professional);
    Edit7->setText(entries.school);
    Edit8->setText(entries.job);
    Box_Department->SetText(entries.departmentName);
    showDate(Edit_D2, entries.entrydate);
    showDate(Edit_D3, entries.leavedate);
    Edit9->setText(entries.idcard);
    Edit10->setText(entries.zip);
    Edit11->setText(entries.adr);
    Edit12->setText(entries.wxcode);
    Edit13->setText(entries.email);
    Edit14->setText(entries.qq);
    Memo1->setPlainText(entries.remark);
    CB_LZ->setChecked(entries.left);
    CB_DL->setChecked(entries.mayLogIn);
    CB_ZJY->setChecked(entries.inspector);
    CB_GLY->setChecked(entries.administrator);
    // updatetime and updateop are not part of the entries and are read from the row directly, so
    // they need the check that a row exists.
    const QDateTime stamp = stored ? FDM_Edit1.FieldByName(u"updatetime").AsDateTime() : QDateTime();
    const QString updated =
        stamp.isValid() ? stamp.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
    const QString updatedBy = stored ? FDM_Edit1.FieldByName(u"updateop").AsString() : QString();
    LB_UpdateLog->setText(updatedBy + QStringLiteral("最后更新于") + updated);
    LB_UpdateLog->show();
}

// The counterpart of ShowStaffRecord: gathers the widgets' values into a plain copy, so that the
// save does not have to touch widgets. The combo boxes give their current text, which may be typed
// rather than picked.
StaffEntries TFrm_AA_StaffEdit1::Entries() const
{
    StaffEntries entries;
    entries.name = Edit1->text();
    entries.namecode = Edit2->text();
    entries.tablecode = Edit3->text();
    entries.phone = Edit4->text();
    entries.birthday = OptionalDate(Edit_D1);
    entries.sex = Box_Sex->currentText();
    entries.place = Edit5->text();
    entries.education = Box_EDU->currentText();
    entries.professional = Edit6->text();
    entries.school = Edit7->text();
    entries.job = Edit8->text();
    entries.departmentName = Box_Department->Text();
    entries.entrydate = OptionalDate(Edit_D2);
    entries.leavedate = OptionalDate(Edit_D3);
    entries.idcard = Edit9->text();
    entries.zip = Edit10->text();
    entries.adr = Edit11->text();
    entries.wxcode = Edit12->text();
    entries.email = Edit13->text();
    entries.qq = Edit14->text();
    entries.remark = Memo1->toPlainText();
    entries.left = CB_LZ->isChecked();
    entries.mayLogIn = CB_DL->isChecked();
    entries.inspector = CB_ZJY->isChecked();
    entries.administrator = CB_GLY->isChecked();
    return entries;
}

void TFrm_AA_StaffEdit1::FillRightsGrid()
{
    for (int module = 1; module <= RightModuleCount; ++module)
        for (int operation = FirstRightOperation; operation <= LastRightOperation; ++operation)
            ShowRightCell(module, operation);
}

void TFrm_AA_StaffEdit1::ShowRightCell(int module, int operation)
{
    // Shows what Rights says and holds no state of its own, so call it after the matrix has
    // changed, not before.
    if (QTableWidgetItem *cell = StringGrid1->item(module, operation))
        cell->setText(Rights.Granted(module, operation) ? QString::fromUtf8(RightMarkText) : QString());
}

void TFrm_AA_StaffEdit1::ToggleRight(int module, int operation)
{
    Rights.Toggle(module, operation);
    ShowRightCell(module, operation);
}

// Checks the required fields, copies all the save needs and hands it over. The widgets are read
// before the thread starts; the callbacks then work on these copies, and the dialog's own fields
// are changed in writeListRow and showRecord.
void TFrm_AA_StaffEdit1::StartStaffSave()
{
    if (RefuseEmptyField(this, Label11, Edit1))
        return;
    // An edit keeps its number; only a new member is numbered.
    if (AfterSaveAction == 2 && RefuseEmptyField(this, Label1, Edit3))
        return;
    // Runs before Entries() so that a mnemonic filled in here is saved too. The focus handler
    // alone is not enough: a button triggered by its shortcut can leave the focus in the name
    // field.
    FillEmptyInitials(Edit1, Edit2);
    const StaffEntries entries = Entries();
    // The stored values to compare with exist for an update only; an insert starts from empty
    // entries and staff id 0.
    const StaffEntries before =
        FormMode != 0 && AfterSaveAction == 2 ? StaffEntriesOf(FDM_Edit1) : StaffEntries();
    const int staffId = AfterSaveAction == 2 ? EditStaffId : 0;
    // Copies of the rights rows and the matrix, so marks clicked while the save runs do not alter
    // what is being written.
    auto rights = std::make_shared<db::MemTable>(FDM_Right);
    auto matrix = std::make_shared<RightsMatrix>(Rights);
    // The callbacks are copied along with the save description; shared pointers let saveBody's
    // results reach writeListRow in whichever copy runs.
    auto saved = std::make_shared<db::MemTable>();
    auto savedId = std::make_shared<int>(0);

    EditDialogSave save;
    save.dialog = this;
    save.closeAfterSave = AfterSaveAction != 0;
    save.saveBody = [=] {
        // A message stops here, so savedId and the row stay unset after a refused save; the empty
        // text at the end stands for success.
        const StaffSaveResult result = SaveStaff(staffId, before, entries, *rights, *matrix);
        if (!result.message.isEmpty())
            return result.message;
        *savedId = result.staffId;
        // The row is read again so that the list shows what the database holds, including values
        // the form did not supply.
        QueryToMemTable(*saved, QStringLiteral("aa_staff"), QStringLiteral("*"),
                        QStringLiteral("staffid asc"), QStringLiteral("staffid"),
                        QStringLiteral("staffid=") + QString::number(result.staffId));
        return QString();
    };
    save.writeListRow = [saved, savedId](QWidget *dialog) {
        TFrm_AA_StaffEdit1 *editor = Editor(dialog);
        editor->EditStaffId = *savedId;
        editor->WriteStaffToSource(*saved);
        // The grid now shows what is stored; the next new member of "保存新增" gets the same rights.
        editor->Rights.MarkSaved();
        if (editor->AfterSaveAction == 0) {
            // From here on the dialog stands for a new member: the next "保存退出" yields
            // AfterSaveAction 1 and inserts, where a FormMode left at 1 would yield 2 and update
            // the member just saved.
            editor->FormMode = 0;
            editor->FDM_Edit1.Close();
            editor->Rights.ForgetSaved();
            // The rows belong to the member just saved. RightsMatrix::ApplyTo appends nothing for
            // a code it can still find, so rows left here would keep the next member from getting
            // those rights.
            if (editor->FDM_Right.Active())
                editor->FDM_Right.EmptyDataSet();
        }
    };
    save.showRecord = [](QWidget *dialog, int mode) {
        Editor(dialog)->ShowStaffRecord(mode);
        Editor(dialog)->Edit1->setFocus();
    };
    StartLoaderThread([save] { RunEditDialogSave(save); });
}

void TFrm_AA_StaffEdit1::WriteStaffToSource(const db::MemTable &saved)
{
    // Without a calling view, or with a view that has no table, the save stands and no list row is
    // written. The last argument is true for an update and false for an insert.
    if (db::MemTable *target = SourceGridView != nullptr ? SourceGridView->Table() : nullptr)
        WriteRowInto(*target, saved, QStringLiteral("staffid"), AfterSaveAction == 2);
}

bool TFrm_AA_StaffEdit1::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving either field triggers the fill, so a mnemonic that was emptied is offered again.
    if ((watched == Edit1 || watched == Edit2) && event->type() == QEvent::FocusOut)
        FillEmptyInitials(Edit1, Edit2);
    if (watched == Edit9 && event->type() == QEvent::FocusOut) {
        // A birth date read from the identity number replaces the one shown, even one entered by
        // hand, each time the field loses the focus; a number that yields no valid date leaves it
        // alone.
        if (const QDate birthday = BirthDateFromIdCard(Edit9->text()); birthday.isValid())
            SetOptionalDate(Edit_D1, birthday);
    }
    // Each left press on an operation cell toggles it; a right press only opens the menu.
    if (watched == StringGrid1->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        // The position is relative to the viewport, as indexAt expects. The press is not
        // swallowed, so the table still moves its current cell, which the row and column commands
        // of the menu use.
        const QModelIndex cell = StringGrid1->indexAt(press->position().toPoint());
        if (press->button() == Qt::LeftButton && cell.isValid())
            ToggleRight(cell.row(), cell.column());
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Gives -1 for the grid's viewport, which also has this filter but no place in the Enter
        // order.
        const qsizetype at = enterOrder_.indexOf(static_cast<QWidget *>(watched));
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && at >= 0 && at + 1 < enterOrder_.size()) {
            // The page of the personal fields comes forward before its first field.
            if (watched == Edit4)
                PageControl1->setCurrentWidget(TabSheet1);
            enterOrder_[at + 1]->setFocus();
            // The key is consumed here; passed on, Enter would reach the dialog and could press
            // its default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
