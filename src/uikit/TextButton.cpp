/*
 * Builds a caption-only QToolButton owned by its parent; the name is Latin-1, the caption UTF-8.
 */
#include "uikit/TextButton.h"

#include <QToolButton>

QToolButton *MakeTextButton(QWidget *parent, const char *name, const char *caption)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromUtf8(caption));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}
