/*
 * Opens a workbook according to its leading bytes and hands it to the reader for its kind.
 * OpenWorkbook checks the file size, scales the limits, then either passes the path on for a zip
 * or loads a compound file and extracts its Workbook stream. ReadWholeSheet builds on it to
 * collect one sheet's rows, which the cell look-ups then search.
 */
#include "platform/sheet/WorkbookReader.h"

#include "platform/sheet/CompoundFileReader.h"

#include <QFile>

#include <algorithm>

namespace sheet
{

// The floors give way at 2 MiB of file, for cells at 3 MiB: at the default limits a 10 MiB file
// may unpack to 640 MiB and hold 5 242 880 cells. OpenWorkbook tests maxFileBytes first, which by
// default keeps the products far inside qint64.
ReadLimits ReadLimits::ForFileOf(qint64 fileBytes) const
{
    ReadLimits limits = *this;
    if (!growWithFile)
        return limits;
    limits.maxUnpackedBytes = std::max(maxUnpackedBytes, fileBytes * 64);
    limits.maxCells = std::max(maxCells, fileBytes / 2);
    limits.maxSharedStrings = std::max(maxSharedStrings, fileBytes / 2);
    limits.maxTextCharacters = std::max(maxTextCharacters, fileBytes * 4);
    return limits;
}

// A binary search, so the cells must be in ascending column order. The result refers into `cells`,
// or to a shared static when the column is missing, so it must not be used after `cells` changes
// or goes.
const Cell &CellAt(const std::vector<RowCell> &cells, int column)
{
    static const Cell empty;
    const auto found = std::lower_bound(cells.begin(), cells.end(), column,
                                        [](const RowCell &cell, int wanted) { return cell.column < wanted; });
    return found != cells.end() && found->column == column ? found->cell : empty;
}

const Cell &SheetRows::At(size_t row, int column) const
{
    static const std::vector<RowCell> none;
    return CellAt(row < rows.size() ? rows[row] : none, column);
}

std::unique_ptr<WorkbookReader> OpenWorkbook(const QString &path, QString *error, const ReadLimits &limits)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法打开文件 %1：%2").arg(path, file.errorString());
        return nullptr;
    }
    if (file.size() > limits.maxFileBytes) {
        *error = QStringLiteral("文件过大（超过 %1 MB）").arg(limits.maxFileBytes >> 20);
        return nullptr;
    }
    const ReadLimits scaled = limits.ForFileOf(file.size());
    // peek() leaves the position at 0, so readAll() below still gets the whole file.
    const QByteArray head = file.peek(8);
    if (head.startsWith("PK\x03\x04")) {
        file.close();
        return OpenXlsxWorkbook(path, scaled, error);
    }
    const QByteArray bytes = file.readAll();
    if (bytes.size() != file.size()) {
        *error = QStringLiteral("无法读取文件 %1：%2").arg(path, file.errorString());
        return nullptr;
    }
    if (!IsCompoundFile(bytes)) {
        *error = bytes.isEmpty()
                     ? QStringLiteral("文件是空的")
                     : QStringLiteral("不是 Excel 工作簿（xls 或 xlsx）：可能是另存为 xls 的网页或文本文件");
        return nullptr;
    }
    const CompoundFileReader container(bytes);
    if (!container.Error().isEmpty()) {
        *error = container.Error();
        return nullptr;
    }
    const QStringList streams = container.StreamNames();
    const auto has = [&](const char *name) {
        return streams.contains(QLatin1String(name), Qt::CaseInsensitive);
    };
    // An xlsx with a password to open is a compound file with the encrypted package inside.
    if (has("EncryptedPackage") || has("EncryptionInfo")) {
        *error = QStringLiteral("工作簿设有打开密码，请在 Excel 中取消密码后再导入");
        return nullptr;
    }
    // Asked after the password test, as an encrypted package would otherwise be reported as a file
    // without workbook data.
    if (!has("Workbook")) {
        *error = has("Book") ? QStringLiteral("不支持 Excel 95 及更早版本的 xls 文件，请另存为新版本后再导入")
                             : QStringLiteral("不是 Excel 工作簿（文件中没有工作簿数据）");
        return nullptr;
    }
    QByteArray workbook;
    *error = container.ReadStream(QStringLiteral("Workbook"), &workbook);
    if (!error->isEmpty())
        return nullptr;
    return OpenXlsWorkbook(workbook, scaled, error);
}

QString ReadWholeSheet(const QString &path, int index, SheetRows *sheet, const ReadLimits &limits)
{
    QString error;
    const std::unique_ptr<WorkbookReader> reader = OpenWorkbook(path, &error, limits);
    if (!reader)
        return error;
    const QStringList names = reader->SheetNames();
    if (index < 0 || index >= names.size())
        return QStringLiteral("工作簿中没有第 %1 个工作表").arg(index + 1);
    sheet->name = names.at(index);
    sheet->rows.clear();
    // Rows come in ascending order with gaps: if the first is row 4, the vector grows to 5 and
    // rows 0 to 3 stay empty. An error can follow rows already stored, so callers must go by the
    // returned text.
    return reader->ReadSheet(index, [sheet](int row, const std::vector<RowCell> &cells) {
        if (sheet->rows.size() <= size_t(row))
            sheet->rows.resize(size_t(row) + 1);
        sheet->rows[size_t(row)] = cells;
        return true;
    });
}

} // namespace sheet
