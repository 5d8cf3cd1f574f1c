#pragma once

#include <QImage>
#include <QWidget>

// One prepared page drawn at the preview's zoom, on a grey desk with a shadow under the paper.
namespace report
{

class Report;

class PageView : public QWidget
{
    Q_OBJECT
  public:
    explicit PageView(QWidget *parent = nullptr);

    // Shows page index of the report's prepared pages at zoom (1.0 = actual size on screen).
    void ShowPage(const Report *report, int index, double zoom);
    // The page as drawn (device pixels), for tests and screenshots.
    const QImage &PageImage() const { return image_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    static constexpr int Desk = 16; // grey margin around the paper
    QImage image_;
};

} // namespace report
