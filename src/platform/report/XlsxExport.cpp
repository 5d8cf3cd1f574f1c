// The XLSX export: the sheet layout of the prepared pages written through libxlsxwriter, texts with the
// objects' fonts and alignment in merged cells, barcodes and pictures as PNG pictures over their cells.
#include "platform/report/MemoView.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/sheet/CellRules.h"
#include "platform/sheet/FileMode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace report
{

namespace
{

// The worksheet limits of the XLSX format, 2^20 rows and 2^14 columns. They are compared with
// counts, not indexes: a layout of exactly 1048576 rows passes, its last zero-based row being
// 1048575.
constexpr int MaxXlsxRows = 1048576;
constexpr int MaxXlsxColumns = 16384;

// Closes the workbook on the early returns of ExportToXlsx, since workbook_close is also what
// frees it. A deleter has no way to hand back the close error, so the successful path releases the
// pointer and closes it itself.
struct WorkbookCloser {
    void operator()(lxw_workbook *workbook) const { workbook_close(workbook); }
};

uint8_t HorizontalAlignment(HAlign align)
{
    switch (align) {
    case HAlign::Left:
        return LXW_ALIGN_LEFT;
    case HAlign::Right:
        return LXW_ALIGN_RIGHT;
    case HAlign::Center:
        return LXW_ALIGN_CENTER;
    case HAlign::Justify:
        return LXW_ALIGN_JUSTIFY;
    }
    // Reached only by a value outside the enumerators, which a cast could produce.
    return LXW_ALIGN_LEFT;
}

uint8_t VerticalAlignment(VAlign align)
{
    switch (align) {
    case VAlign::Top:
        return LXW_ALIGN_VERTICAL_TOP;
    case VAlign::Center:
        return LXW_ALIGN_VERTICAL_CENTER;
    case VAlign::Bottom:
        return LXW_ALIGN_VERTICAL_BOTTOM;
    }
    return LXW_ALIGN_VERTICAL_TOP;
}

// One cell format per distinct look; libxlsxwriter keeps them until the workbook closes.
class Formats
{
  public:
    explicit Formats(lxw_workbook *workbook) : workbook_(workbook) {}

    // Gives the format for an object's text, made on first use and then shared by each memo of the
    // same look. The workbook owns the result, so callers must not free it or use it after the
    // close.
    lxw_format *For(const ReportComponent *object)
    {
        const auto *memo = dynamic_cast<const MemoView *>(object);
        if (!memo)
            return Plain();
        const FontSpec &font = memo->font;
        // The key must hold each property that is set on the format below; one left out would let
        // two different looks share the first one's format. The two alignments are packed as tens
        // and units, so values 2 and 1 give 21, which stays unambiguous while vAlign is below 10.
        const QString key = QStringLiteral("%1|%2|%3%4%5%6|%7|%8|%9")
                                .arg(font.family)
                                .arg(font.size)
                                .arg(font.bold)
                                .arg(font.italic)
                                .arg(font.underline)
                                .arg(font.strikeOut)
                                .arg(font.color.rgb())
                                .arg(static_cast<int>(memo->hAlign) * 10 + static_cast<int>(memo->vAlign))
                                .arg(memo->wordWrap);
        auto it = formats_.find(key);
        if (it != formats_.end())
            return *it;
        lxw_format *format = workbook_add_format(workbook_);
        // When the vector grows it moves the QByteArrays, and their character data stays where it
        // is, so pointers taken earlier remain valid.
        names_.push_back(font.family.toUtf8());
        format_set_font_name(format, names_.back().constData());
        format_set_font_size(format, font.size);
        if (font.bold)
            format_set_bold(format);
        if (font.italic)
            format_set_italic(format);
        if (font.underline)
            format_set_underline(format, LXW_UNDERLINE_SINGLE);
        if (font.strikeOut)
            format_set_font_strikeout(format);
        // rgb() carries alpha in its top byte and the library wants plain RGB: 0xFF336699 becomes
        // 0x336699.
        format_set_font_color(format, font.color.rgb() & 0xFFFFFF);
        // The second call does not undo the first: the library tells horizontal from vertical by
        // the constant and keeps one of each.
        format_set_align(format, HorizontalAlignment(memo->hAlign));
        format_set_align(format, VerticalAlignment(memo->vAlign));
        if (memo->wordWrap)
            format_set_text_wrap(format);
        formats_.insert(key, format);
        return format;
    }

  private:
    // The one format shared by objects that are not memos, made only when such an object first
    // needs it.
    lxw_format *Plain()
    {
        if (!plain_) {
            plain_ = workbook_add_format(workbook_);
            format_set_align(plain_, LXW_ALIGN_VERTICAL_TOP);
        }
        return plain_;
    }

    lxw_workbook *workbook_;
    QHash<QString, lxw_format *> formats_;
    std::vector<QByteArray> names_;
    lxw_format *plain_ = nullptr;
};

QString LxwError(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

} // namespace

// Returns an empty string on success, ExportCancelled when the layout step is stopped, and
// otherwise a message for the operator. The target path is replaced only by the final rename, so a
// failure before that leaves an existing file as it was.
QString ExportToXlsx(const Report &report, const QString &path, const ExportSettings &settings,
                     const ExportProgress &progress)
{
    SheetLayout layout;
    if (!BuildSheetLayout(report, settings.sheetPictureDpi, layout, progress))
        return ExportCancelled;
    // Checked before any file is made. It also keeps the later casts to lxw_col_t, a 16-bit type,
    // from losing digits.
    if (layout.RowCount() > MaxXlsxRows || layout.ColumnCount() > MaxXlsxColumns)
        return QStringLiteral("报表超出 Excel 工作表的行数或列数");

    // libxlsxwriter writes to a file name: a temporary file beside the target, renamed over it at the end.
    const QFileInfo target(path);
    // The same directory keeps the rename within one file system. For a target a.xlsx the name is
    // .a.xlsx. followed by six generated characters.
    QTemporaryFile temporary(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temporary.open())
        return QStringLiteral("无法写入文件 %1：%2").arg(path, temporary.errorString());
    const QByteArray temporaryName = QFile::encodeName(temporary.fileName());
    // Closing keeps the file on disk under its name, so the library can open it again; it is
    // removed when the object is destroyed.
    temporary.close();

    // libxlsxwriter copies cell texts at once; picture buffers and font names must live until it closes.
    lxw_error closeError = LXW_NO_ERROR;
    {
        lxw_workbook_options options{};
        // Constant memory mode flushes a row once a later one is begun, which would demand items
        // in row order and hinder merges over several rows.
        options.constant_memory = LXW_FALSE;
        std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(
            workbook_new_opt(temporaryName.constData(), &options));
        if (!workbook)
            return QStringLiteral("无法创建 Excel 文件 %1").arg(path);
        const QByteArray author = PdfAuthor.toUtf8();
        lxw_doc_properties properties{};
        properties.author = const_cast<char *>(author.constData());
        workbook_set_properties(workbook.get(), &properties);
        lxw_worksheet *sheet = workbook_add_worksheet(workbook.get(), nullptr);
        for (int c = 0; c < layout.ColumnCount(); ++c) {
            const double width = layout.columnEdges[c + 1] - layout.columnEdges[c];
            // A width that rounds to zero would hide the column, so 0.4 becomes 1 pixel. Report
            // units are 1/96 inch, hence used as pixels unscaled.
            worksheet_set_column_pixels(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                        static_cast<uint32_t>(std::max(1L, std::lround(width))), nullptr);
        }
        for (int r = 0; r < layout.RowCount(); ++r) {
            const double height = layout.rowEdges[r + 1] - layout.rowEdges[r];
            worksheet_set_row_pixels(sheet, static_cast<lxw_row_t>(r),
                                     static_cast<uint32_t>(std::max(1L, std::lround(height))), nullptr);
        }
        Formats formats(workbook.get());
        for (const SheetItem &item : layout.items) {
            const auto row = static_cast<lxw_row_t>(item.firstRow);
            const auto column = static_cast<lxw_col_t>(item.firstColumn);
            // A picture item without PNG data falls through to the text branch and still gets its
            // cell.
            if (item.content.picture && !item.png.isEmpty()) {
                lxw_image_options image{};
                // The PNG carries the resolution it was drawn at (sheetPictureDpi), and libxlsxwriter sizes
                // it by that: scaled by one, the picture covers the object's place exactly.
                image.x_scale = image.y_scale = 1;
                // Offsets count from the top-left of the first cell: an object at 53.6 in a column
                // starting at 50 is shifted by 4 pixels.
                image.x_offset = static_cast<int32_t>(
                    std::lround(item.rect.left() - layout.columnEdges[item.firstColumn]));
                image.y_offset =
                    static_cast<int32_t>(std::lround(item.rect.top() - layout.rowEdges[item.firstRow]));
                const lxw_error error = worksheet_insert_image_buffer_opt(
                    sheet, row, column, reinterpret_cast<const unsigned char *>(item.png.constData()),
                    static_cast<size_t>(item.png.size()), &image);
                if (error != LXW_NO_ERROR)
                    return QStringLiteral("无法写入图片：%1").arg(LxwError(error));
                continue;
            }
            // The cut comes before the conversion, so the limit is not measured in UTF-8 bytes, of
            // which a Chinese character takes three.
            const QByteArray text =
                sheet::CutText(sheet::StorableText(item.content.text), sheet::MaxCellText).toUtf8();
            lxw_format *format = formats.For(item.object);
            // The library refuses to merge a single cell. Columns 1 to 3 of one row are merged; an
            // item with equal first and last indexes is written plainly.
            const lxw_error error =
                item.lastRow > item.firstRow || item.lastColumn > item.firstColumn
                    ? worksheet_merge_range(sheet, row, column, static_cast<lxw_row_t>(item.lastRow),
                                            static_cast<lxw_col_t>(item.lastColumn), text.constData(), format)
                    : worksheet_write_string(sheet, row, column, text.constData(), format);
            if (error != LXW_NO_ERROR)
                return QStringLiteral("无法写入单元格：%1").arg(LxwError(error));
        }
        // Released first, or the deleter would close a freed workbook again. The close writes the
        // actual file, so most disk errors surface here.
        lxw_workbook *raw = workbook.release();
        closeError = workbook_close(raw);
    }
    if (closeError != LXW_NO_ERROR) {
        QFile::remove(temporary.fileName());
        return QStringLiteral("无法保存 Excel 文件 %1：%2").arg(path, LxwError(closeError));
    }
    // Exported files get the permissions of any file the operator saves (a temporary file is private).
    QFile::setPermissions(temporary.fileName(), sheet::ExportPermissions(path));
    // rename() replaces an existing file in one step.
    if (std::rename(temporaryName.constData(), QFile::encodeName(path).constData()) != 0)
        return QStringLiteral("无法保存文件 %1").arg(path);
    // Switched off only after the rename: until then, each early return lets the destructor delete
    // the temporary file.
    temporary.setAutoRemove(false);
    return {};
}

} // namespace report
