/*
 * Turns style types, numbers and stored file names into template paths under the program folder.
 * An empty string is the answer for a refused name or a type without files, so callers must test
 * for it.
 */
#include "printing/StyleFiles.h"

#include "base/Globals.h"

#include <QFileInfo>

namespace printing
{

bool IsBareTemplateName(const QString &fileName)
{
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return false;
    // Both slash kinds are refused on any platform, and the colon rules out drive prefixes such as
    // C:.
    return !fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\')) &&
           !fileName.contains(QChar(0)) && !fileName.contains(QLatin1Char(':'));
}

QString PrintFolder()
{
    return AppPath + QStringLiteral("/Print");
}

QString StyleTemplatePath(const QString &printFile)
{
    return IsBareTemplateName(printFile) ? PrintFolder() + QLatin1Char('/') + printFile : QString();
}

QString SampleTemplatePath(int styleType)
{
    return styleType == ProductLabelStyleType ? AppPath + QStringLiteral("/Print_bak/Sample_barcode.lbt")
                                              : QString();
}

QString StyleFileName(int styleType, int number)
{
    return styleType == ProductLabelStyleType
               ? QStringLiteral("aa_barcode") + QString::number(number) + QStringLiteral(".lbt")
               : QString();
}

QString StyleNameFromFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes: a.b.lbt gives a.b. A leading dot is kept, so .lbt stays .lbt
    // and does not become an empty name.
    return dot > 0 ? name.left(dot) : name;
}

} // namespace printing
