/*
 * Paints a grid's row header and handles the mouse on it. Painting and toggling ask the view for a
 * row's selection and keep no copy of it here. The width is the number part plus, with check boxes
 * on, CheckAreaWidth, and both painting and mouse handling split a row at indicatorWidth_. The
 * corner cell goes through the same GridRowNumbers as the rows.
 */
#include "platform/ui/RowNumberHeader.h"

#include "platform/ui/GridView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace ui
{

void GridRowNumbers(QPainter &painter, const QRect &cell, const QString &text, bool selectedRow,
                    const QFont &font, const QPalette &palette, const QBrush &background)
{
    // The caller's painter is used for more than this cell, so its font, pen and brush are put
    // back at the end.
    painter.save();
    painter.fillRect(cell, background);
    const QRect inner = cell.adjusted(1, 1, -1, -1);
    QFont cellFont = font;
    // Set both ways, so a bold base font does not make unselected rows look selected.
    cellFont.setBold(selectedRow);
    painter.setFont(cellFont);
    painter.setPen(selectedRow ? SelectedRowNumberColor : palette.color(QPalette::WindowText));
    painter.setBrush(Qt::NoBrush);
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter.restore();
}

RowNumberHeader::RowNumberHeader(GridView *view) : QHeaderView(Qt::Vertical, view), view_(view)
{
    setObjectName(QStringLiteral("RowNumberHeader"));
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(true);
    setHighlightSections(false);
    UpdateWidth();
}

void RowNumberHeader::SetIndicatorWidth(int pixels)
{
    indicatorWidth_ = pixels;
    UpdateWidth();
}

void RowNumberHeader::SetCheckBoxes(bool on)
{
    checkBoxes_ = on;
    UpdateWidth();
}

void RowNumberHeader::UpdateWidth()
{
    // The indicator keeps its width however many digits a number has.
    setFixedWidth(indicatorWidth_ + (checkBoxes_ ? CheckAreaWidth : 0));
    viewport()->update();
}

// Must give the same width as UpdateWidth, because the table view sizes its vertical header from
// this hint.
QSize RowNumberHeader::sizeHint() const
{
    return {indicatorWidth_ + (checkBoxes_ ? CheckAreaWidth : 0), defaultSectionSize()};
}

void RowNumberHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const bool selected = view_->IsRowSelected(logicalIndex);
    const QRect numberCell(rect.left(), rect.top(), indicatorWidth_, rect.height());
    GridRowNumbers(*painter, numberCell, QString::number(logicalIndex + 1), selected, font(), palette(),
                   palette().brush(QPalette::Button));
    if (!checkBoxes_)
        return;
    // With an indicator width of 35 the number takes x 0 to 34 and the check box part 35 to 54.
    const QRect checkCell(rect.left() + indicatorWidth_, rect.top(), CheckAreaWidth, rect.height());
    painter->fillRect(checkCell, palette().brush(QPalette::Button));
    QStyleOptionButton box;
    box.initFrom(this);
    const int side = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    box.rect = QRect(checkCell.center().x() - side / 2, checkCell.center().y() - side / 2, side, side);
    box.state = QStyle::State_Enabled | (selected ? QStyle::State_On : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
}

// A left press at or beyond indicatorWidth_ toggles the row and ends there; the base class would
// go on to the header's own row selection, which can replace the selected rows. Below the last row
// logicalIndexAt gives -1 and the base class gets the press.
void RowNumberHeader::mousePressEvent(QMouseEvent *event)
{
    const int row = logicalIndexAt(event->position().toPoint());
    if (checkBoxes_ && row >= 0 && event->button() == Qt::LeftButton &&
        event->position().x() >= indicatorWidth_) {
        view_->SetRowSelected(row, !view_->IsRowSelected(row));
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}

// Takes effect on the corner button once this header is installed as its event filter. Returning
// true keeps the button from painting itself over the cell.
bool RowNumberHeader::eventFilter(QObject *watched, QEvent *event)
{
    auto *corner = qobject_cast<QAbstractButton *>(watched);
    if (corner != nullptr && event->type() == QEvent::Paint) {
        QPainter painter(corner);
        const QFont headerFont = view_->horizontalHeader()->font();
        GridRowNumbers(painter, corner->rect(), QStringLiteral("序号"), false, headerFont, palette(),
                       palette().brush(QPalette::Button));
        return true;
    }
    return QHeaderView::eventFilter(watched, event);
}

} // namespace ui
