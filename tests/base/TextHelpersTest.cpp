#include "base/Pinyin.h"
#include "base/SqlText.h"

#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QStringList>

#include <sqlite3.h>

#include <memory>

TEST(QuoteSqlText, DoublesQuotesAndDropsNul)
{
    const std::pair<QString, QString> cases[] = {
        {"", ""},
        {"abc 名称", "abc 名称"},
        {"O'Brien", "O''Brien"},
        {"''", "''''"},
        {QString("a") + QChar(0) + "b'", "ab''"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(QuoteSqlText(in), out) << in.toStdString();
}

namespace
{

// Runs "select count(*) from t where v <condition>" over a small table in an in-memory SQLite database.
class SqliteTable
{
  public:
    SqliteTable()
    {
        sqlite3 *raw = nullptr;
        sqlite3_open(":memory:", &raw);
        db_.reset(raw);
        Exec("create table t(v text)");
        for (const char *v : {"50%off", "50off", "a_b", "axb", "it's", "back\\slash", "backxslash"})
            Exec(QString("insert into t values('%1')").arg(QuoteSqlText(QString::fromUtf8(v))));
    }
    void Exec(const QString &sql)
    {
        ASSERT_EQ(sqlite3_exec(db_.get(), sql.toUtf8(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    QStringList Matching(const QString &condition)
    {
        QStringList found;
        sqlite3_stmt *stmt = nullptr;
        const QByteArray sql = ("select v from t where " + condition + " order by v").toUtf8();
        if (sqlite3_prepare_v2(db_.get(), sql, -1, &stmt, nullptr) != SQLITE_OK)
            return {"<error>"};
        while (sqlite3_step(stmt) == SQLITE_ROW)
            found << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return found;
    }

  private:
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db_{nullptr, &sqlite3_close};
};

} // namespace

TEST(QuoteSqlText, OperatorTextCannotChangeTheStatement)
{
    SqliteTable table;
    EXPECT_EQ(table.Matching("v='" + QuoteSqlText("x' or '1'='1") + "'"), QStringList());
    EXPECT_EQ(table.Matching("v='" + QuoteSqlText("it's") + "'"), QStringList{"it's"});
}

TEST(QuoteSqlLike, WildcardsInTheTextMatchOnlyThemselves)
{
    SqliteTable table;
    auto startsWith = [&](const QString &prefix) {
        return table.Matching("v like '" + QuoteSqlLike(prefix) + "%'" + SqlLikeEscape);
    };
    EXPECT_EQ(startsWith("50%"), QStringList{"50%off"});
    EXPECT_EQ(startsWith("a_"), QStringList{"a_b"});
    EXPECT_EQ(startsWith("it'"), QStringList{"it's"});
    EXPECT_EQ(startsWith("back\\"), QStringList{"back\\slash"});
}

TEST(SqlForLog, BlanksTextLiteralsOnly)
{
    EXPECT_EQ(SqlForLog("select * from aa_staff where name='O''Neil' and loginpwd='s3cret' and id=5"),
              "select * from aa_staff where name='?' and loginpwd='?' and id=5");
    EXPECT_EQ(SqlForLog("select 1 from t where v=''"), "select 1 from t where v='?'");
    EXPECT_EQ(SqlForLog("select * from t"), "select * from t");
}

TEST(Pinyin, InitialsOfNames)
{
    const std::pair<QString, QString> cases[] = {
        {"", ""},
        {"红色abc", "HSabc"},
        {"A4纸", "A4Z"},
        {"条码标签打印", "TMBQDY"},
        // Edges of the level-1 ranges and of the level-2 table.
        {"澳芭", "AB"},
        {"座", "Z"},
        {"亍", "C"},
        {"齄", "Z"},
        {"丌噩禺仝黯", "JEYTA"},
        // Radical forms without a reading stay "[".
        {"丨氵", "[["},
        // Full-width letters and Chinese punctuation, and GBK characters outside GB2312, are kept.
        {"ＡＢ，。", "ＡＢ，。"},
        {"丂", "丂"},
        // Characters code page 936 cannot hold become '?'.
        {"😀a", "?a"},
        {"한", "?"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(GetPinyinInitials(in), out) << in.toStdString();
}

TEST(Pinyin, BytesArePairedAsTheyComeNotByCharacter)
{
    // 癅 is B0 40: its second byte is below 0xA1, so both bytes are copied singly and 啊 still pairs.
    EXPECT_EQ(GetPinyinInitials("癅啊"), "癅A");
    // 仭 is 81 A1: its second byte pairs with the first byte of 啊 (B0 A1), a pair outside both levels,
    // so the text comes back unchanged instead of giving "仭A".
    EXPECT_EQ(GetPinyinInitials("仭啊"), "仭啊");
    // The shift ends at the next byte below 0xA1.
    EXPECT_EQ(GetPinyinInitials("仭啊a红"), "仭啊aH");
}
