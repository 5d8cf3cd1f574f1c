#pragma once
// The statements that store one product, and the save itself (on the editor's save worker).
//
// Insert: the column and value lists hold the texts that are not empty, the category when there is one,
// the dates that are set, and always the numbers, the flag, startdate, updatetime, updateop and (last)
// tablecode. An empty code is left to automatic numbering (rule 1): the code is drawn inside the insert's
// transaction, and the unique index on tablecode refuses it should it be taken meanwhile.
//
// Update: one set item for each column whose value differs from the loaded row, then always updatetime
// and updateop. A changed code is checked against the other products; a change of its letter case only
// is allowed.
//
// Text values are quoted with QuoteSqlText; nothing is trimmed.

#include "products/GoodsRecord.h"

#include <QDateTime>
#include <QString>

namespace db
{
class MemTable;
}

struct GoodsInsertLists {
    QString columns;
    QString values;
    bool autoNumber = false; // the code was empty: tablecode ends the column list without a value
};

GoodsInsertLists BuildGoodsInsertLists(const GoodsFields &fields, const QDateTime &now,
                                       const QString &operatorName);

// The set list of an update against the current row of `loaded` (the product as loaded, joined shape)
// and the duplicate condition of the new code (empty when the code did not change, or changed only its
// letter case).
struct GoodsUpdateSet {
    QString setList;
    QString duplicateCondition;
};
GoodsUpdateSet BuildGoodsUpdateSet(const GoodsFields &fields, db::MemTable &loaded, int goodsId,
                                   const QDateTime &now, const QString &operatorName);

// The save: saveAction 2 updates product goodsId, 0 and 1 insert a new one. Returns "" when the product
// was stored, then `edit` holds the stored row read back in the joined shape; otherwise the operator's
// text ("产品编号重复！", "保存失败！编号重复！", "保存失败！该资料不存在！", "保存失败！") and `edit` is
// left as it was.
QString BuildGoodsSaveSql(int saveAction, int goodsId, const GoodsFields &fields, db::MemTable &edit);
