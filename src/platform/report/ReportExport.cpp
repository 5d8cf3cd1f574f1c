/*
 * Writes a prepared report out in the chosen format, as one document file or as one picture file
 * per page. ExportReport runs the writer for the format inside RunStoppingOnReadFailure and hands
 * it the wrapped progress callback. Picture formats go through ExportToImages, which renders a
 * page, asks the callback and only then writes that page's file. Results travel as text: empty
 * means success, anything else is the reason that ends the export.
 */
#include "platform/report/ReportExport.h"

#include "platform/report/GifFile.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPainter.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

namespace report
{

QString ExportExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Pdf:
        return QStringLiteral("pdf");
    case ExportFormat::Png:
        return QStringLiteral("png");
    case ExportFormat::Jpeg:
        return QStringLiteral("jpg");
    case ExportFormat::Bmp:
        return QStringLiteral("bmp");
    case ExportFormat::Tiff:
        return QStringLiteral("tif");
    case ExportFormat::Gif:
        return QStringLiteral("gif");
    case ExportFormat::Xlsx:
        return QStringLiteral("xlsx");
    case ExportFormat::Xls:
        return QStringLiteral("xls");
    }
    // Each enumerator returns above, so only a value outside the enumeration gets an empty
    // extension.
    return {};
}

QString ExportCaption(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Pdf:
        return QStringLiteral("PDF 文件");
    case ExportFormat::Png:
        return QStringLiteral("PNG 图片");
    case ExportFormat::Jpeg:
        return QStringLiteral("JPEG 图片");
    case ExportFormat::Bmp:
        return QStringLiteral("BMP 图片");
    case ExportFormat::Tiff:
        return QStringLiteral("TIFF 图片");
    case ExportFormat::Gif:
        return QStringLiteral("GIF 图片");
    case ExportFormat::Xlsx:
        return QStringLiteral("Excel2007 文件");
    case ExportFormat::Xls:
        return QStringLiteral("Excel2003 文件");
    }
    return {};
}

const std::vector<ExportFormat> &AllExportFormats()
{
    static const std::vector<ExportFormat> formats{ExportFormat::Pdf,  ExportFormat::Xlsx, ExportFormat::Xls,
                                                   ExportFormat::Png,  ExportFormat::Jpeg, ExportFormat::Bmp,
                                                   ExportFormat::Tiff, ExportFormat::Gif};
    return formats;
}

QStringList ImageFileNames(const QString &path, int pageCount)
{
    // A count of zero or less also gives the bare path.
    if (pageCount <= 1)
        return {path};
    const QFileInfo info(path);
    // The suffix is what follows the last dot. For out/label.png and 2 pages it is .png, the stem
    // is out/label, and the names are out/label_1.png and out/label_2.png. A path without a suffix
    // gets the number at its end.
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = info.suffix().isEmpty() ? path : path.left(path.size() - suffix.size());
    QStringList names;
    for (int page = 1; page <= pageCount; ++page)
        names << QStringLiteral("%1_%2%3").arg(stem).arg(page).arg(suffix);
    return names;
}

namespace
{

QString WriteImageFile(const QImage &image, ExportFormat format, const QString &path, int jpegQuality)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("无法写入文件 %1：%2").arg(path, file.errorString());
    QString error;
    if (format == ExportFormat::Gif) {
        error = WriteGif(image, file);
    } else {
        // GIF took the branch above, so what is none of the three named here is written as TIFF.
        const char *qtFormat = format == ExportFormat::Png    ? "PNG"
                               : format == ExportFormat::Jpeg ? "JPEG"
                               : format == ExportFormat::Bmp  ? "BMP"
                                                              : "TIFF";
        // The format is named explicitly, so the path's extension has no say in what is written.
        QImageWriter writer(&file, qtFormat);
        if (format == ExportFormat::Jpeg)
            writer.setQuality(jpegQuality);
        // Pages are opaque white: no alpha channel in any format.
        if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
            error = QStringLiteral("无法写入图片 %1：%2").arg(path, writer.errorString());
    }
    if (!error.isEmpty()) {
        // Drops the temporary file, so a file already at the path stays as it was.
        file.cancelWriting();
        return error;
    }
    // The target appears only here; a write that failed earlier also makes the commit fail.
    if (!file.commit())
        return QStringLiteral("无法保存文件 %1：%2").arg(path, file.errorString());
    return {};
}

} // namespace

QString ExportToImages(const Report &report, ExportFormat format, const QString &path,
                       const ExportSettings &settings, const ExportProgress &progress, QStringList *written)
{
    const int pageCount = report.Prepared().PageCount();
    // Without this check the loop would not run and an empty report would count as a success with
    // no file.
    if (pageCount == 0)
        return QStringLiteral("没有可导出的页面");
    const QStringList names = ImageFileNames(path, pageCount);
    for (int i = 0; i < pageCount; ++i) {
        // Rendering comes before the progress call because drawing is what reads the page's rows.
        // A read failure is then known when the callback is asked, and the page is not written.
        const QImage image = RenderPageImage(report, i, settings.imageDpi);
        if (image.isNull())
            return QStringLiteral("无法生成第 %1 页的图片").arg(i + 1);
        if (progress && !progress(i + 1, pageCount))
            return ExportCancelled;
        const QString error = WriteImageFile(image, format, names[i], settings.jpegQuality);
        // Files of earlier pages stay on disk and are already listed in written.
        if (!error.isEmpty())
            return error;
        if (written)
            written->append(names[i]);
    }
    return {};
}

QString ExportReport(const Report &report, ExportFormat format, const QString &path,
                     const ExportSettings &settings, const ExportProgress &progress, QStringList *written)
{
    if (path.isEmpty())
        return QStringLiteral("没有指定导出文件");
    // The writers must be given pageDone, not progress: only pageDone refuses once a row could not
    // be read.
    return RunStoppingOnReadFailure(report, progress, [&](const ExportProgress &pageDone) {
        QString error;
        switch (format) {
        case ExportFormat::Pdf:
            error = ExportToPdf(report, path, pageDone);
            break;
        case ExportFormat::Png:
        case ExportFormat::Jpeg:
        case ExportFormat::Bmp:
        case ExportFormat::Tiff:
        case ExportFormat::Gif:
            // Returns directly because ExportToImages lists its own files; the append below would
            // add the bare path, which is not written when there are several pages.
            return ExportToImages(report, format, path, settings, pageDone, written);
        case ExportFormat::Xlsx:
            error = ExportToXlsx(report, path, settings, pageDone);
            break;
        case ExportFormat::Xls:
            error = ExportToXls(report, path, pageDone);
            break;
        }
        if (error.isEmpty() && written)
            written->append(path);
        return error;
    });
}

} // namespace report
