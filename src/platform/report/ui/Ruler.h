#pragma once

#include <QWidget>

class QGraphicsView;

// A ruler along the designer's view in millimetres (the unit of the page setup), counted from the
// paper's corner and following the view's zoom and scrolling.
namespace report
{

class Ruler : public QWidget
{
    Q_OBJECT
  public:
    Ruler(Qt::Orientation orientation, QGraphicsView *view, QWidget *parent = nullptr);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    Qt::Orientation orientation_;
    QGraphicsView *view_;
};

} // namespace report
