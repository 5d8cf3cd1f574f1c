/*
 * Runs the category insert, update and delete functions against a real database and checks the
 * stored rows. A test first builds the fixture, because the helpers below it query the database
 * that fixture opens. Categories go in through Add or by raw SQL when a test needs codes that Add
 * would not give out, and Row reads a category back as one text, so names, initials, parent and
 * both codes are compared together. Refusals are checked twice: by the message in the Outcome, and
 * by row counts showing that nothing was written or removed.
 */
#include "dictionaries/CategoryRecords.h"

#include <gtest/gtest.h>

#include "DictionaryFixture.h"
#include "QtPrinters.h"

namespace
{

// The functions under test take the table and its key column as arguments, and the last test
// passes the customer categories instead. Row and KeyOf name aa_goodstype in their SQL, so a
// change here has to be made there too.
const QString goodsTypes = QStringLiteral("aa_goodstype");
const QString goodsTypeKey = QStringLiteral("goodstypeid");

// Parent -1 means the top level. An empty code, the default, asks for a generated one.
Outcome Add(int parent, const QString &name, const QString &code = QString())
{
    return InsertCategory(goodsTypes, goodsTypeKey, parent, name, code);
}

// "name|namecode|parentid|tablecode|levelcode" of the category with that name.
QString Row(const QString &name)
{
    // The name goes into the SQL literal as it is, so the names passed here hold no apostrophe.
    // With no matching row, value(0) gives an empty string, which fails the comparison instead of
    // crashing.
    return testsupport::RowTexts(
               QStringLiteral(
                   "select name,namecode,parentid,tablecode,levelcode from aa_goodstype where name='%1'")
                   .arg(name))
        .value(0);
}

int KeyOf(const QString &name)
{
    // Keys are given out by the insert, so tests look them up by name instead of assuming numbers.
    return testsupport::ScalarText(
               QStringLiteral("select goodstypeid from aa_goodstype where name='%1'").arg(name))
        .toInt();
}

TEST(CategoryRecords, NewCategoriesTakeTheNextLevelCodeUnderTheirParent)
{
    DictionaryFixture fixture;
    ASSERT_EQ(Add(-1, QStringLiteral("服装")), Outcome::Success());
    ASSERT_EQ(Add(-1, QStringLiteral("鞋帽"), QStringLiteral("X'1")), Outcome::Success());
    // The key becomes the parent of the next two categories and also appears in their expected
    // rows.
    const int clothes = KeyOf(QStringLiteral("服装"));
    ASSERT_EQ(Add(clothes, QStringLiteral("男装")), Outcome::Success());
    ASSERT_EQ(Add(clothes, QStringLiteral("女装")), Outcome::Success());

    EXPECT_EQ(Row(QStringLiteral("服装")), QStringLiteral("服装|FZ|-1|01|01"));
    // A typed code is stored as typed, quote and all; the level code follows the siblings.
    EXPECT_EQ(Row(QStringLiteral("鞋帽")), QStringLiteral("鞋帽|XM|-1|X'1|02"));
    // A child's level code is its parent's code plus two characters: 01 gives 0101, then 0102.
    // Without a typed code the table code takes the same value. Both children have the initials
    // NZ, which shows that initials need not be unique.
    EXPECT_EQ(Row(QStringLiteral("男装")), QStringLiteral("男装|NZ|%1|0101|0101").arg(clothes));
    EXPECT_EQ(Row(QStringLiteral("女装")), QStringLiteral("女装|NZ|%1|0102|0102").arg(clothes));
}

TEST(CategoryRecords, GapsAreNotFilledAndTheLastCodeOverflows)
{
    DictionaryFixture fixture;
    // Written by SQL to leave a gap: the top level holds 01 and 05 and nothing between them. The
    // next code comes from the greatest sibling, so 05 leads to 06 and 02 to 04 stay unused.
    DictionaryFixture::Exec(
        QStringLiteral("insert into aa_goodstype(goodstypeid,name,parentid,tablecode,levelcode) "
                       "values(1,'甲',-1,'01','01'),(2,'乙',-1,'05','05')"));
    ASSERT_EQ(Add(-1, QStringLiteral("丙")), Outcome::Success());
    // Only the end of the row is compared, so the check covers both codes and leaves initials and
    // parent aside.
    EXPECT_TRUE(Row(QStringLiteral("丙")).endsWith(QStringLiteral("|06|06")));
    // Deleting the greatest code gives it out again.
    ASSERT_EQ(DeleteCategory(goodsTypes, goodsTypeKey, KeyOf(QStringLiteral("丙"))), Outcome::Success());
    ASSERT_EQ(Add(-1, QStringLiteral("丁")), Outcome::Success());
    EXPECT_TRUE(Row(QStringLiteral("丁")).endsWith(QStringLiteral("|06|06")));

    // zz is the last two-character code. Once a sibling holds it the level is full, even though
    // nearly all the codes before it are free.
    DictionaryFixture::Exec(
        QStringLiteral("insert into aa_goodstype(goodstypeid,name,parentid,tablecode,levelcode) "
                       "values(9,'满',-1,'zz','zz')"));
    EXPECT_EQ(Add(-1, QStringLiteral("溢出")), Outcome::Failure(QStringLiteral("节点溢出！")));
    // The refusal must come before anything is stored.
    EXPECT_EQ(testsupport::CountRows(goodsTypes, QStringLiteral("name='溢出'")), 0);
}

TEST(CategoryRecords, CodesInUseAreRefusedOrPassedOver)
{
    DictionaryFixture fixture;
    // 甲 was given the typed code "02"; 孤 hangs under a parent that is gone and holds "03" as level code.
    DictionaryFixture::Exec(
        QStringLiteral("insert into aa_goodstype(goodstypeid,name,parentid,tablecode,levelcode) "
                       "values(1,'甲',-1,'02','01'),(2,'孤',99,'K3','03')"));
    // The typed k3 collides with K3 although the letter case differs and the holder hangs under
    // another parent, so typed codes are compared without case and across the whole table.
    EXPECT_EQ(Add(-1, QStringLiteral("乙"), QStringLiteral("k3")),
              Outcome::Failure(QStringLiteral("编号重复，请重新输入！")));
    // A generated number never repeats a typed one, and a level code never repeats one in use.
    ASSERT_EQ(Add(-1, QStringLiteral("乙")), Outcome::Success());
    // The greatest top-level code is 01, so counting starts at 02. That is 甲's typed code, 03 is
    // the level code of 孤, and 04 is the first one free in both columns.
    EXPECT_TRUE(Row(QStringLiteral("乙")).endsWith(QStringLiteral("|04|04")))
        << Row(QStringLiteral("乙")).toStdString();

    // No row has the key 77, as when another user deletes the parent while the form is open.
    EXPECT_EQ(Add(77, QStringLiteral("无父")),
              Outcome::Failure(QStringLiteral("您所选择的隶属于(父项)已被其他用户删除，请重新选择！")));
    // 甲, 孤 and the one accepted 乙; neither refused insert left a row.
    EXPECT_EQ(testsupport::CountRows(goodsTypes), 3);
}

TEST(CategoryRecords, EditsChangeNameInitialsAndCodeOnly)
{
    DictionaryFixture fixture;
    ASSERT_EQ(Add(-1, QStringLiteral("服装")), Outcome::Success());
    ASSERT_EQ(Add(-1, QStringLiteral("鞋帽"), QStringLiteral("XM")), Outcome::Success());
    const int clothes = KeyOf(QStringLiteral("服装"));

    // Only the code: the name and initials stay, the level code never changes.
    ASSERT_EQ(UpdateCategory(goodsTypes, goodsTypeKey, clothes, QStringLiteral("服装"),
                             QStringLiteral("FZ-1"), false, true),
              Outcome::Success());
    // Table code and level code part here: FZ-1 was typed, while 01 still marks the place in the
    // tree.
    EXPECT_EQ(Row(QStringLiteral("服装")), QStringLiteral("服装|FZ|-1|FZ-1|01"));
    // The last two arguments tell whether the name and the code were changed. With only the first
    // set, the initials follow the new name, from FZ to TZ.
    ASSERT_EQ(UpdateCategory(goodsTypes, goodsTypeKey, clothes, QStringLiteral("童装"),
                             QStringLiteral("FZ-1"), true, false),
              Outcome::Success());
    EXPECT_EQ(Row(QStringLiteral("童装")), QStringLiteral("童装|TZ|-1|FZ-1|01"));
    // Its own code in other letters is no duplicate; another category's code is.
    EXPECT_EQ(UpdateCategory(goodsTypes, goodsTypeKey, clothes, QStringLiteral("童装"),
                             QStringLiteral("fz-1"), false, true),
              Outcome::Success());
    // The duplicate check ignores letter case here as well: xm meets the XM of 鞋帽.
    EXPECT_EQ(UpdateCategory(goodsTypes, goodsTypeKey, clothes, QStringLiteral("童装"), QStringLiteral("xm"),
                             false, true),
              Outcome::Failure(QStringLiteral("保存失败！编号重复！")));
    // An update of a key that is gone reports the missing record instead of succeeding with no row
    // changed.
    EXPECT_EQ(
        UpdateCategory(goodsTypes, goodsTypeKey, 999, QStringLiteral("无"), QStringLiteral("W"), true, true),
        Outcome::Failure(QStringLiteral("保存失败！该资料不存在！")));
}

TEST(CategoryRecords, DeletesLeaveNoRecordWithoutItsCategory)
{
    DictionaryFixture fixture;
    ASSERT_EQ(Add(-1, QStringLiteral("服装")), Outcome::Success());
    ASSERT_EQ(Add(KeyOf(QStringLiteral("服装")), QStringLiteral("男装")), Outcome::Success());
    ASSERT_EQ(Add(-1, QStringLiteral("鞋帽")), Outcome::Success());
    // The product hangs on the child 男装, so the parent and the child are each refused for a
    // different reason.
    DictionaryFixture::Exec(
        QStringLiteral("insert into aa_goods(goodsid,tablecode,name,goodstypeid) values(1,'CP1',"
                       "'T恤',%1)")
            .arg(KeyOf(QStringLiteral("男装"))));

    // Subcategories block the delete of their parent, which would otherwise leave 男装 pointing at a
    // missing row.
    EXPECT_EQ(DeleteCategory(goodsTypes, goodsTypeKey, KeyOf(QStringLiteral("服装"))),
              Outcome::Failure(QStringLiteral("该类别包含下级分类，请先删除下级分类！")));
    EXPECT_EQ(DeleteCategory(goodsTypes, goodsTypeKey, KeyOf(QStringLiteral("男装"))),
              Outcome::Failure(QStringLiteral("该类别已被产品资料使用，不能删除！")));
    // One category in use is enough to refuse the whole delete; the unused ones are not removed
    // either.
    EXPECT_EQ(DeleteAllCategories(goodsTypes, goodsTypeKey),
              Outcome::Failure(QStringLiteral("分类已被产品资料使用，不能全部删除！")));
    EXPECT_EQ(testsupport::CountRows(goodsTypes), 3);

    // 鞋帽 has neither subcategories nor products, so it may go.
    EXPECT_EQ(DeleteCategory(goodsTypes, goodsTypeKey, KeyOf(QStringLiteral("鞋帽"))), Outcome::Success());
    EXPECT_EQ(testsupport::CountRows(goodsTypes), 2);
    // Key 0 detaches the product from its category. Deleting everything then succeeds although 服装
    // still has a child, because parents and children go together.
    DictionaryFixture::Exec(QStringLiteral("update aa_goods set goodstypeid=0"));
    EXPECT_EQ(DeleteAllCategories(goodsTypes, goodsTypeKey), Outcome::Success());
    EXPECT_EQ(testsupport::CountRows(goodsTypes), 0);

    // The customer categories guard the customers the same way.
    ASSERT_EQ(InsertCategory(QStringLiteral("aa_companytype"), QStringLiteral("companytypeid"), -1,
                             QStringLiteral("批发"), QString()),
              Outcome::Success());
    // The key is taken from the category just inserted, so the customer refers to it whatever
    // number it got.
    DictionaryFixture::Exec(QStringLiteral("insert into aa_company(companyid,tablecode,name,companytypeid) "
                                           "select 1,'KH1','甲公司',companytypeid from aa_companytype"));
    EXPECT_EQ(DeleteAllCategories(QStringLiteral("aa_companytype"), QStringLiteral("companytypeid")),
              Outcome::Failure(QStringLiteral("分类已被客户资料使用，不能全部删除！")));
}

} // namespace
