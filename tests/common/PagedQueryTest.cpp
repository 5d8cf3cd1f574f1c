/*
 * Checks how a select is split into pages: the counts returned, the rows that land in the
 * MemTable, the correction of page numbers and the handling of failures. PagedQueryToMemTable
 * reports the counts in its result and fills the table passed in, so the tests look at both. A
 * page can be read with or without a key column, and the two ways have to give the same rows. The
 * global PageSize is read at each call, so a test can change it between calls.
 */
#include "ListFixture.h"

#include "common/PagedQuery.h"

#include "ErrorLogLines.h"

namespace
{

// Lists the keys in table order, so one comparison checks both which rows were loaded and how they
// are ordered. The table must have a companyid column; without rows the list is empty.
std::vector<int> Keys(const db::MemTable &table)
{
    std::vector<int> keys;
    const int column = table.FindField(u"companyid");
    for (int row = 0; row < table.RecordCount(); ++row)
        keys.push_back(int(table.Value(row, column).toLongLong()));
    return keys;
}

TEST(PagedQuery, PagesOfTheOrderedRows)
{
    ListFixture fixture;
    fixture.AddCustomers(61);
    db::MemTable rows;
    // The same page is asked for with a key column and without one; neither the counts nor the
    // rows may differ.
    for (const QString &keyColumn : {QStringLiteral("companyid"), QString()}) {
        const PagedQueryResult first =
            PagedQueryToMemTable(rows, PagedQueryOnePage, QStringLiteral("aa_company"), QStringLiteral("*"),
                                 QStringLiteral("companyid desc"), keyColumn, 1, QString());
        EXPECT_TRUE(first.ok);
        EXPECT_EQ(first.recordCount, 61);
        EXPECT_EQ(first.pageCount, 3);
        // The counts are also left in two globals, which must agree with the returned result.
        EXPECT_EQ(LastQueryRecordCount.load(), 61);
        EXPECT_EQ(LastQueryPageCount.load(), 3);
        // Fatal because front() and back() below are undefined on an empty vector. In descending
        // order the first 30 of 61 keys run from 61 down to 32.
        ASSERT_EQ(rows.RecordCount(), 30);
        EXPECT_EQ(Keys(rows).front(), 61);
        EXPECT_EQ(Keys(rows).back(), 32);
    }
    const PagedQueryResult third =
        PagedQueryToMemTable(rows, PagedQueryOnePage, QStringLiteral("aa_company"), QStringLiteral("*"),
                             QStringLiteral("companyid asc"), QString(), 3, QString());
    EXPECT_EQ(third.page, 3);
    // Pages 1 and 2 take the keys 1 to 60, so page 3 holds the single key 61.
    EXPECT_EQ(Keys(rows), std::vector<int>{61});

    // A page beyond the last loads the last one.
    const PagedQueryResult beyond =
        PagedQueryToMemTable(rows, PagedQueryOnePage, QStringLiteral("aa_company"), QStringLiteral("*"),
                             QStringLiteral("companyid asc"), QString(), 9, QString());
    EXPECT_EQ(beyond.page, 3);
    EXPECT_EQ(Keys(rows), std::vector<int>{61});

    PageSize = 60; // read at every call
    // 60 matching rows at 60 a page are exactly one page; rounding up must not add an empty second
    // one.
    EXPECT_EQ(PagedQueryToMemTable(rows, PagedQueryOnePage, QStringLiteral("aa_company"), QStringLiteral("*"),
                                   QStringLiteral("companyid asc"), QString(), 1,
                                   QStringLiteral("companyid<=60"))
                  .pageCount,
              1);
    PageSize = 0; // never divides by zero
    // A size of 0 works like 1: three rows make three pages, and page 2 holds only key 2.
    EXPECT_EQ(PagedQueryToMemTable(rows, PagedQueryOnePage, QStringLiteral("aa_company"), QStringLiteral("*"),
                                   QStringLiteral("companyid asc"), QString(), 2,
                                   QStringLiteral("companyid<=3"))
                  .pageCount,
              3);
    EXPECT_EQ(Keys(rows), std::vector<int>{2});
}

// Every value of every row, in order.
std::vector<std::vector<QVariant>> Values(const db::MemTable &table)
{
    std::vector<std::vector<QVariant>> rows;
    for (int row = 0; row < table.RecordCount(); ++row) {
        rows.emplace_back();
        for (int column = 0; column < table.FieldCount(); ++column)
            rows.back().push_back(table.Value(row, column));
    }
    return rows;
}

// Reads each page twice, with the key column and without it, and takes the second reading as the
// reference. The joined select is used, so the columns of the joined tables are compared too.
TEST(PagedQuery, PagesReadFromTheEndOfTheKeyOrderAreThePagesReadFromTheStart)
{
    ListFixture fixture;
    fixture.AddCustomers(61);
    db::MemTable fromEnd;
    db::MemTable fromStart;
    // The sizes cover a short last page (30 and 7), all rows on one page (61) and one row a page
    // (1).
    for (int size : {30, 7, 61, 1}) {
        PageSize = size;
        // The last form has no direction and is in capitals, so the order text has to be
        // understood without regard to case and with ascending as the default.
        for (const char *order : {"companyid asc", "companyid desc", "COMPANYID"}) {
            for (const QString &condition : {QString(), QStringLiteral("companyid<=60")}) {
                const int rows = condition.isEmpty() ? 61 : 60;
                // Rounds the page count up: 61 rows at 7 a page give (61 + 6) / 7 = 9 pages, the
                // last with 5 rows.
                for (int page = 1; page <= (rows + size - 1) / size; ++page) {
                    const PagedQueryResult byKey = PagedQueryToMemTable(
                        fromEnd, PagedQueryOnePage, CompanyJoinFrom, CompanyJoinFields, QLatin1String(order),
                        QStringLiteral("companyid"), page, condition);
                    PagedQueryToMemTable(fromStart, PagedQueryOnePage, CompanyJoinFrom, CompanyJoinFields,
                                         QLatin1String(order), QString(), page, condition);
                    ASSERT_TRUE(byKey.ok);
                    EXPECT_EQ(byKey.page, page);
                    EXPECT_EQ(fromEnd.Structure().size(), fromStart.Structure().size());
                    EXPECT_EQ(Values(fromEnd), Values(fromStart))
                        << order << " " << condition.toStdString() << " size " << size << " page " << page;
                }
            }
        }
    }
}

TEST(PagedQuery, AGivenCountStatementReplacesTheCount)
{
    ListFixture fixture;
    fixture.AddCustomers(5);
    db::MemTable rows;
    const PagedQueryResult result =
        PagedQueryToMemTable(rows, PagedQueryOnePage, QStringLiteral("aa_company"), QStringLiteral("*"),
                             QStringLiteral("companyid asc"), QStringLiteral("companyid"), 1, QString(),
                             QStringLiteral("select 45"));
    // The given statement's number is taken as it is, although the table holds 5 rows. At the page
    // size of 30, 45 rows make 2 pages, while the rows themselves still come from the table.
    EXPECT_EQ(result.recordCount, 45);
    EXPECT_EQ(result.pageCount, 2);
    EXPECT_EQ(rows.RecordCount(), 5);
}

TEST(PagedQuery, AllRowsAndNoRows)
{
    ListFixture fixture;
    fixture.AddCustomers(5);
    db::MemTable rows;
    PagedQueryResult all = PagedQueryToMemTable(rows, PagedQueryAllRows, CompanyJoinFrom, CompanyJoinFields,
                                                QStringLiteral("companyid asc"), QString(), 1, QString());
    EXPECT_EQ(all.recordCount, 5);
    EXPECT_EQ(all.pageCount, 1);
    EXPECT_EQ(rows.RecordCount(), 5);
    // The field exists only through the join, which shows that the given field list was used.
    EXPECT_GE(rows.FindField(u"by_companytype"), 0);

    // In both modes an empty result is a success: the table is open with no rows and the page
    // count is 0, not 1.
    for (int mode : {PagedQueryAllRows, PagedQueryOnePage}) {
        const PagedQueryResult none = PagedQueryToMemTable(
            rows, mode, QStringLiteral("aa_company"), QStringLiteral("*"), QStringLiteral("companyid asc"),
            QString(), 1, QStringLiteral("name='nobody'"));
        EXPECT_TRUE(none.ok);
        EXPECT_EQ(none.recordCount, 0);
        EXPECT_EQ(none.pageCount, 0);
        EXPECT_TRUE(rows.Active());
        EXPECT_EQ(rows.RecordCount(), 0);
    }
}

TEST(PagedQuery, AFailedStatementIsLoggedWithItsSelect)
{
    ListFixture fixture;
    fixture.AddCustomers(3);
    db::MemTable rows;
    // The table starts open with a row of other data, so the later Active() check proves that the
    // failure closed it.
    rows.SetData({{"x", db::FieldType::Integer}}, {{1}});
    const PagedQueryResult failed = PagedQueryToMemTable(
        rows, PagedQueryOnePage, QStringLiteral("aa_company"), QStringLiteral("*"),
        QStringLiteral("companyid asc"), QString(), 1, QStringLiteral("nosuchcolumn='secret'"));
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.recordCount, 0);
    EXPECT_FALSE(rows.Active());
    const QStringList log = testsupport::ErrorLogLines(fixture.folder.path());
    // Fatal because log[0] is read next.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("[A_10000] [0_-1_0] "))) << log[0].toStdString();
    // The logged select has '?' in place of the value 'secret', so data typed into a condition
    // does not reach the log.
    EXPECT_TRUE(log[0].endsWith(
        QStringLiteral("(select * from aa_company where nosuchcolumn='?' order by companyid asc)")))
        << log[0].toStdString();
}

} // namespace
