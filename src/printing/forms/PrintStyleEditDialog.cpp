/*
 * Collects the header of one print style and saves it, either as a new row built on a template
 * file or as a change to the row focused in the caller's grid. The first showEvent starts the
 * load, so the caller's fields have to be set by then. The load puts the stored row into FDM_Edit1
 * and the next number into iCurNo, and FillPrintStyleForm moves them into the boxes. BitBtn2Click
 * checks the input and hands a copy to the save, after which CopyEditedRowToGrid carries FDM_Edit1
 * into the grid without a reload.
 */
#include "printing/forms/PrintStyleEditDialog.h"

#include "base/Globals.h"
#include "base/Workers.h"
#include "common/EditDialogFrames.h"
#include "platform/ui/GridView.h"
#include "printing/PrintStyles.h"
#include "printing/StyleFiles.h"
#include "records/RecordQuery.h"
#include "uikit/EnterKey.h"
#include "uikit/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrm_PR_PrintCfgEdit1::TFrm_PR_PrintCfgEdit1(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_PR_PrintCfgEdit1"));
    setWindowTitle(QStringLiteral("打印资料"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(352 + 130, 396 - 150);

    const auto edit = [this](const char *name, int maxLength) {
        auto *line = new QLineEdit(this);
        line->setObjectName(QString::fromLatin1(name));
        line->setMaxLength(maxLength);
        return line;
    };
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Edit1 = edit("Edit1", 50);
    Edit2 = edit("Edit2", 50);
    Edit4 = edit("Edit4", 50);
    Edit3 = edit("Edit3", 255);
    // The operator cannot type a file name: it is built from type and number for a new style or
    // read from the stored row, and the save takes it from this box.
    Edit3->setReadOnly(true);
    Edit3->setStyleSheet(QStringLiteral("color: grey"));
    CheckBox1 = new QCheckBox(QStringLiteral("默认样式"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));

    auto *form = new QFormLayout;
    auto *typeLabel = new QLabel(QStringLiteral("样式类型："), this);
    typeLabel->setStyleSheet(QStringLiteral("color: grey"));
    form->addRow(typeLabel, ComboBox1);
    form->addRow(QStringLiteral("样式名称："), Edit1);
    form->addRow(QStringLiteral("自定义抬头："), Edit2);
    form->addRow(QStringLiteral("说明："), Edit4);
    auto *fileLabel = new QLabel(QStringLiteral("打印文件名称："), this);
    fileLabel->setStyleSheet(QStringLiteral("color: grey"));
    form->addRow(fileLabel, Edit3);
    form->addRow(QString(), CheckBox1);

    BitBtn2 = new QPushButton(QStringLiteral("保存(&S)"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("退出(&C)"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    // Enter in a box moves on (below) and presses nothing; Enter on a focused button presses it.
    PressOnlyWhenFocused(BitBtn2);
    PressOnlyWhenFocused(BitBtn3);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);

    connect(BitBtn2, &QPushButton::clicked, this, &TFrm_PR_PrintCfgEdit1::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    // Enter moves on: name, title, remark, file name, save.
    const std::pair<QLineEdit *, QWidget *> chain[] = {
        {Edit1, Edit2}, {Edit2, Edit4}, {Edit4, Edit3}, {Edit3, BitBtn2}};
    // The lambda copies the target pointer because chain ends with the constructor. The target is
    // also the connection's context, so the connection goes when that widget does.
    for (const auto &[from, to] : chain)
        connect(from, &QLineEdit::returnPressed, to, [to] { to->setFocus(); });
}

// Only the first show loads; a later show, for instance after the window was minimized, must not
// overwrite what the operator has typed.
void TFrm_PR_PrintCfgEdit1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    ComboBox1->clear();
    ComboBox1->addItem(printing::ProductLabelTypeName);
    // Stays 0 for a new style. In change mode the id comes from the focused grid row, and the
    // query below fetches the style by that id.
    iPrintCfgId = 0;
    if (iEditFlag == 1 && pListView && pListView->currentIndex().isValid())
        iPrintCfgId = pListView->Value(pListView->currentIndex().row(), QStringLiteral("printcfgid")).toInt();
    if (iStyleFlag == printing::ProductLabelStyleType)
        Edit2->setText(printing::ProductLabelTypeName);
    // The box holds a single item, so style type 0 selects it; the type is fixed by the caller and
    // cannot be changed here.
    ComboBox1->setCurrentIndex(iStyleFlag);
    ComboBox1->setEnabled(false);

    // Read here on the UI thread and copied into the lambda, since a worker must not touch
    // widgets.
    const QString typeName = ComboBox1->currentText();
    // Two functions make up the load: the first queries and writes only data members, the second
    // fills the widgets and therefore belongs on the UI thread.
    StartLoaderThread([load = EditDialogLoad{
                           this, iEditFlag,
                           [this, typeName] {
                               QueryToMemTable(FDM_Edit1, QStringLiteral("pr_printcfg"), QStringLiteral("*"),
                                               QStringLiteral("printcfgid asc"), QString(),
                                               QStringLiteral("printcfgid=") + QString::number(iPrintCfgId));
                               iCurNo = printing::NextStyleNumber(FDM_MaxNo, iStyleFlag, typeName);
                           },
                           [](QWidget *d, int mode) {
                               static_cast<TFrm_PR_PrintCfgEdit1 *>(d)->FillPrintStyleForm(mode);
                           }}] { RunEditDialogLoad(load); });
}

// For a new style only the file name is set, so a name that the list form put into Edit1 for an
// import survives. In change mode the stored values replace all boxes, including the title that
// showEvent preset.
void TFrm_PR_PrintCfgEdit1::FillPrintStyleForm(int editFlag)
{
    if (editFlag == 0) {
        sPrintFile = printing::StyleFileName(iStyleFlag, iCurNo);
        Edit3->setText(sPrintFile);
        return;
    }
    FDM_Edit1.First();
    if (!FDM_Edit1.Active() || FDM_Edit1.IsEmpty())
        return; // the style is gone: the save says so
    // findText gives -1 for a stored type name that the box does not hold, which leaves the box
    // without a selection.
    ComboBox1->setCurrentIndex(ComboBox1->findText(FDM_Edit1.FieldByName(u"DefaultName").AsString()));
    Edit1->setText(FDM_Edit1.FieldByName(u"stylename").AsString());
    Edit2->setText(FDM_Edit1.FieldByName(u"MydefineName").AsString());
    Edit3->setText(FDM_Edit1.FieldByName(u"PrintFile").AsString());
    Edit4->setText(FDM_Edit1.FieldByName(u"remark").AsString());
    CheckBox1->setChecked(FDM_Edit1.FieldByName(u"defaultstyle").AsBoolean());
}

// Checks run from the template file to the name, and the first one that fails shows its message
// and keeps the dialog open with nothing saved.
void TFrm_PR_PrintCfgEdit1::BitBtn2Click()
{
    if (iEditFlag == 0) {
        // An import file takes the place of the sample template. A header change skips this block,
        // so its sTemplateFile stays as it was and no template has to exist.
        sTemplateFile = sImportFile.isEmpty() ? printing::SampleTemplatePath(iStyleFlag) : sImportFile;
        if (sTemplateFile.isEmpty() || !QFileInfo(sTemplateFile).isFile()) {
            ShowInfoMessage(this, QStringLiteral("模板报表文件不存在或丢失！"));
            return;
        }
    }
    if (Edit1->text().isEmpty()) {
        ShowInfoMessage(this, QStringLiteral("样式名称不能为空，请重新输入！"));
        Edit1->setFocus();
        return;
    }
    // All input is copied into a plain value before the worker starts; the save then neither reads
    // widgets nor sees later typing.
    printing::PrintStyleSave save;
    save.mode = iEditFlag == 0 ? printing::StyleSaveMode::New : printing::StyleSaveMode::ChangeHeader;
    save.styleName = Edit1->text();
    save.styleType = iStyleFlag;
    save.typeName = ComboBox1->currentText();
    save.title = Edit2->text();
    save.remark = Edit4->text();
    save.printFile = Edit3->text();
    save.number = iCurNo;
    save.defaultStyle = CheckBox1->isChecked();
    save.templatePath = sTemplateFile;
    save.printCfgId = iPrintCfgId;
    EditDialogSave job;
    job.dialog = this;
    job.closeAfterSave = true;
    job.logCode = iEditFlag == 0 ? logcode::Insert : logcode::Update;
    // FDM_Edit1 is passed along with the input because CopyEditedRowToGrid takes the grid row from
    // it afterwards.
    job.saveBody = [this, save] { return printing::SavePrintStyle(save, FDM_Edit1); };
    job.writeListRow = [](QWidget *d) { static_cast<TFrm_PR_PrintCfgEdit1 *>(d)->CopyEditedRowToGrid(); };
    StartLoaderThread([job] { RunEditDialogSave(job); });
}

void TFrm_PR_PrintCfgEdit1::CopyEditedRowToGrid()
{
    if (!pListView || !pListView->Table())
        return;
    db::MemTable &list = *pListView->Table();
    if (!list.Active()) { // a list whose load failed takes the saved row's columns
        list.CopyFrom(FDM_Edit1);
        list.EmptyDataSet();
    }
    FDM_Edit1.First();
    if (iEditFlag == 0) {
        list.Append();
    } else {
        // The focused row is a display position, which sorting can separate from the table's own
        // row, so it is translated before MoveTo. A negative result leaves the list unchanged.
        const int row = pListView->TableRow(pListView->currentIndex().row());
        if (row < 0)
            return;
        list.MoveTo(row);
        list.Edit();
    }
    // Fields are matched by name and not by position; a list column that FDM_Edit1 lacks keeps its
    // value in a changed row.
    for (int column = 0; column < list.FieldCount(); ++column) {
        const db::Field field = list.Fields(column);
        if (FDM_Edit1.FindField(field.FieldName()) >= 0)
            field.SetValue(FDM_Edit1.FieldByName(field.FieldName()).Value());
    }
    list.Post();
}

void TFrm_PR_PrintCfgEdit1::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event); // Enter is handled by the boxes
}
