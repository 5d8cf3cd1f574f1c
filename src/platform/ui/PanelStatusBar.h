#pragma once
// A status bar made of text panels, addressed by index from 0, as the list forms and the main window
// use it.
#include <QStatusBar>

#include <vector>

class QLabel;

namespace ui
{

class PanelStatusBar : public QStatusBar
{
    Q_OBJECT
  public:
    // Panels of the given widths in pixels; a width of 0 or below stretches.
    explicit PanelStatusBar(const std::vector<int> &widths, QWidget *parent = nullptr);

    int PanelCount() const { return int(panels_.size()); }
    void SetPanelText(int panel, const QString &text); // nothing happens for a panel that does not exist
    QString PanelText(int panel) const;
    // The panel's label; null for a panel that does not exist.
    QLabel *Panel(int panel) const;
    void SetPanelWidth(int panel, int width);

  signals:
    void PanelClicked(int panel);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    std::vector<QLabel *> panels_;
};

} // namespace ui
