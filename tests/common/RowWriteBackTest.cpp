// The edit dialogs' write-back of a saved row into the opener's table.

#include "common/RowWriteBack.h"
#include "platform/db/MemTable.h"

#include <gtest/gtest.h>

namespace
{

db::MemTable Goods(std::vector<db::RowValues> rows)
{
    db::MemTable table;
    table.SetData({{"goodsid", db::FieldType::Integer},
                   {"name", db::FieldType::String},
                   {"picfile", db::FieldType::String}},
                  std::move(rows));
    return table;
}

} // namespace

// A changed row is written over the old one, a new one appended; a skipped field keeps the target's value.
TEST(RowWriteBack, ChangesInPlaceOrAppendsAndKeepsSkippedFields)
{
    db::MemTable shown =
        Goods({{1, QStringLiteral("绿茶"), QStringLiteral("a.png")}, {2, QStringLiteral("红茶"), {}}});
    WriteRowInto(shown, Goods({{1, QStringLiteral("乌龙茶"), QStringLiteral("saved.png")}}),
                 QStringLiteral("goodsid"), true, {QStringLiteral("PICFILE")});
    ASSERT_EQ(shown.RecordCount(), 2);
    EXPECT_EQ(shown.Value(0, 1).toString(), QStringLiteral("乌龙茶"));
    EXPECT_EQ(shown.Value(0, 2).toString(), QStringLiteral("a.png"));

    WriteRowInto(shown, Goods({{3, QStringLiteral("花茶"), QStringLiteral("b.png")}}),
                 QStringLiteral("goodsid"), false);
    ASSERT_EQ(shown.RecordCount(), 3);
    EXPECT_EQ(shown.Value(2, 0).toInt(), 3);
    EXPECT_EQ(shown.Value(2, 2).toString(), QStringLiteral("b.png"));
}
