/*
 * Prepares a report and shows its pages in a modal window with paging, zoom, printing and export.
 * ShowReport runs the preparation first and opens the window if that succeeds. Paging and zooming
 * change the page index, the zoom and the fit mode, then call Refresh, which brings the tool bar
 * in line and has the page view draw again. Printing and export work on the whole report, and tell
 * listeners through signals once the pages are out or a print has failed.
 */
#include "platform/report/ui/PreviewWindow.h"
#include "platform/report/ui/ReportWindows.h"

#include "platform/report/Report.h"
#include "platform/report/print/ReportPrinter.h"
#include "platform/report/ui/PageView.h"
#include "platform/report/ui/ZoomBox.h"
#include "platform/ui/ScreenFit.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report
{

namespace
{

constexpr double MinZoom = 0.1;
constexpr double MaxZoom = 8.0;
const QString Caption = QStringLiteral("提示");

// Builds a name filter in the form QFileDialog expects, a caption followed by the patterns in
// brackets. JPEG and TIFF get a second pattern, so files with the longer ending are listed too.
QString FileFilter(ExportFormat format)
{
    const QString extension = ExportExtension(format);
    QString patterns = QStringLiteral("*.") + extension;
    if (format == ExportFormat::Jpeg)
        patterns += QStringLiteral(" *.jpeg");
    else if (format == ExportFormat::Tiff)
        patterns += QStringLiteral(" *.tiff");
    return QStringLiteral("%1(%2)").arg(ExportCaption(format), patterns);
}

} // namespace

PreviewWindow::PreviewWindow(Report &report, QWidget *parent) : QDialog(parent), report_(report)
{
    setObjectName(QStringLiteral("rptPreview"));
    setWindowTitle(report.FileName().isEmpty()
                       ? QStringLiteral("预览")
                       : QStringLiteral("预览 - %1").arg(QFileInfo(report.FileName()).fileName()));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The tool bar has to exist before the first Refresh, which sets its page box, labels and
    // actions.
    BuildToolBar(layout);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("scrollPages"));
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: #808080; border: none; }"));
    // Created without a parent, because setWidget makes the scroll area its owner.
    pageView_ = new PageView;
    scroll_->setWidget(pageView_);
    // Resize and wheel events for the page area arrive at the viewport and not at this window, so
    // they are caught there.
    scroll_->viewport()->installEventFilter(this);
    layout->addWidget(scroll_, 1);
    ui::ResizeToFitScreen(this, QSize(900, 700));
    Refresh();
}

void PreviewWindow::BuildToolBar(QVBoxLayout *layout)
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(16, 16));
    layout->addWidget(bar);
    const auto button = [&](const QString &name, const QString &text, QStyle::StandardPixmap icon,
                            auto slot) {
        QAction *action =
            bar->addAction(icon == QStyle::SP_CustomBase ? QIcon() : style()->standardIcon(icon), text);
        // Refresh finds actions by these names and uses the result directly, so a name changed
        // here has to change there too.
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };

    button(QStringLiteral("actPrint"), QStringLiteral("打印"), QStyle::SP_CustomBase,
           [this] { PrintReportNow(); });
    auto *exportButton = new QToolButton(bar);
    exportButton->setObjectName(QStringLiteral("btnExport"));
    exportButton->setText(QStringLiteral("导出"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto *exportMenu = new QMenu(exportButton);
    exportMenu->setObjectName(QStringLiteral("menuExport"));
    for (ExportFormat format : AllExportFormats()) {
        QAction *action = exportMenu->addAction(ExportCaption(format));
        action->setObjectName(QStringLiteral("actExport_") + ExportExtension(format));
        // The format is captured by value, since the loop variable is gone by the time the entry
        // is chosen.
        connect(action, &QAction::triggered, this, [this, format] { ExportWithDialog(format); });
    }
    exportButton->setMenu(exportMenu);
    bar->addWidget(exportButton);
    bar->addSeparator();

    // The page keys are shortcuts: as plain keys the scroll area would take them.
    button(QStringLiteral("actFirst"), QStringLiteral("首页"), QStyle::SP_MediaSkipBackward,
           [this] { ShowPageAt(0); });
    button(QStringLiteral("actPrior"), QStringLiteral("上页"), QStyle::SP_MediaSeekBackward, [this] {
        ShowPageAt(pageIndex_ - 1);
    })->setShortcut(Qt::Key_PageUp);
    pageSpin_ = new QSpinBox(bar);
    pageSpin_->setObjectName(QStringLiteral("edtPage"));
    pageSpin_->setMinimumWidth(64);
    pageSpin_->setAlignment(Qt::AlignRight);
    // The box counts from 1 and the index from 0: typing 3 shows index 2.
    connect(pageSpin_, &QSpinBox::valueChanged, this, [this](int value) { ShowPageAt(value - 1); });
    bar->addWidget(pageSpin_);
    pageCountLabel_ = new QLabel(bar);
    pageCountLabel_->setObjectName(QStringLiteral("lblPageCount"));
    pageCountLabel_->setContentsMargins(4, 0, 8, 0);
    bar->addWidget(pageCountLabel_);
    button(QStringLiteral("actNext"), QStringLiteral("下页"), QStyle::SP_MediaSeekForward, [this] {
        ShowPageAt(pageIndex_ + 1);
    })->setShortcut(Qt::Key_PageDown);
    button(QStringLiteral("actLast"), QStringLiteral("末页"), QStyle::SP_MediaSkipForward,
           [this] { ShowPageAt(PageCount() - 1); });
    bar->addSeparator();

    button(QStringLiteral("actZoomOut"), QStringLiteral("缩小"), QStyle::SP_CustomBase,
           [this] { SetZoom(zoom_ / ZoomStep); });
    zoomBox_ = new QComboBox(bar);
    zoomBox_->setObjectName(QStringLiteral("cmbZoom"));
    zoomBox_->setEditable(false);
    // Real zooms are positive, so -2 and -1 can mark the two fits in the same item data. Both are
    // exact as doubles, which makes the == tests below reliable.
    zoomBox_->addItem(QStringLiteral("整页"), -2.0);
    zoomBox_->addItem(QStringLiteral("页宽"), -1.0);
    for (int percent : {50, 75, 100, 150, 200, 300, 400})
        zoomBox_->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    // activated comes from a choice by the user and not from code that sets the current item, so
    // Refresh can update the box without starting this handler.
    connect(zoomBox_, &QComboBox::activated, this, [this](int index) {
        const double value = zoomBox_->itemData(index).toDouble();
        if (value == -2.0)
            FitPage();
        else if (value == -1.0)
            FitWidth();
        else
            SetZoom(value);
    });
    bar->addWidget(zoomBox_);
    button(QStringLiteral("actZoomIn"), QStringLiteral("放大"), QStyle::SP_CustomBase,
           [this] { SetZoom(zoom_ * ZoomStep); });

    auto *spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    button(QStringLiteral("actClose"), QStringLiteral("关闭"), QStyle::SP_DialogCloseButton,
           [this] { accept(); });
}

int PreviewWindow::PageCount() const
{
    return report_.Prepared().PageCount();
}

// Size of the current page in report units, or an empty size without pages, which makes both fits
// return early. PageView renders at UnitsPerInch times the zoom, so at zoom 1 one unit takes one
// logical pixel, and dividing pixels by units gives a zoom.
QSizeF PreviewWindow::PageSizeUnits() const
{
    if (PageCount() == 0)
        return {};
    const Page &page = *report_.Prepared().Page(pageIndex_).page;
    return QSizeF(MmToUnits(page.paperWidth), MmToUnits(page.paperHeight));
}

// Callers may pass an index out of range, such as pageIndex_ - 1 on the first page. With 5 pages,
// -1 becomes 0 and 9 becomes 4; with none the result is 0.
void PreviewWindow::ShowPageAt(int index)
{
    const int count = PageCount();
    const int wanted = std::clamp(index, 0, std::max(0, count - 1));
    if (wanted == pageIndex_ && !pageView_->PageImage().isNull())
        return;
    pageIndex_ = wanted;
    Refresh();
}

void PreviewWindow::SetZoom(double zoom)
{
    // A zoom set by hand ends the fit, so later resizes leave it alone.
    fit_ = Fit::None;
    zoom_ = std::clamp(zoom, MinZoom, MaxZoom);
    Refresh();
}

void PreviewWindow::FitWidth()
{
    const QSizeF page = PageSizeUnits();
    if (page.isEmpty())
        return;
    // The desk around the paper takes 16 pixels on each side, 32 in all, and 8 more are left
    // spare. A viewport 840 wide and a page of 400 units give 800 / 400, a zoom of 2.
    const double available = scroll_->viewport()->width() - 40;
    zoom_ = std::clamp(available / page.width(), MinZoom, MaxZoom);
    // Set here and not through SetZoom, which would clear the fit again.
    fit_ = Fit::Width;
    Refresh();
}

void PreviewWindow::FitPage()
{
    const QSizeF page = PageSizeUnits();
    if (page.isEmpty())
        return;
    const double across = (scroll_->viewport()->width() - 40) / page.width();
    const double down = (scroll_->viewport()->height() - 40) / page.height();
    // The tighter direction decides: a viewport of 840 by 640 and a page of 400 by 600 units give
    // 2 across and 1 down, so the zoom is 1.
    zoom_ = std::clamp(std::min(across, down), MinZoom, MaxZoom);
    fit_ = Fit::Page;
    Refresh();
}

void PreviewWindow::Refresh()
{
    const int count = PageCount();
    {
        // Changing range or value would emit valueChanged, which leads through ShowPageAt back
        // into Refresh.
        const QSignalBlocker blocker(pageSpin_);
        pageSpin_->setRange(count == 0 ? 0 : 1, std::max(1, count));
        pageSpin_->setValue(count == 0 ? 0 : pageIndex_ + 1);
    }
    pageSpin_->setEnabled(count > 1);
    pageCountLabel_->setText(QStringLiteral("/ %1 页").arg(count));
    for (const char *name : {"actFirst", "actPrior"})
        findChild<QAction *>(QLatin1String(name))->setEnabled(pageIndex_ > 0);
    for (const char *name : {"actNext", "actLast"})
        findChild<QAction *>(QLatin1String(name))->setEnabled(pageIndex_ + 1 < count);
    findChild<QAction *>(QStringLiteral("actPrint"))->setEnabled(count > 0);
    findChild<QToolButton *>(QStringLiteral("btnExport"))->setEnabled(count > 0);
    ShowZoomInBox(*zoomBox_, fit_ == Fit::Page ? -2.0 : fit_ == Fit::Width ? -1.0 : zoom_, zoom_);
    // A null report gives an empty desk, as index 0 names no page when the count is 0.
    pageView_->ShowPage(count > 0 ? &report_ : nullptr, pageIndex_, zoom_);
}

bool PreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The fit follows the room the page has once the window is laid out, and every later resize.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) {
        if (fit_ == Fit::Width)
            FitWidth();
        else if (fit_ == Fit::Page)
            FitPage();
    } else if (const std::optional<double> zoom = CtrlWheelZoom(*event, zoom_);
               watched == scroll_->viewport() && zoom) {
        SetZoom(*zoom);
        // Returning true keeps the wheel event from the scroll area, which would otherwise scroll
        // as well as zoom.
        return true;
    }
    // A resize goes on from here after the fit, so the scroll area still handles it.
    return QDialog::eventFilter(watched, event);
}

void PreviewWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Home:
        ShowPageAt(0);
        return;
    case Qt::Key_End:
        ShowPageAt(PageCount() - 1);
        return;
    case Qt::Key_Plus:
    // On many keyboards plus shares a key with =, so zooming in works without Shift.
    case Qt::Key_Equal:
        SetZoom(zoom_ * ZoomStep);
        return;
    case Qt::Key_Minus:
        SetZoom(zoom_ / ZoomStep);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// Runs the export under a progress dialog and returns its error text. Cancelling returns
// ExportCancelled without a message, a failure is shown and returned, and success emits
// PagesDelivered and gives an empty text.
QString PreviewWindow::ExportTo(ExportFormat format, const QString &path)
{
    QProgressDialog progress(QStringLiteral("正在导出，请稍候......"), QStringLiteral("取消"), 0, PageCount(),
                             this);
    progress.setObjectName(QStringLiteral("exportProgress"));
    progress.setWindowTitle(Caption);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    QStringList written;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error = ExportReport(
        report_, format, path, ExportSettings{},
        [&](int done, int total) {
            progress.setMaximum(total);
            // With a modal progress dialog setValue also processes events, which lets a click on
            // cancel show up in wasCanceled on the next line.
            progress.setValue(done);
            return !progress.wasCanceled();
        },
        &written);
    QApplication::restoreOverrideCursor();
    progress.reset();
    if (error == ExportCancelled)
        return error;
    if (!error.isEmpty()) {
        QMessageBox::information(this, Caption, QStringLiteral("导出失败！详细信息：") + error);
        return error;
    }
    // Emitted before the message box, so listeners do not wait for the operator to close it.
    emit PagesDelivered();
    // Names the first file written, or the requested path if the list is empty. With 3 files the
    // text ends in 等 3 个文件.
    QString where = written.value(0, path);
    if (written.size() > 1)
        where += QStringLiteral(" 等 %1 个文件").arg(written.size());
    QMessageBox::information(this, Caption, QStringLiteral("导出成功！已保存到本机电脑上：") + where);
    return {};
}

void PreviewWindow::ExportWithDialog(ExportFormat format)
{
    // The last ending alone is dropped: label.v2.xml suggests label.v2.
    QString base = report_.FileName().isEmpty() ? QStringLiteral("标签")
                                                : QFileInfo(report_.FileName()).completeBaseName();
    QFileDialog dialog(this, QStringLiteral("导出"), base + QLatin1Char('.') + ExportExtension(format),
                       FileFilter(format));
    dialog.setObjectName(QStringLiteral("exportFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // the exports replace a file without asking
    dialog.setDefaultSuffix(ExportExtension(format));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    ExportTo(format, dialog.selectedFiles().constFirst());
}

void PreviewWindow::PrintReportNow()
{
    if (PageCount() == 0)
        return;
    PrintResult printed;
    if (report_.printOptions.showDialog) {
        QPrinter printer(QPrinter::HighResolution);
        const QString name = ChoosePrinterName(report_);
        if (!name.isEmpty())
            printer.setPrinterName(name);
        printer.setCopyCount(std::max(1, report_.printOptions.copies)); // what the dialog offers first
        QPrintDialog dialog(&printer, this);
        dialog.setObjectName(QStringLiteral("printDialog"));
        dialog.setMinMax(1, PageCount());
        // A cancelled dialog is neither a delivery nor a failure, so no signal goes out.
        if (dialog.exec() != QDialog::Accepted)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        printed = PrintReport(report_, printer);
        QApplication::restoreOverrideCursor();
    } else {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        printed = PrintReport(report_);
        QApplication::restoreOverrideCursor();
    }
    if (!printed.error.isEmpty()) {
        QMessageBox::information(this, Caption, QStringLiteral("打印失败！详细信息：") + printed.error);
        emit PrintFailed(printed.error);
        return;
    }
    emit PagesDelivered();
    if (!printed.notice.isEmpty())
        QMessageBox::information(this, Caption, printed.notice);
}

bool ShowReport(Report &report, QWidget *parent, bool clearLastReport)
{
    return ShowReport(report, parent, clearLastReport, PreviewOutputs{});
}

bool ShowReport(Report &report, QWidget *parent, bool clearLastReport, const PreviewOutputs &outputs)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool prepared = report.PrepareReport(clearLastReport);
    QApplication::restoreOverrideCursor();
    if (!prepared) {
        QMessageBox::information(parent, Caption,
                                 QStringLiteral("预览失败！详细信息：") + report.LastError());
        return false;
    }
    // Declared before the window and so destroyed after it; the order keeps its destructor from
    // running while the preview still uses the report.
    const ReadingReleaser releaser(report);
    PreviewWindow window(report, parent);
    if (outputs.delivered)
        QObject::connect(&window, &PreviewWindow::PagesDelivered, &window, outputs.delivered);
    if (outputs.printFailed)
        QObject::connect(&window, &PreviewWindow::PrintFailed, &window, outputs.printFailed);
    // Blocks until the window closes. True means that the preview was shown, whether or not
    // anything was printed or exported.
    window.exec();
    return true;
}

} // namespace report
