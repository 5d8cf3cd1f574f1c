/*
 * Installs Qt's own Chinese texts from Qt's translations folder into the running application,
 * which must already exist.
 */
#include "platform/report/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace report
{

bool LoadQtChineseTranslations()
{
    // Set only after a successful install, so a failed load is tried again on the next call.
    static QTranslator *installed = nullptr;
    if (installed)
        return true;
    auto *translator = new QTranslator(QCoreApplication::instance()); // lives as long as the application
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

} // namespace report
