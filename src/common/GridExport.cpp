/*
 * Writes the rows of a grid to a file chosen in a save dialog. ExportGridToFile drives the whole
 * run: it tests the right and the row count, takes format and name from the dialog, settles the
 * final path and only then writes. The small functions before it keep filter entries, formats and
 * path rules apart from the dialog. Refusals and cancels return early; a finished or failed write
 * ends in one message at the bottom.
 */
#include "common/GridExport.h"

#include "base/ErrorLog.h"
#include "base/LogCodes.h"
#include "base/TextTrim.h"
#include "common/RightCodes.h"
#include "platform/os/Clock.h"
#include "platform/sheet/SheetError.h"
#include "platform/ui/GridSheetData.h"
#include "platform/ui/GridView.h"
#include "uikit/Messages.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace
{

// Same order as ExportFilterEntries: the filter index, less one, selects the format here.
constexpr sheet::ExportFormat filterFormats[] = {sheet::ExportFormat::Xlsx, sheet::ExportFormat::Xls,
                                                 sheet::ExportFormat::Text, sheet::ExportFormat::Html,
                                                 sheet::ExportFormat::Xml};

// Restores the cursor however the export ends.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

QStringList ExportFilterEntries()
{
    return {QStringLiteral("Excel2007 文件(*.xlsx)"), QStringLiteral("Excel2003 文件(*.xls)"),
            QStringLiteral("文本文件(*.txt)"), QStringLiteral("HTML文件(*.html)"),
            QStringLiteral("XML文件(*.xml)")};
}

sheet::ExportFormat ExportFormatOfFilter(int filterIndex)
{
    // The index counts from 1; a value outside 1 to 5 falls back to Xlsx, so the array is never
    // read out of range.
    return filterIndex >= 1 && filterIndex <= 5 ? filterFormats[filterIndex - 1] : sheet::ExportFormat::Xlsx;
}

QString ExportSuggestedName(const QString &caption, const QDateTime &now)
{
    return caption + u'_' + now.toString(QStringLiteral("yyyyMMddHHmmss"));
}

// With Xlsx, "/tmp/ a.b.xls " becomes "/tmp/a.b.xlsx": the folder part ends at the last slash, the
// name is trimmed at both ends and only the part after its last dot is replaced.
QString ExportTargetPath(const QString &chosen, sheet::ExportFormat format)
{
    const QString trimmed = TrimControls(chosen);
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    const QString folder = trimmed.left(slash + 1);
    QString name = TrimControls(trimmed.mid(slash + 1));
    const qsizetype dot = name.lastIndexOf(u'.');
    // A leading dot starts a name, not an extension: ".list" stays whole and gets the extension
    // added.
    if (dot > 0)
        name.truncate(dot);
    return folder + name + u'.' + sheet::ExportExtension(format);
}

void ExportGridToFile(QWidget *form, ui::GridView *view, const QString &rightCode)
{
    if (!rightCode.isEmpty() && !HasRight(rightCode)) {
        ShowInfoMessage(form, RightRefusalText(rightCode));
        return;
    }
    if (view->RowCount() == 0) {
        ShowInfoMessage(form, QStringLiteral("当前无数据！"));
        return;
    }
    const QString caption = form->windowTitle();
    QString message;
    try {
        QFileDialog dialog(form);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Our own dialog (the tests drive it) that leaves the overwrite question to the export, which
        // asks it about the path it will really write.
        dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
        const QStringList filters = ExportFilterEntries();
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.front());
        dialog.selectFile(ExportSuggestedName(caption, os::CurrentDateTime()));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        // A filter that is not in the list gives -1 + 1 = 0, which ExportFormatOfFilter maps to
        // Xlsx.
        const sheet::ExportFormat format =
            ExportFormatOfFilter(int(filters.indexOf(dialog.selectedNameFilter())) + 1);
        const QString path = ExportTargetPath(dialog.selectedFiles().front(), format);
        if (QFileInfo::exists(path) && !AskQuestion(form, QStringLiteral("文件名已存在，是否覆盖？")))
            return;
        std::vector<sheet::CellNotice> changed;
        {
            // The inner block restores the cursor before a message appears, also when the write
            // throws.
            WaitCursor wait;
            changed = sheet::WriteSheetFile(format, path,
                                            ui::GridSheetData(*view, caption, view->CheckBoxSelection()));
        }
        message = QStringLiteral("导出成功！已保存到本机电脑上：") + path;
        if (!changed.empty())
            message += u'\n' + sheet::NoticeText(changed);
    } catch (const sheet::Error &failure) {
        WriteErrorLog(failure.Message(), logcode::GridExport, 0, 0);
        message = QStringLiteral("导出失败！");
    } catch (const std::exception &failure) {
        WriteErrorLog(QString::fromUtf8(failure.what()), logcode::GridExport, 0, 0);
        message = QStringLiteral("导出失败！");
    }
    ShowInfoMessage(form, message);
}
