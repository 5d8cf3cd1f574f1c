/*
 * Checks the staff rules that work on plain values and in-memory tables: the grid of rights, the
 * texts of the insert and update statements, the birth date in an identity card number and the
 * conditions of the staff list. SQL is compared as literal text, so column order, quoting and
 * blanks are part of what is fixed here. The grid tests follow one path: load the stored codes,
 * edit cells, then read the differences or write them to a table of rights.
 */
#include "platform/db/MemTable.h"
#include "staff/RightsMatrix.h"
#include "staff/StaffRecords.h"
#include "staff/StaffSave.h"

#include <gtest/gtest.h>

namespace
{

TEST(RightsMatrix, CodesAndLoadedCells)
{
    // After the prefix 01 the row takes three digits and the column two, so row 3, column 2 gives
    // 01 003 02.
    EXPECT_EQ(RightCodeOf(3, 2), QStringLiteral("0100302"));
    EXPECT_EQ(RightCodeOf(15, 3), QStringLiteral("0101503"));
    RightsMatrix matrix;
    // Codes of another group, outside the grid or malformed mark nothing.
    matrix.LoadSaved({QStringLiteral("0100302"), QStringLiteral("0101503"), QStringLiteral("0201503"),
                      QStringLiteral("0101601"), QStringLiteral("01x0302"), QStringLiteral("010030")});
    // Two of the six codes survive: 0201503 has another prefix, 0101601 names row 16 and column 1,
    // 01x0302 holds a letter and 010030 is one character short.
    EXPECT_EQ(matrix.GrantedCodes(), (QStringList{QStringLiteral("0100302"), QStringLiteral("0101503")}));
    EXPECT_FALSE(matrix.HasChanges());
}

TEST(RightsMatrix, EditsCountAgainstWhatIsStored)
{
    RightsMatrix matrix;
    matrix.LoadSaved({QStringLiteral("0100302")});
    matrix.Toggle(3, 2);
    matrix.Toggle(3, 2);
    EXPECT_FALSE(matrix.Changed(3, 2)) << "a cell pressed twice is as loaded";

    // Clearing the grid first shows that the way to a state does not count: cell 3, 2 ends as it
    // was loaded and appears in neither list.
    matrix.SetAll(false);
    matrix.SetAll(true);
    // Rows 1 to 15 with the six columns 2 to 7 make 90 cells.
    EXPECT_EQ(matrix.GrantedCodes().size(), 90);
    EXPECT_EQ(matrix.CodesToGrant().size(), 89) << "only the cells empty when loaded are changes";
    EXPECT_TRUE(matrix.CodesToWithdraw().isEmpty());

    matrix.SetRow(3, false);
    // Five of the six cells in row 3 were empty when loaded, so clearing the row withdraws a
    // single code.
    EXPECT_EQ(matrix.CodesToWithdraw(), QStringList{QStringLiteral("0100302")});
    matrix.SetColumn(7, false);
    EXPECT_FALSE(matrix.Granted(8, 7));
    EXPECT_TRUE(matrix.Granted(8, 6));
    // Out of the grid (no current cell yet): nothing changes.
    matrix.SetRow(0, false);
    matrix.SetColumn(1, false);
    matrix.Toggle(16, 2);
    EXPECT_TRUE(matrix.Granted(1, 2));
}

TEST(RightsMatrix, ApplyToAppendsGrantsAndDeletesWithdrawals)
{
    db::MemTable rights;
    rights.SetData({{QStringLiteral("authoritydetailid"), db::FieldType::Integer},
                    {QStringLiteral("staffid"), db::FieldType::Integer},
                    {QStringLiteral("tablecode"), db::FieldType::String}},
                   {{7, 5, QStringLiteral("0100302")}, {8, 5, QStringLiteral("0100303")}});
    RightsMatrix matrix;
    // The loaded codes have to match the rows of the table, because ApplyTo writes the difference
    // from them: 0100303 goes, 0100502 comes and the row of 0100302 stays as it is.
    matrix.LoadSaved({QStringLiteral("0100302"), QStringLiteral("0100303")});
    matrix.Set(3, 3, false);
    matrix.Set(5, 2, true);
    matrix.ApplyTo(rights);
    ASSERT_EQ(rights.RecordCount(), 2);
    EXPECT_EQ(rights.Value(0, 2).toString(), QStringLiteral("0100302"));
    EXPECT_EQ(rights.Value(1, 2).toString(), QStringLiteral("0100502"));
    // One deletion and one append make two changes, although the table again has two rows.
    EXPECT_EQ(rights.ChangeCount(), 2);
}

// The quote in the name must be doubled for SQL, and the trailing blank must be kept.
StaffEntries NameOnly()
{
    StaffEntries entries;
    entries.name = QStringLiteral("O'Neil ");
    entries.mayLogIn = true;
    return entries;
}

// A fixed time keeps the stamps in the expected statements the same on every run.
const QDateTime Now(QDate(2024, 6, 1), QTime(9, 30, 15));

TEST(StaffStatements, InsertLeavesEmptyFieldsOutAndNeverChecksAnEmptyCode)
{
    const StaffStatementTexts texts = StaffInsertTexts(NameOnly(), Now, QStringLiteral("管理员"));
    EXPECT_EQ(texts.fields,
              QStringLiteral("name,useflag,loginflag,zjy_flag,gly_flag,startdate,updatetime,updateop"));
    EXPECT_EQ(texts.content,
              QStringLiteral("'O''Neil ',0,1,0,0,'2024-06-01','2024-06-01 09:30:15','管理员'"));
    // With no code to compare, the duplicate check gets a condition that matches no row as long as
    // staff keys are not negative.
    EXPECT_EQ(texts.checkCondition, QStringLiteral("staffid<0"));

    StaffEntries coded = NameOnly();
    coded.tablecode = QStringLiteral("Y'1");
    coded.birthday = QDate(1990, 2, 3);
    const StaffStatementTexts withCode = StaffInsertTexts(coded, Now, QStringLiteral("管理员"));
    EXPECT_EQ(withCode.checkCondition, QStringLiteral("tablecode='Y''1'"));
    EXPECT_TRUE(withCode.fields.startsWith(QStringLiteral("name,birthday,useflag")));
}

TEST(StaffStatements, UpdateWritesChangesAndAlwaysTheStamps)
{
    StaffEntries before = NameOnly();
    before.phone = QStringLiteral("123");
    before.tablecode = QStringLiteral("YG1");
    before.birthday = QDate(1990, 2, 3);
    // The unchanged code YG1 gives staffid<0, because a check on the code would find the member's
    // own row. An emptied text is written as '' and a cleared date as null.
    struct Case {
        const char *what;
        std::function<void(StaffEntries &)> change;
        QString changes;
        QString check;
    };
    const QString stamps = QStringLiteral("updatetime='2024-06-01 09:30:15',updateop='管理员'");
    const Case cases[] = {
        {"nothing", [](StaffEntries &) {}, stamps, QStringLiteral("staffid<0")},
        {"emptied phone", [](StaffEntries &e) { e.phone.clear(); }, QStringLiteral("phone='',") + stamps,
         QStringLiteral("staffid<0")},
        {"cleared birthday", [](StaffEntries &e) { e.birthday = QDate(); },
         QStringLiteral("birthday=null,") + stamps, QStringLiteral("staffid<0")},
        {"new code", [](StaffEntries &e) { e.tablecode = QStringLiteral("YG2"); },
         QStringLiteral("tablecode='YG2',") + stamps, QStringLiteral("tablecode='YG2'")},
        {"flags",
         [](StaffEntries &e) {
             e.mayLogIn = false;
             e.administrator = true;
         },
         QStringLiteral("loginflag=0,gly_flag=1,") + stamps, QStringLiteral("staffid<0")},
    };
    for (const Case &c : cases) {
        StaffEntries after = before;
        c.change(after);
        const StaffStatementTexts texts = StaffUpdateTexts(before, after, Now, QStringLiteral("管理员"));
        // An update leaves fields empty, since content already holds the column=value pairs.
        EXPECT_TRUE(texts.fields.isEmpty()) << c.what;
        EXPECT_EQ(texts.content, c.changes) << c.what;
        EXPECT_EQ(texts.checkCondition, c.check) << c.what;
    }
}

// The date follows the first six characters: 110101 19850715 001X, or 110101 850715 001 with 19
// put before the year. A number without a real date gives an invalid QDate. The first two numbers
// differ only in the last character and the blanks around them, so that character does not affect
// the result.
TEST(StaffIdCard, BirthDateOfEighteenAndFifteenCharacterNumbers)
{
    const struct {
        const char *number;
        QDate birthday;
    } cases[] = {
        {"11010119850715001X", QDate(1985, 7, 15)},
        {" 110101198507150012\t", QDate(1985, 7, 15)}, // blanks at the ends do not count
        {"110101850715001", QDate(1985, 7, 15)},       // two-digit year of the 1900s
        {"11010119850715001", QDate()},                // 17 characters
        {"11010119851315001X", QDate()},               // month 13
        {"110101198502300012", QDate()},               // 30 February
        {"110101198507000012", QDate()},               // day 00
        {"1101011985O715001X", QDate()},               // a letter among the digits
        {"", QDate()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BirthDateFromIdCard(QString::fromUtf8(c.number)), c.birthday) << c.number;
}

TEST(StaffListConditions, StatusAndDepartmentJoinTheSearch)
{
    EXPECT_EQ(StaffListCondition(QStringLiteral("1=1"), StaffStatus::Serving, QStringLiteral("O'Dept")),
              QStringLiteral("1=1 and a.useflag=0 and a.department_name='O''Dept'"));
    // All and an empty department add nothing, and the search condition is carried over unchanged,
    // down to its leading blank.
    EXPECT_EQ(StaffListCondition(QStringLiteral(" 1=1"), StaffStatus::All, QString()),
              QStringLiteral(" 1=1"));
    EXPECT_EQ(StaffListCondition(QStringLiteral("1=1"), StaffStatus::Left, QString()),
              QStringLiteral("1=1 and a.useflag=1"));
}

} // namespace
