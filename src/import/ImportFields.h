#pragma once
// The system fields an import fills, per import kind, and what is fixed for each kind: the target table,
// its key column, the word of the duplicate message, the category table and the numbering rule.

#include <QString>
#include <QStringList>

enum class ImportKind { Products = 0, Customers = 1 };

struct ImportKindTable {
    QString targetTable;   // "aa_goods" / "aa_company"
    QString keyColumn;     // "goodsid" / "companyid"
    QString codeCaption;   // "产品编号" / "客户编号", before "重复！"
    QString categoryTable; // "aa_goodstype" / "aa_companytype"
    QString categoryKey;   // "goodstypeid" / "companytypeid"
    int numberingRule = 0; // xt_billconfig row of the automatic number: 1 / 2
    QString gridName;      // column layout of the kind's list: "产品目录主项" / "客户目录主项"
    QString templateName;  // the template workbook in the Template folder
    QString kindCaption;   // "产品资料" / "客户资料"
};

const ImportKindTable &KindTable(ImportKind kind);

// The captions of the kind's system fields in the mapping grid's order; a leading "*" marks a
// required field.
QStringList ImportFieldCaptions(ImportKind kind);

// The database columns of the same fields, in the same order.
QStringList ImportFieldNames(ImportKind kind);

// How a target column's cell becomes a value.
enum class FieldRule { Code, Name, Category, Number, Date, Text };
FieldRule RuleOfColumn(const QString &column);

// The caption marks a required field.
bool IsRequiredCaption(const QString &caption);
