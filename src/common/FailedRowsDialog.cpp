/*
 * Shows the failure text of a batch command in a fixed-size modal dialog with a read-only memo and
 * one exit button. ShowFailedRows is the way in: it turns the text into memo lines, fills the memo
 * and runs the dialog until it closes. The dialog's result is not used, as there is nothing to
 * decide.
 */
#include "common/FailedRowsDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrm_Clt_ShowBillInfo::TFrm_Clt_ShowBillInfo(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TFrm_Clt_ShowBillInfo"));
    setWindowTitle(QStringLiteral("提示"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(444, 288);

    auto *heading = new QHBoxLayout;
    auto *label3 = new QLabel(QStringLiteral("以下为"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    auto *label1 = new QLabel(QStringLiteral("失败"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    auto *label2 = new QLabel(QStringLiteral("的记录："), this);
    label2->setObjectName(QStringLiteral("Label2"));
    heading->addWidget(label3);
    heading->addWidget(label1);
    heading->addWidget(label2);
    heading->addStretch();

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    BitBtn3 = new QPushButton(QStringLiteral("退出(&C)"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setDefault(true);
    // Esc rejects a QDialog too, so both ways out end alike.
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn3);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addWidget(Memo1);
    layout->addLayout(buttons);
}

void TFrm_Clt_ShowBillInfo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Memo1 comes first in the tab order, so the button is given the focus at each show.
    BitBtn3->setFocus();
}

void ShowFailedRows(QWidget *owner, const QString &text)
{
    TFrm_Clt_ShowBillInfo dialog(owner);
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Without this the last line end would show as an empty line: "A\r\nB\r\n" becomes "A\nB", two
    // lines.
    if (lines.endsWith(u'\n'))
        lines.chop(1);
    dialog.Memo1->setPlainText(lines);
    dialog.exec();
}
