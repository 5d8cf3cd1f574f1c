#pragma once
// The operation-log rows (xt_log) of product changes.

#include <QString>

#include <vector>

class InsertBatchMemory;

namespace db
{
class Query;
}

struct ProductRef {
    int goodsId = 0;
    QString tableCode;
};

// The products a condition selects (goodsid and tablecode), in key order.
std::vector<ProductRef> SelectProducts(const QString &condition, db::Query &lookup);
// The products whose keyColumn holds key, the key bound (one compiled statement for every key).
std::vector<ProductRef> SelectProductsByKey(const QString &keyColumn, qint64 key, db::Query &lookup);

// One xt_log row for the product: op_name the operator, opdate now, opcontent the text ("【新增】产品资料",
// "【修改】产品资料", "【删除】产品资料"), billcode its code, billid its key, logflag 1 (0 for a label
// print), logid the next key of xt_log (the batch's key when given). Runs in the caller's transaction.
void WriteProductLog(const ProductRef &product, const QString &content, db::Query &lookup,
                     db::Query &statement, int logFlag = 1, InsertBatchMemory *batch = nullptr);
