// import_templates <folder>: writes 产品资料导入模板.xls and 客户资料导入模板.xls into the folder.
#include "import/ImportTemplates.h"
#include "platform/sheet/SheetWriters.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include <cstdio>

// Arguments count the program name, so a single folder makes two. The exit code is 2 for wrong
// usage, 1 when a file can't be written and 0 when both are done.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: import_templates <folder>\n");
        return 2;
    }
    for (const ImportKind kind : {ImportKind::Products, ImportKind::Customers}) {
        // QSaveFile replaces the target only at commit, so a failed write leaves an earlier
        // template as it was. The first failure ends the run.
        QSaveFile file(QDir(arguments[1]).filePath(KindTable(kind).templateName));
        if (!file.open(QIODevice::WriteOnly) || file.write(sheet::XlsBytes(ImportTemplateSheet(kind))) < 0 ||
            !file.commit()) {
            std::fprintf(stderr, "import_templates: %s\n", qPrintable(file.errorString()));
            return 1;
        }
    }
    return 0;
}
