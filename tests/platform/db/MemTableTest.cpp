/*
 * Pins down how an in-memory table behaves without a database: its cursor, index orders, lookups,
 * edit buffer, change log and the Qt model that shows it. The tests of order and lookup start from
 * the five rows of Goods, and Ids turns an order into a list of goodsid values by walking the
 * cursor. The edit and change-log tests go through Edit or Append, SetValue, then Post or Cancel,
 * where the order of calls decides what the table holds and what its log reports. The model test
 * puts one table under a MemTableModel and counts the signals that table operations cause.
 */
#include "platform/db/MemTable.h"
#include "platform/db/Error.h"
#include "platform/db/MemTableModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using db::FieldType;
using db::MemTable;
using db::RowStatus;

namespace
{

// id, name, qty: a small table whose orders differ by every index option.
MemTable Goods()
{
    MemTable table;
    // Row 4 has a NULL name, the letters a and b each come in both cases, and qty 2.0 and 10.0
    // each occur twice, so ties, case and NULL placement all show in the resulting order.
    table.SetData({{"goodsid", FieldType::Integer}, {"name", FieldType::String}, {"qty", FieldType::Float}},
                  {{qint64(1), QStringLiteral("b"), 2.0},
                   {qint64(2), QStringLiteral("A"), 10.0},
                   {qint64(3), QStringLiteral("a"), 2.0},
                   {qint64(4), QVariant(), 1.5},
                   {qint64(5), QStringLiteral("B"), 10.0}});
    return table;
}

// Collects goodsid in the table's current order by moving the real cursor, so the table cannot be
// const and is left past its last row. A caller that needs a position afterwards has to set it
// again.
std::vector<qint64> Ids(MemTable &table)
{
    std::vector<qint64> ids;
    for (table.First(); !table.Eof(); table.Next())
        ids.push_back(table.FieldByName(u"goodsid").AsLargeInt());
    return ids;
}

// Three states are told apart: a table never given fields, one with fields but no rows, and one
// created from definitions alone. The closed one refuses field access and Append with an error,
// while the open empty one answers reads with empty values.
TEST(MemTable, ClosedAndOpenEmptyAreDistinct)
{
    MemTable closed;
    EXPECT_FALSE(closed.Active());
    EXPECT_TRUE(closed.Eof());
    EXPECT_EQ(closed.FieldCount(), 0);
    EXPECT_EQ(closed.FindField(u"name"), -1);
    EXPECT_THROW(closed.FieldByName(u"name"), db::Error);
    EXPECT_THROW(closed.Append(), db::Error);

    MemTable empty;
    empty.SetData({{"name", FieldType::String}, {"qty", FieldType::Integer}}, {});
    EXPECT_TRUE(empty.Active());
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty.Eof());
    EXPECT_EQ(empty.RecNo(), -1);
    EXPECT_EQ(empty.FieldByName(u"NAME").AsString(), QString()); // no row reads as NULL
    EXPECT_EQ(empty.FieldByName(u"qty").AsInteger(), 0);

    empty.Close();
    EXPECT_FALSE(empty.Active());
    EXPECT_EQ(empty.FieldCount(), 0);

    MemTable defined;
    defined.SetFieldDefs({{"printcfgid", FieldType::Integer}});
    defined.CreateDataSet();
    EXPECT_TRUE(defined.Active());
    EXPECT_EQ(defined.FieldCount(), 1);
    defined.Close();
    defined.CreateDataSet(); // definitions survive Close
    EXPECT_EQ(defined.FieldCount(), 1);
}

TEST(MemTable, IndexFieldNamesOrders)
{
    struct Case {
        QString index;
        std::vector<qint64> ids;
    };
    // Fields are separated by semicolons; after a colon, D sorts descending and N ignores case.
    // For qty;goodsid:D the keys run 1.5 (row 4), 2.0 (rows 3 and 1, larger id first), 10.0 (rows
    // 5 and 2).
    const std::vector<Case> cases = {
        {"", {1, 2, 3, 4, 5}},       // loading order
        {"name", {4, 2, 5, 3, 1}},   // NULL first, then code-point order: A < B < a < b
        {"name:N", {4, 2, 3, 1, 5}}, // case-insensitive, equal keys keep loading order
        {"name:D", {1, 3, 5, 2, 4}},
        {"name:DN", {1, 5, 2, 3, 4}},
        {"qty;goodsid:D", {4, 3, 1, 5, 2}},
        {"QTY:D;name:A", {2, 5, 3, 1, 4}}, // field names case-insensitive; D then A
    };
    // Descending does not mirror the tie order: name:DN yields 1, 5 for b and B and 2, 3 for A and
    // a, the same loading order as under name:N, with only the key groups reversed.
    for (const Case &c : cases) {
        MemTable table = Goods();
        table.SetIndexFieldNames(c.index);
        EXPECT_EQ(Ids(table), c.ids) << c.index.toStdString();
    }
    MemTable table = Goods();
    EXPECT_THROW(table.SetIndexFieldNames(QStringLiteral("nosuchfield")), db::Error);
}

TEST(MemTable, IndexIsKeptOnPostAndClearedToLoadingOrder)
{
    MemTable table = Goods();
    // The starting order is 4, 1, 3, 2, 5 by qty and then goodsid. The new row with 1.75 belongs
    // between 1.5 and 2.0, hence RecNo 1, counted from 0.
    table.SetIndexFieldNames(QStringLiteral("qty;goodsid"));
    table.Append();
    table.FieldByName(u"goodsid").SetValue(6);
    table.FieldByName(u"qty").SetValue(QStringLiteral("1.75"));
    table.Post();
    EXPECT_EQ(table.FieldByName(u"goodsid").AsInteger(), 6); // cursor stays on the posted row
    EXPECT_EQ(table.RecNo(), 1);
    ASSERT_TRUE(table.Locate(QStringLiteral("goodsid"), {2}));
    // Setting qty to 0 gives row 2 the smallest key, so Post moves it from position 4 to 0 and the
    // cursor goes with it.
    table.Edit();
    table.FieldByName(u"qty").SetValue(0);
    table.Post();
    EXPECT_EQ(table.RecNo(), 0);
    EXPECT_EQ(Ids(table), (std::vector<qint64>{2, 4, 6, 1, 3, 5}));
    table.SetIndexFieldNames(QString());
    EXPECT_EQ(Ids(table), (std::vector<qint64>{1, 2, 3, 4, 5, 6}));
}

TEST(MemTable, LocateMovesToTheFirstMatchInTheCurrentOrder)
{
    MemTable table = Goods();
    EXPECT_TRUE(table.Locate(QStringLiteral("name"), {QStringLiteral("a")}));
    EXPECT_EQ(table.FieldByName(u"goodsid").AsInteger(), 3);
    // The cursor is on row 3 here, yet row 2 is found, so the search begins at the first row of
    // the current order and not at the cursor.
    EXPECT_TRUE(table.Locate(QStringLiteral("name"), {QStringLiteral("a")}, {.caseInsensitive = true}));
    EXPECT_EQ(table.FieldByName(u"goodsid").AsInteger(), 2);
    // Key values need not have the field's type: the text 5 matches the integer 5, and below the
    // integer 10 matches the float 10.0.
    EXPECT_TRUE(table.Locate(QStringLiteral("goodsid"), {QStringLiteral("5")}, {.caseInsensitive = true}));
    EXPECT_EQ(table.RecNo(), 4);
    EXPECT_TRUE(table.Locate(QStringLiteral("qty;name"), {10, QStringLiteral("B")}));
    EXPECT_EQ(table.FieldByName(u"goodsid").AsInteger(), 5);
    EXPECT_TRUE(table.Locate(QStringLiteral("name"), {QVariant()}));
    EXPECT_EQ(table.FieldByName(u"goodsid").AsInteger(), 4);
    EXPECT_FALSE(table.Locate(QStringLiteral("goodsid"), {99}));
    EXPECT_EQ(table.FieldByName(u"goodsid").AsInteger(), 4); // a miss does not move
    table.SetIndexFieldNames(QStringLiteral("goodsid:D"));
    EXPECT_TRUE(table.Locate(QStringLiteral("name"), {QStringLiteral("b")}, {.caseInsensitive = true}));
    EXPECT_EQ(table.FieldByName(u"goodsid").AsInteger(), 5);
}

TEST(MemTable, EditPostCancelAndTypedValues)
{
    MemTable table;
    table.SetData({{"id", FieldType::Integer},
                   {"flag", FieldType::Boolean},
                   {"day", FieldType::Date},
                   {"stamp", FieldType::DateTime},
                   {"price", FieldType::Float}},
                  {});
    EXPECT_THROW(table.FieldByName(u"id").SetValue(1), db::Error); // not editing
    table.Edit();                                                  // an empty table inserts
    EXPECT_EQ(table.State(), db::TableState::Insert);
    // Values are converted on SetValue: the text 7 to an integer, 1 to a boolean, and a date with
    // a time to its date alone.
    table.FieldByName(u"id").SetValue(QStringLiteral("7"));
    table.FieldByName(u"flag").SetValue(1);
    table.FieldByName(u"day").SetValue(QDateTime(QDate(2024, 2, 29), QTime(8, 0)));
    table.FieldByName(u"stamp").SetValue(QStringLiteral("2024-03-05 14:30:00"));
    table.FieldByName(u"price").SetValue(12.5);
    // A value that cannot be converted, such as abc for an integer or the nonexistent 30 February,
    // throws and leaves the earlier value in the buffer; id is still 7 after Post.
    EXPECT_THROW(table.FieldByName(u"id").SetValue(QStringLiteral("abc")), db::Error);
    EXPECT_THROW(table.FieldByName(u"day").SetValue(QStringLiteral("2024-02-30")), db::Error);
    table.Post();
    EXPECT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(table.FieldByName(u"id").Value(), QVariant(qint64(7)));
    EXPECT_TRUE(table.FieldByName(u"flag").AsBoolean());
    EXPECT_EQ(table.FieldByName(u"flag").AsString(), QStringLiteral("True"));
    EXPECT_EQ(table.FieldByName(u"day").AsString(), QStringLiteral("2024-02-29"));
    EXPECT_EQ(table.FieldByName(u"stamp").AsDateTime(), QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    EXPECT_EQ(table.FieldByName(u"price").AsString(), QStringLiteral("12.5"));

    table.Edit();
    table.FieldByName(u"price").SetValue(99);
    EXPECT_EQ(table.FieldByName(u"price").AsFloat(), 99.0); // the buffer shows while editing
    table.Cancel();
    EXPECT_EQ(table.FieldByName(u"price").AsFloat(), 12.5);
    EXPECT_EQ(table.ChangeCount(), 1); // only the insert

    table.Append();
    table.Cancel();
    EXPECT_EQ(table.RecordCount(), 1);
    table.Append();
    table.FieldByName(u"id").SetValue(8);
    table.First(); // moving posts
    EXPECT_EQ(table.RecordCount(), 2);
}

TEST(MemTable, ChangeLogKeepsOriginalAndCurrentValues)
{
    MemTable table;
    table.SetData({{"authoritydetailid", FieldType::Integer},
                   {"staffid", FieldType::Integer},
                   {"tablecode", FieldType::String}},
                  {{qint64(57), qint64(12), QStringLiteral("0100102")},
                   {qint64(58), qint64(12), QStringLiteral("0100103")},
                   {qint64(59), qint64(12), QStringLiteral("0100104")}});
    EXPECT_EQ(table.ChangeCount(), 0);

    // Row 57 is edited twice, 58 is posted unchanged, 59 is edited and then deleted, one new row
    // stays and another is deleted again. That nets to three entries, because a row both inserted
    // and deleted leaves nothing in the log.
    table.First();
    table.Edit();
    table.FieldByName(u"tablecode").SetValue(QStringLiteral("0100109"));
    table.Post();
    table.Edit(); // a second change keeps the first original
    table.FieldByName(u"staffid").SetValue(13);
    table.Post();
    table.Next();
    table.Edit(); // posting unchanged values logs nothing
    table.Post();
    table.Next();
    table.Edit();
    table.FieldByName(u"tablecode").SetValue(QStringLiteral("changed then deleted"));
    table.Post();
    table.Delete();
    table.Append();
    table.FieldByName(u"tablecode").SetValue(QStringLiteral("0100105"));
    table.Post();
    table.Append();
    table.FieldByName(u"tablecode").SetValue(QStringLiteral("inserted then deleted"));
    table.Post();
    table.Delete();

    EXPECT_EQ(table.ChangeCount(), 3);
    // The entries do not follow the order of the calls: row 59 was deleted before the insert, but
    // its entry comes last. Its original is the loaded 0100104, not the text it was edited to
    // before the delete.
    const std::vector<db::RowChange> changes = table.Changes();
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].status, RowStatus::Modified);
    EXPECT_EQ(changes[0].values, (db::RowValues{qint64(57), qint64(13), QStringLiteral("0100109")}));
    EXPECT_EQ(changes[0].original, (db::RowValues{qint64(57), qint64(12), QStringLiteral("0100102")}));
    EXPECT_EQ(changes[1].status, RowStatus::Inserted);
    EXPECT_EQ(changes[1].values, (db::RowValues{QVariant(), QVariant(), QStringLiteral("0100105")}));
    EXPECT_TRUE(changes[1].original.empty());
    EXPECT_EQ(changes[2].status, RowStatus::Deleted);
    EXPECT_EQ(changes[2].original, (db::RowValues{qint64(59), qint64(12), QStringLiteral("0100104")}));

    MemTable copy = table; // the log travels with the table
    copy.CancelUpdates();
    EXPECT_EQ(copy.ChangeCount(), 0);
    // Sorting by id makes the check independent of where CancelUpdates puts the restored row 59.
    copy.SetIndexFieldNames(QStringLiteral("authoritydetailid"));
    copy.First();
    std::vector<QString> codes;
    for (; !copy.Eof(); copy.Next())
        codes.push_back(copy.FieldByName(u"tablecode").AsString());
    EXPECT_EQ(codes, (std::vector<QString>{"0100102", "0100103", "0100104"}));

    // Merging accepts the changes as the new base: rows 57, 58 and the insert remain, and the log
    // is empty.
    table.MergeChangeLog();
    EXPECT_EQ(table.ChangeCount(), 0);
    EXPECT_EQ(table.RecordCount(), 3);
}

TEST(MemTable, ModelFollowsTableChangesAndSwaps)
{
    MemTable shown = Goods();
    db::MemTableModel model(&shown);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.data(model.index(3, 1)).toString(), QString());
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("2"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("name"));
    model.SetCaption(QStringLiteral("NAME"), QStringLiteral("名称"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("名称"));

    shown.Append();
    shown.FieldByName(u"goodsid").SetValue(6);
    shown.Post();
    EXPECT_EQ(inserted.count(), 1);
    // After Post the cursor stays on the new row, index 5, so this edit and the later Delete both
    // hit it, and rows 0 to 4 stay as loaded.
    shown.Edit();
    shown.FieldByName(u"name").SetValue(QStringLiteral("z"));
    shown.Post();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.data(model.index(5, 1)).toString(), QStringLiteral("z"));
    shown.Delete();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(model.rowCount(), 5);

    // Sorted table: a post that moves the row is a removal and an insertion.
    shown.SetIndexFieldNames(QStringLiteral("goodsid"));
    shown.First();
    shown.Edit();
    shown.FieldByName(u"goodsid").SetValue(9);
    shown.Post();
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(model.data(model.index(4, 0)).toString(), QStringLiteral("9"));

    // Disabled controls: one reset at the end instead of a signal per change.
    const qsizetype resetsBefore = reset.count();
    shown.DisableControls();
    shown.First();
    shown.Delete();
    shown.Delete();
    shown.EnableControls();
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(reset.count(), resetsBefore + 1);
    EXPECT_EQ(model.rowCount(), 3);

    MemTable filled; // as a worker would fill it
    filled.SetData({{"x", FieldType::Integer}}, {{qint64(1)}});
    // SwapTable exchanges contents: shown now holds the one-row table and filled the three old
    // rows. The model still watches shown, which is why closing that table empties the model.
    model.SwapTable(filled);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(filled.RecordCount(), 3); // the worker's table now holds the old rows
    shown.Close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

} // namespace
