// The XLS export: the sheet layout of the prepared pages in an Excel 97-2003 workbook (the BIFF8 writer
// of platform/sheet). The format holds no merged cells or pictures here: each object's text stands in the
// top-left cell of its block, and a barcode gives the data it encodes.
#include "platform/report/MemoView.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/XlsWorkbook.h"

#include <QSaveFile>

#include <cmath>

namespace report
{

QString ExportToXls(const Report &report, const QString &path, const ExportProgress &progress)
{
    SheetLayout layout;
    if (!BuildSheetLayout(report, 0, layout, progress))
        return ExportCancelled;
    if (layout.RowCount() > sheet::XlsWorkbook::MaxRows ||
        layout.ColumnCount() > sheet::XlsWorkbook::MaxColumns)
        return QStringLiteral("报表超出 Excel2003 工作表的 %1 行或 %2 列")
            .arg(sheet::XlsWorkbook::MaxRows)
            .arg(sheet::XlsWorkbook::MaxColumns);
    QByteArray bytes;
    try {
        sheet::XlsWorkbook workbook;
        const int index = workbook.AddSheet(QStringLiteral("Sheet1"));
        for (int c = 0; c < layout.ColumnCount(); ++c)
            workbook.SetColumnWidth(
                index, c, static_cast<int>(std::lround(layout.columnEdges[c + 1] - layout.columnEdges[c])));
        for (const SheetItem &item : layout.items) {
            if (!item.content.hasText)
                continue;
            sheet::XlsCellStyle style;
            if (const auto *memo = dynamic_cast<const MemoView *>(item.object))
                style.bold = memo->font.bold;
            workbook.WriteText(index, item.firstRow, item.firstColumn, item.content.text, style);
        }
        bytes = workbook.ToBytes();
    } catch (const sheet::Error &error) {
        return QStringLiteral("无法生成 Excel2003 文件：%1").arg(error.Message());
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return QStringLiteral("无法写入文件 %1：%2").arg(path, file.errorString());
    }
    if (!file.commit())
        return QStringLiteral("无法保存文件 %1：%2").arg(path, file.errorString());
    return {};
}

} // namespace report
