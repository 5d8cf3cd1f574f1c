#include "import/ImportRowInsert.h"

#include "records/RecordWrites.h"

QString ImportRowInsert(const QString &targetTable, const QString &columns, const QString &values,
                        const QString &duplicateCondition, const QString &codeCaption,
                        const QString &keyColumn, int autoCode, int numberingRule)
{
    // A condition that is always true stands for "no condition": the whole table is counted.
    const QString condition = duplicateCondition.isEmpty() ? QStringLiteral("1=1") : duplicateCondition;
    return AddRecord(nullptr, targetTable, columns, values, condition, codeCaption, keyColumn, QString(),
                     QString(), autoCode > 0 ? numberingRule : 0)
        .error;
}
