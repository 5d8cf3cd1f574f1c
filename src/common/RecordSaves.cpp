/*
 * Passes the saves of the dialogs on to AddRecord and UpdateRows, which do the database work, and
 * settles two arguments on the way: the numbering rule and the refusal text.
 */
#include "common/RecordSaves.h"

#include "records/RecordWrites.h"

// autoNumber is a switch: 1 with billConfigId 7 passes rule 7, while 0 or a negative value passes
// 0 whatever billConfigId holds.
Outcome AddRecordAutoCode(db::MemTable &memTable, const QString &tableName, const QString &insertFields,
                          const QString &insertValues, const QString &duplicateCondition,
                          const QString &duplicateLabel, const QString &keyField, int autoNumber,
                          int billConfigId, const QString &fromText, const QString &fieldList)
{
    return AddRecord(&memTable, tableName, insertFields, insertValues, duplicateCondition, duplicateLabel,
                     keyField, fromText, fieldList, autoNumber > 0 ? billConfigId : 0);
}

Outcome UpdateRecordList(const QString &tableName, const QString &setClause, const QString &existCondition,
                         const QString &duplicateCondition, const QString &updateCondition,
                         const QString &countField, const QString &duplicateText)
{
    // The caller words the refusal; the text is never guessed from the condition.
    return UpdateRows(tableName, setClause, existCondition, duplicateCondition, updateCondition, countField,
                      duplicateText.isEmpty() ? QStringLiteral("保存失败！该资料已存在！") : duplicateText);
}
