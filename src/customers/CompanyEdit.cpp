/*
 * Builds the customer dialog, loads a customer into it and saves what was typed. The opener sets
 * the mode, the list view and any presets before the dialog is shown, because the first show reads
 * them and starts the loads. Records are read and written on workers through the callbacks of
 * EditDialogLoad and EditDialogSave, which carry copies or shared tables so that the database
 * steps do not touch the widgets. iEditFlag holds the mode (0 for a new customer), iSaveFlag the
 * button pressed, and FDM_Edit1 the record last loaded or saved.
 */
#include "customers/CompanyEdit.h"

#include "common/RowWriteBack.h"

#include "base/Globals.h"
#include "base/Workers.h"
#include "common/CategoryTree.h"
#include "common/EditDialogFrames.h"
#include "common/FormSteps.h"
#include "common/RightCodes.h"
#include "customers/CustomerSave.h"
#include "dictionaries/CategoryBox.h"
#include "dictionaries/FormParts.h"
#include "dictionaries/LookupEditors.h"
#include "dictionaries/PopupEdit.h"
#include "platform/ui/GridView.h"
#include "records/RecordQuery.h"
#include "settings/CaptionLoad.h"
#include "settings/GridLayoutStore.h"
#include "uikit/EnterKey.h"
#include "uikit/MemoLimit.h"
#include "uikit/Messages.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace
{

// The cast is unchecked, so it may be given nothing but this dialog; the load and save callbacks
// get it back as a plain QWidget.
TFrm_AA_CompanyEdit1 *Editor(QWidget *dialog)
{
    return static_cast<TFrm_AA_CompanyEdit1 *>(dialog);
}

QLabel *FieldLabel(QWidget *parent, const char *name, const char *caption)
{
    auto *label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// QLineEdit applies the maximum length to text set by code as well as to typing, so a longer
// preset is cut.
QLineEdit *FieldEdit(QWidget *parent, const char *name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    return edit;
}

// A range of 0 to 0 makes the bar run without a percentage. It starts hidden and is handed to the
// load it stands for.
QWidget *ActivityIndicator(QWidget *parent, const char *name)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(90, 8);
    bar->hide();
    return bar;
}

// Only a to z become capitals; every other character stays as it is.
QString LatinUpper(const QString &text)
{
    // For example "abä1" becomes "ABä1"; QString::toUpper would change the "ä" too.
    QString upper = text;
    for (QChar &c : upper)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return upper;
}

} // namespace

// Creates the widgets and wires them up, but reads no data: the mode and presets are not set yet
// at this point. Qt parents own the widgets, so the dialog deletes them with itself.
TFrm_AA_CompanyEdit1::TFrm_AA_CompanyEdit1(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TFrm_AA_CompanyEdit1"));
    setWindowTitle(QStringLiteral("客户资料"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    setFixedSize(918, 521);

    // Buttons on the left.
    auto *GridPanel5 = new QWidget(this);
    GridPanel5->setObjectName(QStringLiteral("GridPanel5"));
    BitBtn1 = MakeDialogButton(GridPanel5, "BitBtn1", "保存新增(&S)");
    BitBtn2 = MakeDialogButton(GridPanel5, "BitBtn2", "保存退出(&A)");
    BitBtn3 = MakeDialogButton(GridPanel5, "BitBtn3", "取消退出(&C)");
    // AID_Label belongs to the caption load and AID_Tree to the filling of the category tree.
    AID_Label = ActivityIndicator(GridPanel5, "AID_Label");
    AID_Tree = ActivityIndicator(GridPanel5, "AID_Tree");
    auto *buttons = new QVBoxLayout(GridPanel5);
    for (QWidget *widget : {static_cast<QWidget *>(BitBtn1), static_cast<QWidget *>(BitBtn2),
                            static_cast<QWidget *>(BitBtn3), AID_Label, AID_Tree})
        buttons->addWidget(widget);
    buttons->addStretch();

    // Name, mnemonic, number and phone.
    GridPanel1 = new QWidget(this);
    GridPanel1->setObjectName(QStringLiteral("GridPanel1"));
    Label11 = FieldLabel(GridPanel1, "Label11", "客户名称：");
    Edit1 = FieldEdit(GridPanel1, "Edit1", 200);
    Label14 = FieldLabel(GridPanel1, "Label14", "助记码：");
    Edit2 = FieldEdit(GridPanel1, "Edit2", 200);
    Label1 = FieldLabel(GridPanel1, "Label1", "客户编号：");
    Edit3 = FieldEdit(GridPanel1, "Edit3", 50);
    Edit3->setPlaceholderText(QStringLiteral("客户编号为空，保存新增时系统自动编号"));
    Label2 = FieldLabel(GridPanel1, "Label2", "联系电话：");
    Edit4 = FieldEdit(GridPanel1, "Edit4", 100);
    auto *top = new QGridLayout(GridPanel1);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(3, 1);
    top->addWidget(Label11, 0, 0);
    top->addWidget(Edit1, 0, 1);
    top->addWidget(Label14, 0, 2);
    top->addWidget(Edit2, 0, 3);
    top->addWidget(Label1, 1, 0);
    top->addWidget(Edit3, 1, 1);
    top->addWidget(Label2, 1, 2);
    top->addWidget(Edit4, 1, 3);

    // The other fields on the page "基本信息".
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Needs no parent here, since addTab below hands the page to the tab widget.
    auto *TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    GridPanel2 = new QWidget(TabSheet1);
    GridPanel2->setObjectName(QStringLiteral("GridPanel2"));
    auto *sheet = new QVBoxLayout(TabSheet1);
    sheet->setContentsMargins(0, 0, 0, 0);
    sheet->addWidget(GridPanel2);
    PageControl1->addTab(TabSheet1, QStringLiteral("基本信息"));
    Label3 = FieldLabel(GridPanel2, "Label3", "类别：");
    Box_Goodstype = new TPopupEdit(GridPanel2);
    Box_Goodstype->setObjectName(QStringLiteral("Box_Goodstype"));
    // The category is picked from the tree, not typed, because the save uses the id in Tag and
    // free text would not change that id.
    Box_Goodstype->Edit()->setReadOnly(true);
    Edit5 = FieldEdit(GridPanel2, "Edit5", 50);
    Edit6 = FieldEdit(GridPanel2, "Edit6", 50);
    Edit7 = FieldEdit(GridPanel2, "Edit7", 10);
    Edit8 = FieldEdit(GridPanel2, "Edit8", 100);
    Edit9 = FieldEdit(GridPanel2, "Edit9", 50);
    Edit10 = FieldEdit(GridPanel2, "Edit10", 50);
    Edit11 = FieldEdit(GridPanel2, "Edit11", 50);
    Memo1 = new QPlainTextEdit(GridPanel2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without this, Tab would put a tab character into the remark instead of moving on to the next
    // field.
    Memo1->setTabChangesFocus(true);
    LimitMemoLength(Memo1, 255);
    CheckBox1 = new QCheckBox(QStringLiteral("停用标志："), GridPanel2);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    auto *fields = new QGridLayout(GridPanel2);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    // Puts a label into the given column and its field into the one to the right, so the grid's
    // columns work in pairs: 0 and 1, 2 and 3.
    const auto place = [&](int row, int column, const char *name, const char *caption, QWidget *field) {
        fields->addWidget(FieldLabel(GridPanel2, name, caption), row, column);
        fields->addWidget(field, row, column + 1);
    };
    fields->addWidget(Label3, 0, 0);
    fields->addWidget(Box_Goodstype, 0, 1);
    place(0, 2, "Label4", "联系人：", Edit5);
    place(1, 0, "Label5", "微信：", Edit6);
    place(1, 2, "Label6", "邮编：", Edit7);
    place(2, 0, "Label7", "地址：", Edit8);
    place(2, 2, "Label9", "网址：", Edit9);
    place(3, 0, "Label10", "邮箱：", Edit10);
    place(3, 2, "Label12", "QQ：", Edit11);
    fields->addWidget(FieldLabel(GridPanel2, "Label21", "备注："), 4, 0, Qt::AlignTop | Qt::AlignRight);
    // Spans columns 1 to 3 so that the remark gets the full width beside its label; row 4 also
    // takes the spare height.
    fields->addWidget(Memo1, 4, 1, 1, 3);
    fields->addWidget(CheckBox1, 5, 1, Qt::AlignLeft);
    fields->setRowStretch(4, 1);

    LB_UpdateLog = new QLabel(this);
    LB_UpdateLog->setObjectName(QStringLiteral("LB_UpdateLog"));
    LB_UpdateLog->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LB_UpdateLog->setStyleSheet(QStringLiteral("color: maroon"));
    LB_UpdateLog->hide();

    // The category tree that drops down from the category box.
    PL_TreeView = new QWidget(this);
    PL_TreeView->setObjectName(QStringLiteral("PL_TreeView"));
    PL_TreeView->resize(300, 320);
    PL_TreeView->hide();
    TreeView1 = new QTreeWidget(PL_TreeView);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setToolTip(QStringLiteral("双击或回车选择类别......"));
    SpBtClear = new QToolButton(PL_TreeView);
    SpBtClear->setObjectName(QStringLiteral("SpBtClear"));
    SpBtClear->setText(QStringLiteral("清空数据"));
    SpBtClear->setToolTip(QStringLiteral("清空已选数据"));
    SpBtClose = new QToolButton(PL_TreeView);
    SpBtClose->setObjectName(QStringLiteral("SpBtClose"));
    SpBtClose->setText(QStringLiteral("退出"));
    auto *popup = new QVBoxLayout(PL_TreeView);
    popup->setContentsMargins(2, 2, 2, 2);
    popup->addWidget(TreeView1, 1);
    auto *popupButtons = new QHBoxLayout;
    popupButtons->addStretch();
    popupButtons->addWidget(SpBtClear);
    popupButtons->addWidget(SpBtClose);
    popup->addLayout(popupButtons);
    // From here the box drops this panel down, so it stays out of the layouts below.
    Box_Goodstype->SetPopupControl(PL_TreeView);

    auto *right = new QVBoxLayout;
    right->addWidget(GridPanel1);
    right->addWidget(PageControl1, 1);
    right->addWidget(LB_UpdateLog);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(GridPanel5);
    layout->addLayout(right, 1);

    // Enter moves along the fields; from the phone the page comes forward before the category.
    const QList<QWidget *> order{Edit1,  Edit2,  Edit3, Edit4, Box_Goodstype->Edit(),
                                 Edit5,  Edit6,  Edit7, Edit8, Edit9,
                                 Edit10, Edit11, Memo1};
    // Stops one short of the end: the remark is the last field and gets no handler, so Enter still
    // starts a new line there.
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
        QWidget *next = order[i + 1];
        OnEnterKey(order[i], [this, next] {
            // The category box sits on a tab page, which has to be in front before its field can
            // be used.
            if (next == Box_Goodstype->Edit())
                PageControl1->setCurrentIndex(0);
            next->setFocus();
        });
    }
    // Tab takes the same way on to the stop flag and the buttons and back to the name. The category box
    // goes into the chain whole: its field alone would close the chain into a loop without the buttons.
    QList<QWidget *> tabOrder = order;
    // The Enter chain needs the inner line edit, while the tab chain needs the whole box, hence
    // the copy of the list with one entry exchanged.
    tabOrder.replace(order.indexOf(Box_Goodstype->Edit()), Box_Goodstype);
    tabOrder << CheckBox1 << BitBtn1 << BitBtn2 << BitBtn3;
    for (qsizetype i = 0; i + 1 < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i], tabOrder[i + 1]);
    OnEnterKey(TreeView1, [this] { PickCategory(); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { PickCategory(); });
    connect(SpBtClear, &QToolButton::clicked, this, &TFrm_AA_CompanyEdit1::ClearCategory);
    // Closes the tree without changing the category and puts the cursor back into the box.
    connect(SpBtClose, &QToolButton::clicked, this, [this] {
        Box_Goodstype->ClosePopup();
        Box_Goodstype->FocusAtEnd();
    });
    // The filters are installed after the category box exists, because eventFilter looks at
    // Box_Goodstype for the events it receives.
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    Box_Goodstype->Edit()->installEventFilter(this);

    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // 0 stands for save and go on with a new customer: the save inserts a row and the dialog
        // stays open.
        iSaveFlag = 0;
        StartCustomerSave();
    });
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        // Gives 1 (insert, then close) for a new customer and 2 (update, then close) when
        // iEditFlag is 1. It is worked out at the click because iEditFlag drops to 0 after "保存新增".
        iSaveFlag = iEditFlag + 1;
        StartCustomerSave();
    });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

// The first show sets the buttons by the operator's rights, finds the customer to edit and starts
// three independent loads: the category tree, the record and the captions. They may finish in any
// order.
void TFrm_AA_CompanyEdit1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once; loading again would overwrite what the operator has
    // typed.
    if (shown_)
        return;
    shown_ = true;
    // Both codes belong to module 005 (客户目录): 03 is 新增 and 04 is 修改.
    BitBtn1->setEnabled(HasRight(QStringLiteral("0100503")));
    BitBtn2->setEnabled(HasRight(QStringLiteral("0100504")));
    iCompanyId = 0;
    if (iEditFlag != 0 && pListView != nullptr && pListView->RowCount() > 0) {
        // Without a current row currentIndex().row() is -1, and the first row is taken instead.
        // The id stays 0 for a new customer or when the list is missing or empty.
        const int row = std::max(pListView->currentIndex().row(), 0);
        iCompanyId = pListView->Value(row, QStringLiteral("companyid")).toInt();
    }

    StartCategoryTreeFill(this, TreeView1, QStringLiteral("aa_companytype"), QStringLiteral("companytypeid"),
                          AID_Tree);

    // Shared by both callbacks below: the reading step fills the table and the showing step takes
    // its content, so it lives as long as either callback does.
    auto loaded = std::make_shared<db::MemTable>();
    EditDialogLoad load;
    load.dialog = this;
    load.mode = iEditFlag;
    // The id is captured by value, so the reading step does not need the dialog, which may be
    // closed in the meantime.
    load.readRecord = [loaded, key = iCompanyId] {
        QueryToMemTable(*loaded, CompanyJoinFrom, CompanyJoinFields, QStringLiteral("companyid asc"),
                        QStringLiteral("companyid"), QStringLiteral("companyid=") + QString::number(key));
    };
    load.showRecord = [loaded](QWidget *dialog, int mode) {
        // Swapped in before the form is filled, as FillCustomerForm reads FDM_Edit1. Both steps
        // work on the dialog and therefore belong on the UI thread.
        Editor(dialog)->FDM_Edit1.Swap(*loaded);
        Editor(dialog)->FillCustomerForm(mode);
    };
    // The worker gets its own copy of the load and with it a share of the loaded table.
    StartLoaderThread([load] { RunEditDialogLoad(load); });

    StartLabelLoad();
}

// Passes the two panels that hold the field labels; CaptionsLoaded is emitted from the callback so
// that others can wait for the captions.
void TFrm_AA_CompanyEdit1::StartLabelLoad()
{
    StartCaptionLoad(this, AID_Label, CompanyGridName, {GridPanel1, GridPanel2},
                     [this] { emit CaptionsLoaded(); });
}

// Flag 0 empties the form for a new customer; any other value shows the record in FDM_Edit1, which
// must have been filled before.
void TFrm_AA_CompanyEdit1::FillCustomerForm(int flag)
{
    if (flag == 0) {
        Edit1->setText(sPresetName);
        // The preset name serves one entry: the next blank form, after "保存新增", starts without it.
        sPresetName.clear();
        for (QLineEdit *edit : {Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11})
            edit->clear();
        Memo1->clear();
        CheckBox1->setChecked(false);
        // A new customer starts in the category the opener preset, and so does each further one
        // entered in the same dialog. Tag holds the id and the text its name; the two have to be
        // set together.
        Box_Goodstype->Tag = iTypeId;
        Box_Goodstype->SetText(sTypeName);
        LB_UpdateLog->hide();
        return;
    }
    const CustomerFields stored = CustomerFieldsOf(FDM_Edit1);
    Edit1->setText(stored.name);
    Edit2->setText(stored.namecode);
    Edit3->setText(stored.tablecode);
    Edit4->setText(stored.phone);
    Edit5->setText(stored.linkman);
    Edit6->setText(stored.wxcode);
    Edit7->setText(stored.zip);
    Edit8->setText(stored.adr);
    Edit9->setText(stored.url);
    Edit10->setText(stored.email);
    Edit11->setText(stored.qq);
    Memo1->setPlainText(stored.remark);
    CheckBox1->setChecked(stored.stopped);
    Box_Goodstype->Tag = stored.categoryId;
    // Reads a column of the current record as text. A missing column or a table without a current
    // row gives an empty string, so the display does not fail on them.
    const auto text = [this](const char *column) {
        const int index = FDM_Edit1.FindField(QString::fromLatin1(column));
        return index >= 0 && FDM_Edit1.RecNo() >= 0
                   ? db::ValueAsString(FDM_Edit1.Value(FDM_Edit1.RecNo(), index))
                   : QString();
    };
    // The category's name comes from the joined select, since CustomerFields supplies the id used
    // here but the box also needs a text.
    Box_Goodstype->SetText(text("by_companytype"));
    // Reads as operator, "最后更新于", time.
    LB_UpdateLog->setText(text("updateop") + QStringLiteral("最后更新于") + text("updatetime"));
    LB_UpdateLog->show();
}

// Shared by Enter and double-click in the tree; afterwards the cursor goes to the contact, the
// field that follows the category.
void TFrm_AA_CompanyEdit1::PickCategory()
{
    PickCategoryIntoBox(Box_Goodstype, TreeView1);
    Edit5->setFocus();
}

void TFrm_AA_CompanyEdit1::ClearCategory()
{
    ClearCategoryBox(Box_Goodstype);
}

// Runs when the name loses the focus and again at the start of a save. The capitals come first, so
// that FillEmptyInitials sees the name in its final form.
void TFrm_AA_CompanyEdit1::NameExit()
{
    if (Lower2Upper)
        Edit1->setText(LatinUpper(Edit1->text()));
    FillEmptyInitials(Edit1, Edit2);
}

void TFrm_AA_CompanyEdit1::MnemonicExit()
{
    FillEmptyInitials(Edit1, Edit2);
}

// Leaving a field is only observed and the event goes on to the field itself, which needs it to
// end its own focus state. The Down key in the category box is consumed, so the line edit does not
// see it.
bool TFrm_AA_CompanyEdit1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == Edit1)
            NameExit();
        else if (watched == Edit2)
            MnemonicExit();
    }
    if (watched == Box_Goodstype->Edit() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
        Box_Goodstype->DropDown();
        // Moves the keyboard to the tree, so the arrow keys and Enter work there at once.
        TreeView1->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Checks the required fields, copies the form on the UI thread and leaves the writing to a worker.
// iSaveFlag must be set before the call, as it decides between insert and update and whether the
// dialog closes.
void TFrm_AA_CompanyEdit1::StartCustomerSave()
{
    if (RefuseEmptyField(this, Label11, Edit1))
        return;
    // The number is required for an update alone; a new customer may leave it empty and is then
    // numbered automatically.
    if (iSaveFlag == 2 && RefuseEmptyField(this, Label1, Edit3))
        return;
    NameExit(); // a save from the keyboard (Alt+S) leaves no field: do what leaving the name does

    // A copy of the fields as they are now, so typing during the save does not change what is
    // written.
    CustomerFields typed;
    typed.name = Edit1->text();
    typed.namecode = Edit2->text();
    typed.tablecode = Edit3->text();
    typed.phone = Edit4->text();
    typed.categoryId = Box_Goodstype->Tag;
    typed.linkman = Edit5->text();
    typed.wxcode = Edit6->text();
    typed.zip = Edit7->text();
    typed.adr = Edit8->text();
    typed.url = Edit9->text();
    typed.email = Edit10->text();
    typed.qq = Edit11->text();
    typed.remark = Memo1->toPlainText();
    typed.stopped = CheckBox1->isChecked();
    // The record as last loaded or saved, passed to UpdateCustomer beside the typed values.
    const CustomerFields stored = CustomerFieldsOf(FDM_Edit1);
    // 2 updates the customer; 0 and 1 insert a new one.
    const bool update = iSaveFlag > 1;
    // Copied into a local so that the [=] lambda below captures the number and not the dialog's
    // this pointer.
    const int companyId = iCompanyId;
    // Filled by the save on the worker, then read by writeListRow; the shared pointer keeps it
    // alive between the two.
    auto saved = std::make_shared<db::MemTable>();

    EditDialogSave save;
    save.dialog = this;
    // Flag 0 keeps the dialog open for the next customer; 1 and 2 close it.
    save.closeAfterSave = iSaveFlag != 0;
    save.logCode = update ? logcode::Update : logcode::Insert;
    save.saveBody = [=] {
        const Outcome result =
            update ? UpdateCustomer(companyId, typed, stored, *saved) : InsertCustomer(typed, *saved);
        return result.error;
    };
    save.writeListRow = [saved](QWidget *dialog) {
        // The saved row must be in FDM_Edit1 first, because CopyEditedRowToGrid copies from there.
        Editor(dialog)->FDM_Edit1.Swap(*saved);
        Editor(dialog)->CopyEditedRowToGrid();
    };
    save.showRecord = [](QWidget *dialog, int mode) { Editor(dialog)->FillCustomerForm(mode); };
    // The QPointer turns null when the dialog is destroyed, where a plain pointer would dangle
    // while the worker is still busy.
    save.dropCurrentRow = [dialog = QPointer<TFrm_AA_CompanyEdit1>(this)] {
        // After "保存新增" the dialog holds a new customer, also when it was opened to edit one: a later
        // "保存退出" must not write the new entry over the customer first edited.
        QueueSync(dialog, [](TFrm_AA_CompanyEdit1 *d) {
            // The three belong together: no stored record, new mode and no id. With iEditFlag at 0
            // the next "保存退出" gets iSaveFlag 1 and inserts.
            d->FDM_Edit1.Close();
            d->iEditFlag = 0;
            d->iCompanyId = 0;
        });
    };
    StartLoaderThread([save] { RunEditDialogSave(save); });
}

// After an update the list row with the same companyid is overwritten, or a row appended if the
// list no longer has it; after an insert a row is appended. An editor opened without a list, or
// with a view that has no table, skips this.
void TFrm_AA_CompanyEdit1::CopyEditedRowToGrid()
{
    if (pListView != nullptr && pListView->Table() != nullptr)
        WriteRowInto(*pListView->Table(), FDM_Edit1, QStringLiteral("companyid"), iSaveFlag > 1);
}

// Ties the table aa_company and the right to add customers to a factory for this dialog. The
// factory sets the view and the typed name before returning, since the first show already uses
// them, and the editor belongs to the owner it is given.
void RegisterCustomerLookupEditor()
{
    RegisterLookupEditor(QStringLiteral("aa_company"), QStringLiteral("0100503"),
                         [](QWidget *owner, ui::GridView *view, const QString &initialName) {
                             auto *editor = new TFrm_AA_CompanyEdit1(owner);
                             editor->pListView = view;
                             editor->sPresetName = initialName;
                             return editor;
                         });
}
