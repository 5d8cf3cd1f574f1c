#pragma once
// The print-style list's design and preview of a style: the label engine over no product on the UI
// thread, then the designer or the preview over the data module's report. A failed run is shown.

class QWidget;

namespace printing
{

void DesignStyle(QWidget *parent, int styleId);
void PreviewStyle(QWidget *parent, int styleId);

} // namespace printing
