#pragma once
// The product list's columns and cell emphasis, plain logic over layout rows and cell values.

#include "platform/ui/GridColumnSpec.h"

#include <QColor>
#include <QString>

#include <vector>

namespace db
{
class MemTable;
}

// The grid columns of the loaded layout rows ("产品目录主项"): as every list builds them, with the
// currency columns' formats taken from their keys (LayoutDisplayFormat).
std::vector<ui::GridColumnSpec> GoodsColumnsFromLayout(const db::MemTable &layout);

// How a cell's font is drawn: emphasised numbers bold in their colour, zeros of numeric columns grey;
// otherwise as the view draws it (no colour, not bold).
struct CellEmphasis {
    QColor colour; // invalid: the view's own
    bool bold = false;
    bool operator==(const CellEmphasis &) const = default;
};

// valueText is the value's plain text ("" for null).
CellEmphasis GoodsCellEmphasis(const QString &fieldName, const QString &valueText);

// The colour of a program colour value in the platform's blue-green-red order.
QColor ColourFromBgr(int bgr);
