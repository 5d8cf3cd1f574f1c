/*
 * Fills a form from a page and its print options, checks the margins when OK is pressed, and hands
 * the values back on request. The constructor copies the values into spin boxes and lists, and the
 * page it reads is left alone. CheckValues stands between the OK button and accept, so a dialog
 * accepted with OK has margins that fit the paper. Apply copies the widgets back and does not look
 * at the dialog's result, so the caller runs it after exec has returned Accepted.
 */
#include "platform/report/ui/PageSetupDialog.h"

#include "platform/report/Page.h"
#include "platform/report/Report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace report
{

namespace
{

// Upper end of the millimetre boxes. A larger stored value is cut to it on loading, so 6000 shows
// as 5000 and Apply would write 5000.
constexpr double MaxMm = 5000;

} // namespace

QDoubleSpinBox *PageSetupDialog::Millimetres(const QString &name, double value, double minimum)
{
    auto *spin = new QDoubleSpinBox(this);
    spin->setObjectName(name);
    // Range and decimals come before the value, because a fresh QDoubleSpinBox ends at 99.99 and
    // would cut a width of 210 to that.
    spin->setRange(minimum, MaxMm);
    // The value is rounded to one decimal as it is set: 25.44 becomes 25.4, and Apply writes back
    // 25.4 even if nobody touched the box.
    spin->setDecimals(1);
    spin->setSuffix(QStringLiteral(" mm"));
    spin->setValue(value);
    return spin;
}

PageSetupDialog::PageSetupDialog(const Page &page, const PrintOptions &options, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgPageSetup"));
    setWindowTitle(QStringLiteral("页面设置"));
    auto *layout = new QVBoxLayout(this);

    auto *paperBox = new QGroupBox(QStringLiteral("纸张"), this);
    auto *paper = new QGridLayout(paperBox);
    // Paper sides start at 1 mm, while margins may be 0.
    paperWidth_ = Millimetres(QStringLiteral("edtPaperWidth"), page.paperWidth, 1);
    paperHeight_ = Millimetres(QStringLiteral("edtPaperHeight"), page.paperHeight, 1);
    marginLeft_ = Millimetres(QStringLiteral("edtMarginLeft"), page.marginLeft, 0);
    marginTop_ = Millimetres(QStringLiteral("edtMarginTop"), page.marginTop, 0);
    marginRight_ = Millimetres(QStringLiteral("edtMarginRight"), page.marginRight, 0);
    marginBottom_ = Millimetres(QStringLiteral("edtMarginBottom"), page.marginBottom, 0);
    paper->addWidget(new QLabel(QStringLiteral("宽度"), paperBox), 0, 0);
    paper->addWidget(paperWidth_, 0, 1);
    paper->addWidget(new QLabel(QStringLiteral("高度"), paperBox), 0, 2);
    paper->addWidget(paperHeight_, 0, 3);
    paper->addWidget(new QLabel(QStringLiteral("左边距"), paperBox), 1, 0);
    paper->addWidget(marginLeft_, 1, 1);
    paper->addWidget(new QLabel(QStringLiteral("上边距"), paperBox), 1, 2);
    paper->addWidget(marginTop_, 1, 3);
    paper->addWidget(new QLabel(QStringLiteral("右边距"), paperBox), 2, 0);
    paper->addWidget(marginRight_, 2, 1);
    paper->addWidget(new QLabel(QStringLiteral("下边距"), paperBox), 2, 2);
    paper->addWidget(marginBottom_, 2, 3);
    layout->addWidget(paperBox);

    auto *labelBox = new QGroupBox(QStringLiteral("标签"), this);
    auto *labels = new QGridLayout(labelBox);
    // Zero is a valid label size here; the hint under the fields tells the operator what it does.
    labelWidth_ = Millimetres(QStringLiteral("edtLabelWidth"), page.labelWidth, 0);
    labelHeight_ = Millimetres(QStringLiteral("edtLabelHeight"), page.labelHeight, 0);
    columnGap_ = Millimetres(QStringLiteral("edtColumnGap"), page.columnGap, 0);
    rowGap_ = Millimetres(QStringLiteral("edtRowGap"), page.rowGap, 0);
    columns_ = new QSpinBox(this);
    columns_->setObjectName(QStringLiteral("edtColumns"));
    columns_->setRange(1, 1000);
    // A stored count of 0 or less is shown as 1, and Apply then stores 1.
    columns_->setValue(std::max(1, page.columnsAcross));
    rows_ = new QSpinBox(this);
    rows_->setObjectName(QStringLiteral("edtRows"));
    rows_->setRange(1, 1000);
    rows_->setValue(std::max(1, page.rowsDown));
    labels->addWidget(new QLabel(QStringLiteral("标签宽度"), labelBox), 0, 0);
    labels->addWidget(labelWidth_, 0, 1);
    labels->addWidget(new QLabel(QStringLiteral("标签高度"), labelBox), 0, 2);
    labels->addWidget(labelHeight_, 0, 3);
    labels->addWidget(new QLabel(QStringLiteral("每行张数"), labelBox), 1, 0);
    labels->addWidget(columns_, 1, 1);
    labels->addWidget(new QLabel(QStringLiteral("每页行数"), labelBox), 1, 2);
    labels->addWidget(rows_, 1, 3);
    labels->addWidget(new QLabel(QStringLiteral("列间距"), labelBox), 2, 0);
    labels->addWidget(columnGap_, 2, 1);
    labels->addWidget(new QLabel(QStringLiteral("行间距"), labelBox), 2, 2);
    labels->addWidget(rowGap_, 2, 3);
    auto *hint = new QLabel(QStringLiteral("标签宽度或高度为 0 时，数据区按自身高度逐行排列。"), labelBox);
    hint->setStyleSheet(QStringLiteral("color: #666;"));
    labels->addWidget(hint, 3, 0, 1, 4);
    layout->addWidget(labelBox);

    auto *printBox = new QGroupBox(QStringLiteral("打印"), this);
    auto *print = new QFormLayout(printBox);
    printer_ = new QComboBox(this);
    printer_->setObjectName(QStringLiteral("cmbPrinter"));
    // The entry for the default printer carries an empty name as its data, which is what Apply
    // stores when it is chosen.
    printer_->addItem(QStringLiteral("默认打印机"), QString());
    for (const QString &name : QPrinterInfo::availablePrinterNames())
        printer_->addItem(name, name);
    // A stored printer that this machine lacks gets an entry of its own, so pressing OK keeps the
    // name instead of replacing it with the default.
    if (!options.printer.isEmpty() && printer_->findData(options.printer) < 0)
        printer_->addItem(options.printer + QStringLiteral("（未安装）"), options.printer);
    // findData gives -1 for no match, and the max turns that into the first entry, the default
    // printer.
    printer_->setCurrentIndex(std::max(0, printer_->findData(options.printer)));
    showDialog_ = new QCheckBox(QStringLiteral("打印前显示打印对话框"), this);
    showDialog_->setObjectName(QStringLiteral("chkShowDialog"));
    showDialog_->setChecked(options.showDialog);
    copies_ = new QSpinBox(this);
    copies_->setObjectName(QStringLiteral("edtCopies"));
    copies_->setRange(1, 9999);
    copies_->setValue(std::max(1, options.copies));
    print->addRow(QStringLiteral("打印机"), printer_);
    print->addRow(QString(), showDialog_);
    print->addRow(QStringLiteral("份数"), copies_);
    layout->addWidget(printBox);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PageSetupDialog::CheckValues);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Both directions are tested, and one that fails is enough to refuse. Margins that use up the
// whole paper are refused too: on a 210 mm width, 100 left and 110 right make 210 >= 210, which
// leaves no room to print.
void PageSetupDialog::CheckValues()
{
    if (marginLeft_->value() + marginRight_->value() >= paperWidth_->value() ||
        marginTop_->value() + marginBottom_->value() >= paperHeight_->value()) {
        QMessageBox::information(this, QStringLiteral("提示"),
                                 QStringLiteral("页边距超出纸张，请重新输入！"));
        return;
    }
    accept();
}

void PageSetupDialog::Apply(Page &page, PrintOptions &options) const
{
    page.paperWidth = paperWidth_->value();
    page.paperHeight = paperHeight_->value();
    page.marginLeft = marginLeft_->value();
    page.marginTop = marginTop_->value();
    page.marginRight = marginRight_->value();
    page.marginBottom = marginBottom_->value();
    page.labelWidth = labelWidth_->value();
    page.labelHeight = labelHeight_->value();
    page.columnsAcross = columns_->value();
    page.rowsDown = rows_->value();
    page.columnGap = columnGap_->value();
    page.rowGap = rowGap_->value();
    // The data and not the visible text is stored, since the text may be the default caption or
    // carry the mark for a missing printer.
    options.printer = printer_->currentData().toString();
    options.showDialog = showDialog_->isChecked();
    options.copies = copies_->value();
}

} // namespace report
