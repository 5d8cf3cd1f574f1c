#pragma once

#include "platform/report/ReportExport.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;
class QVBoxLayout;

// The preview of a prepared report: its pages one at a time, zoom, page navigation, print (with the print
// dialog when the template asks for it) and export to every format of the engine.
namespace report
{

class PageView;
class Report;

class PreviewWindow : public QDialog
{
    Q_OBJECT
  public:
    // The report must be prepared and outlive the window.
    explicit PreviewWindow(Report &report, QWidget *parent = nullptr);

    int PageIndex() const { return pageIndex_; }
    int PageCount() const;
    double Zoom() const { return zoom_; }
    void ShowPageAt(int index);
    void SetZoom(double zoom);
    // Zoom that fits the page's width (or the whole page) into the view.
    void FitWidth();
    void FitPage();

    // Exports to the path; the operator is told the result. Empty text on success.
    QString ExportTo(ExportFormat format, const QString &path);
    // Asks for a file (the operator may cancel), then exports.
    void ExportWithDialog(ExportFormat format);
    void PrintReportNow();

  signals:
    // The pages went whole to a printer or into an export file.
    void PagesDelivered();
    // A print failed or was refused; the operator has been told why.
    void PrintFailed(const QString &error);

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void BuildToolBar(QVBoxLayout *layout);
    void Refresh();
    QSizeF PageSizeUnits() const;

    Report &report_;
    int pageIndex_ = 0;
    double zoom_ = 1.0;
    enum class Fit { None, Width, Page } fit_ = Fit::Page;
    QScrollArea *scroll_ = nullptr;
    PageView *pageView_ = nullptr;
    QSpinBox *pageSpin_ = nullptr;
    QLabel *pageCountLabel_ = nullptr;
    QComboBox *zoomBox_ = nullptr;
};

} // namespace report
