#pragma once
// The grid control of a list form: a frame holding its table view. Forms name the control "cxGrid1"
// and the view "cxGDBTV_M" (or as their layout says), so tests find both by name.
#include "platform/ui/GridView.h"

#include <QFrame>

namespace ui
{

class Grid : public QFrame
{
    Q_OBJECT
  public:
    explicit Grid(QWidget *parent = nullptr);
    GridView *View() const { return view_; }
    // The font size of the data cells; the styles' sizes are set with GridView::SetStyles.
    void SetDataFontSize(int pointSize);

  private:
    GridView *view_;
};

} // namespace ui
