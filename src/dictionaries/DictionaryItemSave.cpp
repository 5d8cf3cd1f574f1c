/*
 * Turns the editor's field values into the text of one insert or update and hands it to AddRecord
 * or UpdateRecord, whose error text becomes the result unless an update finds nothing to change.
 * The target supplies table, column and key names, so the same code serves different dictionary
 * kinds. Both writes also pass a condition describing a duplicate name, built by one helper. For
 * the two receipt kinds that condition includes typeflag, so one name may stand in both.
 */
#include "dictionaries/DictionaryItemSave.h"

#include "base/SqlText.h"
#include "platform/db/MemTable.h"
#include "records/RecordWrites.h"

namespace
{

QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// "name='<name>'", with the receipt kind's typeflag.
QString SameName(const DictionaryTarget &target, const QString &name)
{
    // With nameField "name" and the caption 收据说明 this gives name='X' and typeflag=1; a kind
    // without a typeflag gets the name test alone.
    QString condition = target.nameField + u'=' + SqlTextLiteral(name);
    const int typeFlag = ReceiptTypeFlag(target.kindCaption);
    if (typeFlag >= 0)
        condition += QStringLiteral(" and typeflag=") + QString::number(typeFlag);
    return condition;
}

} // namespace

int ReceiptTypeFlag(const QString &kindCaption)
{
    if (kindCaption == u"收据备注")
        return 0;
    if (kindCaption == u"收据说明")
        return 1;
    return -1;
}

DictionaryItemFields ItemFieldsOf(db::MemTable &row)
{
    // Without a current row there are no fields to read; the result then has empty texts and both
    // flags false.
    if (!row.Active() || row.IsEmpty())
        return {};
    return {row.FieldByName(u"name").AsString(), row.FieldByName(u"namecode").AsString(),
            row.FieldByName(u"defaultflag").AsBoolean(), row.FieldByName(u"useflag").AsBoolean()};
}

QString InsertDictionaryItem(const DictionaryTarget &target, const DictionaryItemFields &item,
                             db::MemTable &savedRow)
{
    QString fields = target.nameField + QStringLiteral(",namecode,");
    QString values = SqlTextLiteral(item.name) + u',' + SqlTextLiteral(item.code) + u',';
    const int typeFlag = ReceiptTypeFlag(target.kindCaption);
    // Column and value are added together, since both lists must keep the same order: name,
    // namecode, typeflag, defaultflag, useflag.
    if (typeFlag >= 0) {
        fields += QStringLiteral("typeflag,");
        values += QString::number(typeFlag) + u',';
    }
    fields += QStringLiteral("defaultflag,useflag");
    values += Flag(item.isDefault) + u',' + Flag(item.stopped);
    return AddRecord(&savedRow, target.table, fields, values, SameName(target, item.name), target.kindName,
                     target.keyField, target.table, QStringLiteral("*"))
        .error;
}

QString UpdateDictionaryItem(const DictionaryTarget &target, int key, const DictionaryItemFields &before,
                             const DictionaryItemFields &after, db::MemTable &savedRow)
{
    // This compares the same four fields as the tests below, so past this point sets holds at
    // least one assignment.
    if (before == after)
        return QStringLiteral("no");
    QStringList sets;
    if (after.name != before.name)
        sets << QStringLiteral("name=") + SqlTextLiteral(after.name);
    if (after.code != before.code)
        sets << QStringLiteral("namecode=") + SqlTextLiteral(after.code);
    if (after.isDefault != before.isDefault)
        sets << QStringLiteral("defaultflag=") + Flag(after.isDefault);
    if (after.stopped != before.stopped)
        sets << QStringLiteral("useflag=") + Flag(after.stopped);
    // With key 7 and keyField textureid, a changed name X gives the duplicate condition name='X'
    // and textureid<>7. An unchanged name gives textureid<0, which matches no row as long as keys
    // are not negative.
    const QString self = target.keyField + u'=' + QString::number(key);
    // An unchanged name is no duplicate of itself; a changed one must not be another item's.
    const QString duplicate = after.name != before.name
                                  ? SameName(target, after.name) + QStringLiteral(" and ") + target.keyField +
                                        QStringLiteral("<>") + QString::number(key)
                                  : target.keyField + QStringLiteral("<0");
    return UpdateRecord(savedRow, target.table, sets.join(u','), self, duplicate, self, target.table,
                        target.keyField, QStringLiteral("*"))
        .error;
}
