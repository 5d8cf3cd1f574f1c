#pragma once

#include "platform/report/SheetLayout.h"

#include <QString>
#include <QStringList>

// Exports of a prepared report: PDF, pictures (PNG, JPEG, BMP, TIFF, GIF) and spreadsheets (XLSX, XLS).
// Every file is written through a temporary file and a rename, so a failed export leaves no half file and
// an existing file is replaced only by a complete one.
namespace report
{

class Report;

enum class ExportFormat { Pdf, Png, Jpeg, Bmp, Tiff, Gif, Xlsx, Xls };

struct ExportSettings {
    double imageDpi = 300; // pictures; labels are printed at 203 or 300 dpi
    int jpegQuality = 100;
    double sheetPictureDpi = 192; // barcodes and pictures placed into XLSX
};

// The PDF document information.
inline const QString PdfTitle = QStringLiteral("导出PDF");
inline const QString PdfAuthor = QStringLiteral("VLQ");
inline const QString PdfSubject = QStringLiteral("导出PDF");
inline const QString PdfCreator = QStringLiteral("VLQ");
inline const QString PdfProducer = QStringLiteral("VLQ");

QString ExportExtension(ExportFormat format); // "pdf", "png", "jpg", "bmp", "tif", "gif", "xlsx", "xls"
QString ExportCaption(ExportFormat format);   // what the preview's export menu shows
const std::vector<ExportFormat> &AllExportFormats();

// The files a picture export writes for a report of pageCount pages: the path itself for one page,
// otherwise the path's name followed by "_1", "_2" ... before the extension.
QStringList ImageFileNames(const QString &path, int pageCount);

// Exports the prepared pages. written receives the files made. Empty text on success, else the reason;
// "已取消" when the progress callback cancelled; Report::ReadFailure when rows could not be read, with
// nothing written from the page that met it on (a picture export keeps the whole pages before it).
QString ExportReport(const Report &report, ExportFormat format, const QString &path,
                     const ExportSettings &settings = {}, const ExportProgress &progress = {},
                     QStringList *written = nullptr);

QString ExportToImages(const Report &report, ExportFormat format, const QString &path,
                       const ExportSettings &settings, const ExportProgress &progress, QStringList *written);
QString ExportToXlsx(const Report &report, const QString &path, const ExportSettings &settings,
                     const ExportProgress &progress);
QString ExportToXls(const Report &report, const QString &path, const ExportProgress &progress);

inline const QString ExportCancelled = QStringLiteral("已取消");

} // namespace report
