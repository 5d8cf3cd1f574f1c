#pragma once
// The batch change of a list: one column of the rows selected in its grid set to one value, each row
// in a transaction of its own (UpdateRecordList), and the changed rows given the new value in the shown
// table. Widget-free; the list form runs it on its worker (TListForm::ChangeSelected).

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

namespace db
{
class MemTable;
}

struct BatchChange {
    QString table;     // "aa_goods", "aa_company"
    QString keyColumn; // "goodsid", "companyid"
    QString idField;   // the column that takes chosenId: "goodstypeid", "useflag", "printcnt", ...
    int chosenId = 0;
    QString nameField; // the shown column that takes nameValue; empty when the change shows no name
    QString nameValue;
    // The stored change is nameField='<nameValue>' instead of idField=<chosenId> (a product's dictionary
    // texts, which keep no id).
    bool storesName = false;
    // A chosenId of 0 means "none" and is stored and shown as NULL rather than as 0.
    bool noneIsNull = false;
};

// The set text of a run: "<nameField>='<nameValue>'" or "<idField>=<chosenId>" (or "<idField>=NULL"),
// then ",updatetime='<now>',updateop='<operator>'"; texts quoted.
QString BatchSetText(const BatchChange &change, const QDateTime &now, const QString &operatorName);

struct BatchRow {
    int number; // the grid row's position from 1 when the command started
    qint64 key;
};

// Changes the rows one by one in the order given, all with the one stamp `now`: UpdateRecordList on
// "<keyColumn>=<key>", which must still exist ("<keyColumn>=0" as the duplicate condition matches no
// row). After each success `updated` runs with the row's key. Returns the failure list:
// "序号：<n>：<text>\r\n" per row refused, and "更新失败：<message>！\r\n" when an exception ends the walk
// (the rows done before keep their change); empty when every row was changed. The end of the program
// (HandBackClosed from `updated`) passes on.
QString UpdateBatchRows(const BatchChange &change, const std::vector<BatchRow> &rows, const QDateTime &now,
                        const QString &operatorName, const std::function<void(qint64 key)> &updated);

// Gives row `key` of the shown table the change when the table holds it: nameField (when the table has
// it) takes nameValue, idField (when it has it) takes chosenId: true or false in a boolean field, NULL for
// none when noneIsNull. updatetime and updateop stay as loaded.
void ShowBatchChange(db::MemTable &shown, const BatchChange &change, qint64 key);
