/*
 * Calls the insert and update behind the item editor directly, without a form, for two kinds that
 * live in one table. Both functions return an empty string on success and otherwise the message
 * for the user. The test saves equal names under both kinds, then renames across them, and after
 * each stage compares the whole table with the rows expected.
 */
#include "dictionaries/DictionaryItemSave.h"
#include "platform/db/MemTable.h"

#include <gtest/gtest.h>

#include "DictionaryFixture.h"
#include "QtPrinters.h"

namespace
{

// The two receipt-remark kinds share one table and are told apart by typeflag.
DictionaryTarget ReceiptKind(const char *caption)
{
    // The caption fills both text fields and is the only difference between the two targets. The
    // saves must therefore derive typeflag from it: 0 for 收据备注, 1 for 收据说明.
    return {QStringLiteral("aa_receipt"), QStringLiteral("name"), QStringLiteral("receiptid"),
            QString::fromUtf8(caption), QString::fromUtf8(caption)};
}

// "name|typeflag" of every receipt row, by key.
QStringList ReceiptRows()
{
    return testsupport::RowTexts(QStringLiteral("select name,typeflag from aa_receipt order by receiptid"));
}

// The name alone is not enough to find a row, because both kinds may hold the same one.
int KeyOf(const QString &name, int typeFlag)
{
    return testsupport::ScalarText(
               QStringLiteral("select receiptid from aa_receipt where name='%1' and typeflag=%2")
                   .arg(name)
                   .arg(typeFlag))
        .toInt();
}

TEST(DictionaryItemSave, ReceiptKindsCheckNamesWithinTheirOwnKind)
{
    DictionaryFixture fixture;
    // The test creates the table itself, so it starts empty and the row lists below are complete.
    DictionaryFixture::Exec(
        QStringLiteral("create table aa_receipt(receiptid integer primary key, name text, "
                       "namecode text, typeflag integer, defaultflag integer, "
                       "useflag integer)"));
    const DictionaryTarget remark = ReceiptKind("收据备注");
    const DictionaryTarget note = ReceiptKind("收据说明");
    const QString name = QStringLiteral("当面点清");
    // Each save takes this as its last argument; the test checks the returned text and the table
    // only.
    db::MemTable saved;

    EXPECT_EQ(InsertDictionaryItem(remark, {name, QStringLiteral("DMDQ"), false, false}, saved), QString());
    // The same name in the other kind is no duplicate; in its own kind it is.
    EXPECT_EQ(InsertDictionaryItem(note, {name, QStringLiteral("DMDQ"), false, false}, saved), QString());
    // The refusal starts with the caption of the kind. Different initials do not make the name a
    // new one.
    EXPECT_EQ(InsertDictionaryItem(remark, {name, {}, false, false}, saved),
              QStringLiteral("收据备注重复！"));
    EXPECT_EQ(InsertDictionaryItem(note, {QStringLiteral("概不退换"), {}, false, false}, saved), QString());
    EXPECT_EQ(ReceiptRows(), (QStringList{name + QStringLiteral("|0"), name + QStringLiteral("|1"),
                                          QStringLiteral("概不退换|1")}));

    // A rename is checked within its kind too, and never changes the kind.
    const DictionaryItemFields before{QStringLiteral("概不退换"), {}, false, false};
    // Flag 1 picks the row of the 收据说明 kind, which is the one to be renamed.
    const int key = KeyOf(before.name, 1);
    DictionaryItemFields renamed = before;
    renamed.name = name;
    // 当面点清 is already taken within this kind, so the rename is refused and the row keeps its name.
    EXPECT_EQ(UpdateDictionaryItem(note, key, before, renamed, saved),
              QStringLiteral("保存失败！名称重复！"));
    // The new name exists only under the other kind, so it is accepted. The row keeps flag 0, and
    // 概不退换 now stands once under each kind.
    EXPECT_EQ(UpdateDictionaryItem(remark, KeyOf(name, 0), {name, QStringLiteral("DMDQ"), false, false},
                                   {QStringLiteral("概不退换"), QStringLiteral("DMDQ"), false, false}, saved),
              QString());
    EXPECT_EQ(ReceiptRows(), (QStringList{QStringLiteral("概不退换|0"), name + QStringLiteral("|1"),
                                          QStringLiteral("概不退换|1")}));
}

} // namespace
