#pragma once
// The indicator column of a grid: "序号" in its header cell (the view's corner) and each row's display
// position from 1 in its cells, bold blue for selected rows. With check-box selection a check box
// follows the number; clicking it selects or deselects the row without touching the others.
#include <QHeaderView>

namespace ui
{

class GridView;

// Selected rows' numbers are drawn in this colour.
inline const QColor SelectedRowNumberColor(24, 144, 255);

// Draws one indicator cell: fills it with the background, then the text left and top aligned in the
// cell shrunk by one pixel, in the palette's window-text colour, or bold in SelectedRowNumberColor for a
// selected row's cell.
void GridRowNumbers(QPainter &painter, const QRect &cell, const QString &text, bool selectedRow,
                    const QFont &font, const QPalette &palette, const QBrush &background);

class RowNumberHeader : public QHeaderView
{
    Q_OBJECT
  public:
    explicit RowNumberHeader(GridView *view);

    void SetIndicatorWidth(int pixels);
    int IndicatorWidth() const { return indicatorWidth_; }
    void SetCheckBoxes(bool on);
    // The width of the check-box part beside the number.
    static constexpr int CheckAreaWidth = 20;

    QSize sizeHint() const override;

  protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override; // paints the corner cell

  private:
    void UpdateWidth();

    GridView *view_;
    int indicatorWidth_ = 35;
    bool checkBoxes_ = false;
};

} // namespace ui
