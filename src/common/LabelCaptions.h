#pragma once
// Edit forms caption their field labels from the column layout of their list. UI thread only.

class QWidget;
namespace db
{
class MemTable;
}

// Walks the labels inside the container, nested panels included, in their order. A shown plain label
// (a QLabel itself, not a derived class) whose designed caption is a row's system caption d_colcaption
// followed by "：" shows that row's caption m_colcaption (d_colcaption when empty) followed by "：", the
// first such row in the table's order; its font is 9 points for up to 6 characters, 8 up to 12, 7
// above. A label that matches no row shows no caption (font 9); when the layout has no rows at all, every
// label shows its designed caption and font. Labels named "LB_UpdateLog",
// "LB_GoodsItem", "LB_BillTitle", "LB_RightMsg" or with "LB_Fixed" in the name are left alone. Labels
// are matched by the caption they were designed with, so applying captions again changes nothing.
void ApplyLabelCaptions(QWidget *container, const db::MemTable &layout);
