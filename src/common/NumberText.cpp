/*
 * Turns integers into plain digits, without group separators or padding.
 */
#include "common/NumberText.h"

QString IntToStrI(int value)
{
    return QString::number(value);
}
