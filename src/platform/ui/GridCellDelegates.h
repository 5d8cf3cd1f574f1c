#pragma once
// How the cells of one grid column look and are edited, by the column's editor kind: text, image,
// check box, image combo, currency, popup, date, calculator, combo, progress bar, memo and button
// edit. Every cell takes the grid's styles (content, even and odd rows, selection).
#include "platform/ui/GridColumnSpec.h"

#include <QStyledItemDelegate>

namespace ui
{

class GridView;

class GridCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
  public:
    GridCellDelegate(const GridColumnSpec &columnSpec, GridView *view);
    const GridColumnSpec &ColumnSpec() const { return spec_; }

    // The value as the cell shows it in text: formatted numbers and dates, an image combo's
    // description, a memo on one line; empty for check boxes, images and progress bars.
    QString CellText(const QVariant &value) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QString displayText(const QVariant &value, const QLocale &locale) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

  protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

  private:
    void PaintCheckBox(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void PaintImage(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void PaintProgress(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    // Stores a value in the type the column's field holds.
    void Store(QAbstractItemModel *model, const QModelIndex &index, const QVariant &value) const;

    GridColumnSpec spec_;
    GridView *view_;
};

// A stored date or date and time ("yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss", or typed), invalid when the value
// is none. It carries no time zone: callers read its date and time of day only (a local time asks the
// system's zone data on every call, too slow for a screen of cells).
QDateTime GridStoredDateTime(const QVariant &value);

// Whether a stored value reads as a ticked check box: true, a non-zero number, "True", "1" or "是".
bool GridValueIsChecked(const QVariant &value);

} // namespace ui
