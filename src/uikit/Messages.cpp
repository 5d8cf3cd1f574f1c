/*
 * Shows the operator modal QMessageBox boxes, each text passed through MessageDisplayText first.
 */
#include "uikit/Messages.h"

#include <QMessageBox>

QString MessageDisplayText(const QString &text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

void ShowInfoMessage(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, QStringLiteral("提示"), MessageDisplayText(text), QMessageBox::Ok);
}

bool AskQuestion(QWidget *parent, const QString &text)
{
    // No is the default button, so Enter pressed without looking answers No, and only Yes gives
    // true.
    return QMessageBox::question(parent, QStringLiteral("询问"), MessageDisplayText(text),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}
