/*
 * Checks how records are added and changed through AddRecordAutoCode and UpdateRecordList, with
 * the side effects in the key counter, the change log and the name tables. Both take ready-made
 * SQL fragments for values and conditions, so the tests build and quote these themselves. An
 * insert also reads the saved row back into the caller's table through the join. The refusals are
 * checked twice, by the returned text and by the database, which must be unchanged.
 */
#include "ListFixture.h"

#include "base/SqlText.h"
#include "common/RecordSaves.h"

#include "DatabaseRows.h"
#include "ErrorLogLines.h"

namespace
{

// Gives the values for name, updatetime and updateop, in the order of the field lists below. There
// is none for tablecode: a caller with a typed code appends it, and otherwise the save supplies
// it. QuoteSqlText is needed because a name such as O'Brien would otherwise end the SQL literal
// early.
QString CustomerValues(const QString &name)
{
    return u'\'' + QuoteSqlText(name) + QStringLiteral("','2024-06-01 09:30:15','") +
           QuoteSqlText(OperatorName) + u'\'';
}

TEST(RecordSaves, InsertTakesTheNextNumberAndRefusesATypedDuplicate)
{
    ListFixture fixture;
    fixture.AddCustomers(2); // KH00001, KH00002, keys 1 and 2
    // Brings the key counter level with the two customers added above, so the next key is 3 and
    // does not collide with theirs.
    db::Connection(DbPoolName)
        .ExecSql(QStringLiteral("update xt_tablekey set maxkey=2 where tablename='aa_company'"));
    // Reused for the saves that follow, so it also shows whether a refused save left the earlier
    // row in place.
    db::MemTable edited;

    // An empty code field: the number comes from rule 2; the duplicate count looks for the empty code.
    Outcome result = AddRecordAutoCode(
        edited, QStringLiteral("aa_company"), QStringLiteral("name,updatetime,updateop,tablecode"),
        CustomerValues(QStringLiteral("O'Brien 商行")), QStringLiteral("tablecode=''"),
        QStringLiteral("客户编号"), QStringLiteral("companyid"), 1, 2, CompanyJoinFrom, CompanyJoinFields);
    EXPECT_EQ(result, Outcome::Success());
    ASSERT_EQ(edited.RecordCount(), 1);
    // The key is the counter plus one, 2 + 1 = 3, and the drawn code continues the existing ones
    // after KH00002.
    EXPECT_EQ(edited.FieldByName(u"companyid").AsInteger(), 3);
    EXPECT_EQ(edited.FieldByName(u"tablecode").AsString(), QStringLiteral("KH00003"));
    EXPECT_EQ(edited.FieldByName(u"name").AsString(), QStringLiteral("O'Brien 商行"));
    // The new customer has no type, yet it was read back: the join must keep rows that have no
    // match in the joined table.
    EXPECT_TRUE(edited.FieldByName(u"by_companytype").IsNull());
    EXPECT_EQ(fixture.CountRows(QStringLiteral("xt_log")), 0) << "customers are not logged";

    // A typed code that exists: refused, nothing drawn, the dialog's table untouched.
    const QString counter = testsupport::ScalarText(
        QStringLiteral("select maxkey from xt_tablekey where tablename='aa_company'"));
    result = AddRecordAutoCode(edited, QStringLiteral("aa_company"),
                               QStringLiteral("name,updatetime,updateop,tablecode"),
                               CustomerValues(QStringLiteral("重复")) + QStringLiteral(",'KH00002'"),
                               QStringLiteral("tablecode='KH00002'"), QStringLiteral("客户编号"),
                               QStringLiteral("companyid"), 0, 2, CompanyJoinFrom, CompanyJoinFields);
    EXPECT_EQ(result, Outcome::Failure(QStringLiteral("客户编号重复！")));
    EXPECT_EQ(testsupport::ScalarText(
                  QStringLiteral("select maxkey from xt_tablekey where tablename='aa_company'")),
              counter);
    EXPECT_EQ(fixture.CountRows(QStringLiteral("aa_company")), 3);
    // Still the row of the first save, not cleared and not replaced by the refused one.
    EXPECT_EQ(edited.FieldByName(u"companyid").AsInteger(), 3);

    // A typed code that is new: kept as typed, no number drawn.
    result = AddRecordAutoCode(
        edited, QStringLiteral("aa_company"), QStringLiteral("name,updatetime,updateop,tablecode"),
        CustomerValues(QStringLiteral("手编")) + QStringLiteral(",'A-7'"), QStringLiteral("tablecode='A-7'"),
        QStringLiteral("客户编号"), QStringLiteral("companyid"), 0, 2, CompanyJoinFrom, CompanyJoinFields);
    EXPECT_EQ(result, Outcome::Success());
    EXPECT_EQ(edited.FieldByName(u"tablecode").AsString(), QStringLiteral("A-7"));

    // A bad field list fails whole: "保存失败！", logged, the key counter not moved.
    result = AddRecordAutoCode(edited, QStringLiteral("aa_company"), QStringLiteral("nosuchfield,tablecode"),
                               QStringLiteral("'x'"), QString(), QStringLiteral("客户编号"),
                               QStringLiteral("companyid"), 1, 2, CompanyJoinFrom, CompanyJoinFields);
    EXPECT_EQ(result, Outcome::Failure(QStringLiteral("保存失败！")));
    // The counter went from 2 to 3 with the first save and to 4 with the typed code A-7. A typed
    // code draws no number but still needs a key; the refused and the failed save used none.
    EXPECT_EQ(testsupport::ScalarText(
                  QStringLiteral("select maxkey from xt_tablekey where tablename='aa_company'")),
              QStringLiteral("4"));
    EXPECT_TRUE(testsupport::ErrorLogLines(fixture.folder.path())
                    .join(u'\n')
                    .contains(QStringLiteral("[A_10001] [0_-1_0]")));
}

TEST(RecordSaves, ProductInsertWritesItsLogRow)
{
    ListFixture fixture;
    db::MemTable edited;
    const Outcome result = AddRecordAutoCode(
        edited, QStringLiteral("aa_goods"), QStringLiteral("name,unit_name,tablecode"),
        QStringLiteral("'螺丝','盒'"), QStringLiteral("tablecode=''"), QStringLiteral("产品编号"),
        QStringLiteral("goodsid"), 1, 1, GoodsJoinFrom, GoodsJoinFields);
    ASSERT_EQ(result, Outcome::Success());
    const QString code = edited.FieldByName(u"tablecode").AsString();
    // The fixture has no products here, so rule 1 begins its numbering at 1.
    EXPECT_EQ(code, QStringLiteral("CP00001"));
    // Matching billid against the key just read back ties the log row to this very product.
    EXPECT_EQ(fixture.CountRows(QStringLiteral("xt_log"),
                                QStringLiteral("opcontent='【新增】产品资料' and billcode='CP00001'"
                                               " and logflag=1 and billid=") +
                                    QString::number(edited.FieldByName(u"goodsid").AsInteger())),
              1);
    // The product was saved with the unit name 盒, and after the save that name stands in the unit
    // table exactly once.
    EXPECT_EQ(fixture.CountRows(QStringLiteral("aa_unit"), QStringLiteral("name='盒'")), 1);
}

// The batch change of a list: one call per selected row.
TEST(RecordSaves, BatchUpdateRowByRow)
{
    ListFixture fixture;
    fixture.AddCustomers(3);
    const QString set = QStringLiteral("remark='批量',updatetime='2024-06-01 09:30:15',updateop='") +
                        QuoteSqlText(OperatorName) + u'\'';
    std::vector<Outcome> results;
    // Key 7 does not exist and is placed in the middle on purpose: its failure must not stop key 3
    // from being updated.
    for (int key : {1, 7, 3}) {
        const QString condition = QStringLiteral("companyid=") + QString::number(key);
        // The duplicate condition companyid=0 matches no row, so the duplicate check lets these
        // updates through.
        results.push_back(UpdateRecordList(QStringLiteral("aa_company"), set, condition,
                                           QStringLiteral("companyid=0"), condition,
                                           QStringLiteral("companyid"), QString()));
    }
    EXPECT_EQ(results, (std::vector<Outcome>{Outcome::Success(),
                                             Outcome::Failure(QStringLiteral("保存失败！该资料不存在！")),
                                             Outcome::Success()}));
    EXPECT_EQ(fixture.CountRows(QStringLiteral("aa_company"), QStringLiteral("remark='批量'")), 2);

    // The caller words the duplicate refusal; nothing changes.
    EXPECT_EQ(UpdateRecordList(QStringLiteral("aa_company"), QStringLiteral("tablecode='KH00002'"),
                               QStringLiteral("companyid=1"),
                               QStringLiteral("tablecode='KH00002' and companyid<>1"),
                               QStringLiteral("companyid=1"), QStringLiteral("companyid"),
                               QStringLiteral("保存失败！编号重复！")),
              Outcome::Failure(QStringLiteral("保存失败！编号重复！")));
    // The last argument is empty, so the refusal has the built-in wording instead of the caller's.
    // The name 客户2 is already taken, by a customer other than the one being changed.
    EXPECT_EQ(UpdateRecordList(QStringLiteral("aa_company"), QStringLiteral("name='客户2'"),
                               QStringLiteral("companyid=1"), QStringLiteral("name='客户2'"),
                               QStringLiteral("companyid=1"), QStringLiteral("companyid"), QString()),
              Outcome::Failure(QStringLiteral("保存失败！该资料已存在！")));
    // An empty update condition never changes the whole table.
    EXPECT_EQ(UpdateRecordList(QStringLiteral("aa_company"), QStringLiteral("remark='全部'"), QString(),
                               QString(), QString(), QStringLiteral("companyid"), QString()),
              Outcome::Failure(QStringLiteral("保存失败！")));
    EXPECT_EQ(fixture.CountRows(QStringLiteral("aa_company"), QStringLiteral("remark='全部'")), 0);
    // Customer 1 still has its code, so the refused change to KH00002 wrote nothing.
    EXPECT_EQ(fixture.CountRows(QStringLiteral("aa_company"), QStringLiteral("tablecode='KH00001'")), 1);
}

TEST(RecordSaves, ProductUpdateIsLogged)
{
    ListFixture fixture;
    // The code contains a quote, doubled here for SQL. The save has to copy it into the log row,
    // which works only if it is quoted again on the way.
    db::Connection(DbPoolName)
        .ExecSql(QStringLiteral("insert into aa_goods(goodsid,tablecode,name) values(8,'O''K-1','扳手')"));
    EXPECT_EQ(UpdateRecordList(QStringLiteral("aa_goods"), QStringLiteral("brand_name='大力'"),
                               QStringLiteral("goodsid=8"), QStringLiteral("goodsid=0"),
                               QStringLiteral("goodsid=8"), QStringLiteral("goodsid"), QString()),
              Outcome::Success());
    // The update was given neither the code nor the name, so the code in the log row has to come
    // from the product itself.
    EXPECT_EQ(
        fixture.CountRows(QStringLiteral("xt_log"),
                          QStringLiteral("opcontent='【修改】产品资料' and billcode='O''K-1' and billid=8")),
        1);
    // Changing the brand leaves its name in the brand table exactly once, as adding a product does
    // with its unit.
    EXPECT_EQ(fixture.CountRows(QStringLiteral("aa_brand"), QStringLiteral("name='大力'")), 1);
}

} // namespace
