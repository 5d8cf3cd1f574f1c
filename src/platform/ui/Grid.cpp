/*
 * Wraps one GridView in a frame without margins, and changes only the point size of the frame's
 * font.
 */
#include "platform/ui/Grid.h"

#include <QVBoxLayout>

namespace ui
{

Grid::Grid(QWidget *parent) : QFrame(parent), view_(new GridView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
}

void Grid::SetDataFontSize(int pointSize)
{
    QFont font = this->font();
    font.setPointSize(pointSize);
    setFont(font);
}

} // namespace ui
