/*
 * Checks how pending edits of an in-memory table become SQL fragments, and how those fragments are
 * packed into a JSON request. Tables are filled with SetData, which leaves nothing pending, then
 * edited through Append, Edit, Delete and Post. CollectDetailChanges reads the pending changes
 * into one string list and one count per kind, and BuildBillJson writes the same data as a
 * numbered section of the request. Most expectations spell out the text in full, so column order,
 * quoting and the order of entries are fixed here too.
 */
#include "billsave/DetailChanges.h"
#include "billsave/BillSaveRequest.h"

#include "platform/db/Error.h"
#include "platform/db/MemTable.h"

#include <gtest/gtest.h>

namespace
{

using billsave::CollectDetailChanges;
using billsave::DetailChanges;
using db::FieldType;

// A rights detail as the staff editor holds it, with rows 57 (staff 12, 0100102) and 58 (staff 12,
// 0100103) read from the database.
db::MemTable RightsDetail()
{
    db::MemTable table;
    table.SetData({{"authoritydetailid", FieldType::Integer},
                   {"staffid", FieldType::Integer},
                   {"tablecode", FieldType::String}},
                  {{qint64(57), qint64(12), QStringLiteral("0100102")},
                   {qint64(58), qint64(12), QStringLiteral("0100103")}});
    return table;
}

// The key column is left unset, so it does not show up in the column list of an insert. Passing a
// null QVariant for the staff drops that column in the same way.
void AppendRow(db::MemTable &table, const QVariant &staff, const QVariant &code)
{
    table.Append();
    table.FieldByName(u"staffid").SetValue(staff);
    table.FieldByName(u"tablecode").SetValue(code);
    table.Post();
}

TEST(DetailChanges, NoPendingChangeGivesEmptyLists)
{
    const DetailChanges changes = CollectDetailChanges("authoritydetailid", RightsDetail());
    EXPECT_TRUE(changes.insertData.isEmpty() && changes.editData.isEmpty() && changes.deleteData.isEmpty());
    EXPECT_EQ(changes.insertCount + changes.editCount + changes.deleteCount, 0);
}

TEST(DetailChanges, AddedChangedAndRemovedRowsGiveTheirFragments)
{
    db::MemTable table = RightsDetail();
    // Null staff: the fragment names tablecode alone, not staffid with a null value.
    AppendRow(table, QVariant(), "0100102");  // the master key is left to the engine
    AppendRow(table, qint64(12), "01001'05"); // a quote inside a text
    // The appends moved the cursor to the new rows, so it has to go back to row 57 before editing.
    // Next then reaches row 58 for the delete.
    table.First();
    table.Edit();
    table.FieldByName(u"tablecode").SetValue(QStringLiteral("0100104"));
    table.Post();
    table.Next();
    table.Delete();

    const DetailChanges changes = CollectDetailChanges("authoritydetailid", table);
    EXPECT_EQ(changes.insertCount, 2);
    // Each inserted row contributes five strings, so two rows give ten strings while insertCount
    // stays 2. The quote in 01001'05 is doubled, which keeps the SQL text closed at the right
    // place.
    EXPECT_EQ(
        changes.insertData,
        QStringList({"tablecode", "'0100102'", "authoritydetailid=0", "", "authoritydetailid", //
                     "staffid,tablecode", "12,'01001''05'", "authoritydetailid=0", "", "authoritydetailid"}));
    EXPECT_EQ(changes.editCount, 1);
    // An edited row contributes four strings. The set list holds staffid=12 although only
    // tablecode was changed, and it leaves out the key, which goes into the condition instead.
    EXPECT_EQ(changes.editData, QStringList({"staffid=12,tablecode='0100104'", "authoritydetailid=57",
                                             "authoritydetailid=0", "authoritydetailid=57"}));
    EXPECT_EQ(changes.deleteCount, 1);
    EXPECT_EQ(changes.deleteData, QStringList({"authoritydetailid=58"}));
    EXPECT_EQ(table.ChangeCount(), 4); // the change log stays for the caller
}

TEST(DetailChanges, AColumnChangedToNullIsWrittenNullOneNullBeforeIsLeftOut)
{
    db::MemTable table;
    table.SetData({{"authoritydetailid", FieldType::Integer},
                   {"staffid", FieldType::Integer},
                   {"tablecode", FieldType::String}},
                  {{qint64(57), QVariant(), QStringLiteral("0100102")}});
    // SetData leaves the cursor on the loaded row, so Edit works without a call to First.
    table.Edit();
    table.FieldByName(u"tablecode").Clear();
    table.Post();
    // tablecode went from a value to null and must be written, or the database would keep 0100102.
    // staffid was null before and after, so it is not mentioned.
    EXPECT_EQ(CollectDetailChanges("authoritydetailid", table).editData[0], "tablecode=null");
}

TEST(DetailChanges, ValuesAreWrittenByColumnType)
{
    db::MemTable table;
    table.SetData({{"saledetailid", FieldType::Integer},
                   {"goodsid", FieldType::Integer},
                   {"storeid", FieldType::Integer},
                   {"qty", FieldType::Float},
                   {"checked", FieldType::Boolean},
                   {"pdate", FieldType::Date},
                   {"updatetime", FieldType::DateTime},
                   {"picture", FieldType::Blob},
                   {"by_name", FieldType::String},
                   {"name_by_x", FieldType::String},
                   {"picfile", FieldType::String},
                   {"picfile1", FieldType::String}},
                  {});
    table.Append();
    table.FieldByName(u"goodsid").SetValue(0); // a link to nothing
    table.FieldByName(u"storeid").SetValue(3);
    table.FieldByName(u"qty").SetValue(1234.5);
    table.FieldByName(u"checked").SetValue(true);
    // The same moment goes into a Date and a DateTime column: the first drops 14:30, the second
    // writes it with seconds.
    table.FieldByName(u"pdate").SetValue(QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    table.FieldByName(u"updatetime").SetValue(QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    table.FieldByName(u"picture").SetValue(QByteArray("\x89PNG"));
    // Of these four text columns only picfile1 reaches the insert, so picfile is matched as a
    // whole name and not as a prefix. The blob is left out as well.
    for (const char16_t *name : {u"by_name", u"name_by_x", u"picfile", u"picfile1"})
        table.FieldByName(name).SetValue(QStringLiteral("x"));
    table.Post();

    DetailChanges changes = CollectDetailChanges("saledetailid", table);
    EXPECT_EQ(changes.insertData[0], "goodsid,storeid,qty,checked,pdate,updatetime,picfile1");
    EXPECT_EQ(changes.insertData[1], "null,3,1234.5,1,'2024-03-05','2024-03-05 14:30:00','x'");

    // Keyed by a column outside the table of link columns, a 0 stays 0.
    changes = CollectDetailChanges("storeid", table);
    // goodsid was written as null under the key saledetailid and is now a plain 0. The key column
    // storeid is still written, because it holds a value.
    EXPECT_TRUE(changes.insertData[1].startsWith("0,3,"));
}

TEST(DetailChanges, AMissingKeyColumnFails)
{
    db::MemTable table = RightsDetail();
    // The pending delete gives a row that must be addressed by its key, and goodsid is not a
    // column of this table.
    table.Delete();
    EXPECT_THROW(CollectDetailChanges("goodsid", table), db::Error);
}

// The request text of a staff edit: pairs in the order they were added, entries numbered per kind
// across the sections.
TEST(BillSaveRequest, SectionsAndEntriesFollowEachOther)
{
    db::MemTable first = RightsDetail();
    for (const char *code : {"0100201", "0100202", "0100203"})
        AppendRow(first, QVariant(), code);
    // Without this the cursor would stand on the last appended row, and 0100203 would be dropped
    // instead of row 57 being deleted.
    first.First();
    first.Delete();
    db::MemTable second = RightsDetail();
    AppendRow(second, QVariant(), "0100301");
    AppendRow(second, QVariant(), "0100302");

    billsave::BillSaveRequest request;
    // A pair is written as a quoted string and a number without quotes, as "0" and 12 show in the
    // expected text.
    request.AddJsonPair("modalflag", "0").AddJsonNumber("m_pkid", 12);
    // The second argument numbers the table name and the counts, but not the data entries. Section
    // 0 uses insertdata0 to insertdata2, so section 1 goes on with insertdata3. The order of these
    // calls therefore decides the entry numbers.
    request.BuildBillJson(&first, 0, "xt_authoritydetail", "authoritydetailid");
    request.BuildBillJson(&second, 1, "xt_authoritydetail", "authoritydetailid");
    // A null table still gives a section, with its table name and three zero counts.
    request.BuildBillJson(nullptr, 2, "xt_accountset", "accountsetid");

    // Expected text of one inserted row with a null staff. It ends in a comma so that entries can
    // be strung together.
    auto insert = [](int number, const char *code) {
        return QByteArray(R"("insertdata)") + QByteArray::number(number) + R"(":["tablecode","')" + code +
               R"('","authoritydetailid=0","","authoritydetailid"],)";
    };
    // deldata0 starts at 0 after three inserts, since each kind has its own counter. A kind
    // without changes writes its count but no data entry.
    EXPECT_EQ(json::Serialize(request.Json()),
              R"({"modalflag":"0","m_pkid":12,"detailtbname0":"xt_authoritydetail","insertcnt0":3,)" +
                  insert(0, "0100201") + insert(1, "0100202") + insert(2, "0100203") +
                  R"("editcnt0":0,"delcnt0":1,"deldata0":["authoritydetailid=57"],)"
                  R"("detailtbname1":"xt_authoritydetail","insertcnt1":2,)" +
                  insert(3, "0100301") + insert(4, "0100302") +
                  R"("editcnt1":0,"delcnt1":0,)"
                  R"("detailtbname2":"xt_accountset","insertcnt2":0,"editcnt2":0,"delcnt2":0})");
}

} // namespace
