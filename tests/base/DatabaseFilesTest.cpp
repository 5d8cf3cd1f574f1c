// The three database files as the build makes them: the tables and columns the program's statements
// name, the rows it needs on its first start, and the comparison rules its statements rely on. Read with
// the SQLite C API directly, independent of the program's database layer.

#include "TestProgramFolder.h"
#include "base/Globals.h"
#include "platform/os/PasswordHash.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <vector>

using testsupport::TestProgramFolder;

namespace
{

// Lets unique_ptr close the handle when a Database goes out of scope; a null pointer never reaches
// the deleter.
struct SqliteCloser {
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, SqliteCloser>;

Database Open(const QString &path)
{
    sqlite3 *db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new, empty database that
    // would hide the loss.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Ownership is taken before the result is checked, since SQLite normally hands out a handle
    // even when opening fails, and it still has to be closed. The error text is read from the same
    // handle while it is open.
    Database owned(db);
    if (rc != SQLITE_OK)
        ADD_FAILURE() << "cannot open " << path.toStdString() << ": " << sqlite3_errmsg(db);
    return owned;
}

// Every row of a statement, each column as text (NULL as a null QString).
std::vector<std::vector<QString>> Rows(sqlite3 *db, const QString &sql)
{
    std::vector<std::vector<QString>> rows;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(db);
        return rows;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<QString> row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            // The pointer belongs to SQLite and is valid until the next step or finalize, so the
            // text is copied at once. SQLite converts numbers to text here, which is why a real
            // zero arrives as 0.0.
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
            row.push_back(text ? QString::fromUtf8(text) : QString());
        }
        rows.push_back(row);
    }
    // sqlite3_close refuses to close a connection that still has unfinalized statements, so the
    // statement must end here.
    sqlite3_finalize(stmt);
    return rows;
}

// First column of the first row. No row and a NULL both give a null QString, which toInt reads as
// 0 and a comparison with a non-empty expected text rejects.
QString Value(sqlite3 *db, const QString &sql)
{
    const auto rows = Rows(db, sql);
    return rows.empty() || rows.front().empty() ? QString() : rows.front().front();
}

// Reports success without marking a failure, because the tests also run inserts that must be
// refused. The message copy is freed here; a caller that wants the reason asks sqlite3_errmsg on
// the connection.
bool Exec(sqlite3 *db, const QString &sql)
{
    char *error = nullptr;
    const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK;
    sqlite3_free(error);
    return ok;
}

// Names of the columns that a statement returns.
QStringList ResultColumns(sqlite3 *db, const QString &sql)
{
    QStringList names;
    sqlite3_stmt *stmt = nullptr;
    // Preparing is enough to learn the names, so nothing is stepped and a query with no rows works
    // too. An unknown table or column already fails here.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(db);
        return names;
    }
    for (int i = 0; i < sqlite3_column_count(stmt); ++i)
        names << QString::fromUtf8(sqlite3_column_name(stmt, i));
    sqlite3_finalize(stmt);
    return names;
}

QStringList TableColumns(sqlite3 *db, const QString &table)
{
    QStringList names;
    for (const auto &row : Rows(db, "select name from pragma_table_info('" + table + "')"))
        names << row[0];
    return names;
}

// Counts from 1: stem fuserdef with count 6 gives fuserdef1 to fuserdef6, and a count of 0 gives
// an empty list.
QStringList Numbered(const QString &stem, int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << stem + QString::number(i);
    return names;
}

// Shared by the layouts in xt_gridcfg and those in aa_stafflvcfg, which also carry a staffid; each
// table puts its own key in front.
const QStringList kLayoutColumns{"gridname",           "m_colno",         "m_showflag",
                                 "m_colcaption",       "m_colwidth",      "d_colcaption",
                                 "d_colproperties",    "s_truecolname",   "s_bycolname",
                                 "d_coldisplayformat", "d_decimalplaces", "d_readonly"};

// These tables share one shape, so a name added here is also checked for its columns and, in the
// dictionary test, for rows in use.
const QStringList kDictionaries{"aa_texture", "aa_parea", "aa_unit",       "aa_brand",    "aa_color",
                                "aa_grade",   "aa_size",  "aa_ingredient", "aa_standard", "aa_store"};

// Table -> the columns the program's statements name, file by file.
std::map<QString, QStringList> ExpectedTables(DatabaseFile file)
{
    // The first column of each list must be the table's key, because the test compares it with the
    // first column of the real table. The order of the rest does not matter, but a table left out
    // here makes the table count differ.
    std::map<QString, QStringList> tables;
    switch (file) {
    case DatabaseFile::Data: {
        tables["aa_goods_count"] = {"useflag", "goodstypeid", "goodscount"};
        tables["aa_goods_change"] = {"changeid", "goodsid", "stamp"};
        tables["aa_goods"] =
            QStringList{"goodsid",       "tablecode",    "name",         "namecode",   "goodsmodal",
                        "providerno",    "goodstypeid",  "texture_name", "parea_name", "unit_name",
                        "brand_name",    "color_name",   "grade_name",   "size_name",  "ingredient_name",
                        "standard_name", "company_name", "pdays",        "batchno",    "pdate",
                        "length",        "width",        "height",       "store_name", "maxstock",
                        "minstock",      "inprice",      "outprice",     "costprice",  "qty",
                        "weight",        "barcode",      "qc1_name",     "qc2_name",   "printcnt",
                        "remark"} +
            Numbered("suserdef", 18) + Numbered("fuserdef", 6) + Numbered("duserdef", 3) +
            QStringList{"useflag", "startdate", "updatetime", "updateop", "printqty", "price"};
        // Two tables from one pattern: goodstype gives aa_goodstype with the key goodstypeid.
        for (const QString stem : {"goodstype", "companytype"})
            tables["aa_" + stem] = {stem + "id", "name", "namecode", "parentid", "tablecode", "levelcode"};
        tables["aa_company"] = {"companyid", "tablecode",     "name",    "namecode", "phone",
                                "linkman",   "companytypeid", "wxcode",  "zip",      "adr",
                                "url",       "e_mail",        "qq",      "remark",   "useflag",
                                "startdate", "updatetime",    "updateop"};
        tables["aa_staff"] = {"staffid",
                              "tablecode",
                              "name",
                              "namecode",
                              "phone",
                              "birthday",
                              "sex",
                              "place",
                              "education",
                              "professional",
                              "school",
                              "job",
                              "department_name",
                              "entrydate",
                              "leavedate",
                              "idcard",
                              "zip",
                              "adr",
                              "wxcode",
                              "e_mail",
                              "qq",
                              "remark",
                              "useflag",
                              "loginflag",
                              "zjy_flag",
                              "gly_flag",
                              "loginpwd",
                              "idlemin",
                              "printpreview",
                              "defaultprint",
                              "startdate",
                              "updatetime",
                              "updateop"};
        tables["aa_department"] = {"departmentid", "name",   "namecode", "controller",
                                   "billmark",     "remark", "useflag"};
        // mid(3) drops the aa_ prefix, so aa_color has the key colorid.
        for (const QString &table : kDictionaries)
            tables[table] = {table.mid(3) + "id", "name", "namecode", "defaultflag", "useflag"};
        tables["xt_tablekey"] = {"tablename", "maxkey"};
        tables["xt_billconfig"] = {"billconfigid", "billtype",        "billmark",  "codetype",
                                   "separator",    "startno",         "tablename", "dateseparator",
                                   "notype",       "departmentlimit", "example"};
        tables["xt_accountset"] = {"accountsetid", "typeflag", "cfgkey", "name", "cfgvalues", "remark"};
        tables["xt_userinfo"] = {"userinfoid", "username", "linkman", "phone", "fax", "zip", "adr", "remark"};
        tables["xt_userloginpwd"] = {"userloginpwdid", "name", "pwd"};
        tables["xt_authoritydetail"] = {"authoritydetailid", "staffid", "tablecode"};
        tables["xt_log"] = {"logid", "op_name", "opdate", "opcontent", "billcode", "billid", "logflag"};
        tables["xt_baklog"] = {"baklogid", "accountname", "bakdate", "bakfile", "operator"};
        tables["pr_printcfg"] = {"printcfgid", "stylename", "DefaultName", "MydefineName", "remark",
                                 "PrintFile",  "curno",     "flag",        "defaultstyle"};
        // The key-refresh tool reads goodsflag1id / goodsflag2id; the database fills them.
        tables["ls_goodsflag1"] = {"goodsflag1id", "goodsid", "goodscnt"};
        tables["ls_goodsflag2"] = {"goodsflag2id", "goodsindex", "goodsid"};
        tables["aa_stafflvcfg"] = QStringList{"stafflvcfgid", "staffid"} + kLayoutColumns;
        break;
    }
    case DatabaseFile::GridCfg:
        tables["xt_gridcfg"] = QStringList{"gridcfgid"} + kLayoutColumns;
        break;
    case DatabaseFile::UpdateCfg:
        tables["detaildb"] = {"recid", "content", "flag", "versionno"};
        break;
    }
    return tables;
}

// Gives each test a program folder with open handles to its data and grid files. The folder is
// declared first because the handles need its paths; members are destroyed in reverse order, so
// the handles close before the folder goes. gtest builds a new fixture object for every test, so
// no handle is carried over from one test to the next.
class ShippedDatabase : public ::testing::Test
{
  protected:
    TestProgramFolder folder;
    Database data = Open(folder.databasePath(DatabaseFile::Data));
    Database grid = Open(folder.databasePath(DatabaseFile::GridCfg));
};

} // namespace

TEST_F(ShippedDatabase, EveryTableHasTheColumnsTheStatementsNameWithItsKeyFirst)
{
    for (DatabaseFile file : AllDatabaseFiles) {
        Database db = Open(folder.databasePath(file));
        // The set of tables must match exactly, while extra columns are allowed. SQLite's own
        // sqlite_sequence is listed as a table too, so declaring a key with AUTOINCREMENT would
        // change the count compared at the end of the loop.
        const auto tables = ExpectedTables(file);
        for (const auto &[table, columns] : tables) {
            const QStringList present = TableColumns(db.get(), table);
            ASSERT_FALSE(present.isEmpty()) << "missing table " << table.toStdString();
            for (const QString &column : columns)
                EXPECT_TRUE(present.contains(column)) << table.toStdString() << "." << column.toStdString();
            // Layout writers copy "every column but the first", so the key must come first.
            EXPECT_EQ(present.front(), columns.front()) << table.toStdString();
        }
        // Nothing else ships: the maintenance tools visit every table the file lists.
        EXPECT_EQ(Value(db.get(), "select count(*) from sqlite_master where type='table'").toInt(),
                  static_cast<int>(tables.size()));
    }
}

TEST_F(ShippedDatabase, BuiltAndCopiedFilesPassIntegrityCheckAndAreOwnerOnly)
{
    // On Unix Qt reports the current user's rights in the User flags as well as the file's rights
    // in the Owner flags. The User bits are masked out below, so what is left must be read and
    // write for the owner and nothing for group or others.
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    for (DatabaseFile file : AllDatabaseFiles) {
        const QString built = testsupport::BuiltDatabaseDir() + "/" + DatabaseFileName(file);
        for (const QString &path : {built, folder.databasePath(file)}) {
            EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser), ownerOnly)
                << path.toStdString();
            Database db = Open(path);
            EXPECT_EQ(Value(db.get(), "PRAGMA integrity_check"), "ok") << path.toStdString();
        }
    }
}

TEST_F(ShippedDatabase, FirstAdministratorLogsInWithAnEmptyPassword)
{
    // The login picker's rows and the row the login accepts.
    const auto operators =
        Rows(data.get(), "select name,gly_flag,loginpwd from aa_staff where loginflag=1 and useflag=0");
    // More than one row would mean that a second login account ships; the assert also protects the
    // indexing below.
    ASSERT_EQ(operators.size(), 1u);
    EXPECT_EQ(operators[0][0], QStringLiteral("管理员"));
    EXPECT_EQ(operators[0][1], "1");
    EXPECT_TRUE(os::VerifyPassword(operators[0][2], QString()));
    EXPECT_FALSE(os::VerifyPassword(operators[0][2], QStringLiteral("x")));
}

// The shipped settings must be the exact set of keys in loaderKeys, with text that toInt accepts
// where the flag is true. A missing key, an extra one or a differently written one fails.
TEST_F(ShippedDatabase, SettingsRowsLoadWithoutStoppingTheLoaderAndVersionIsCurrent)
{
    // The loader matches keys exactly and converts the integer ones strictly.
    const std::map<QString, bool> loaderKeys{{"pagesize", true},
                                             {"softname", false},
                                             {"lower2upper", true},
                                             {"point_qty", true},
                                             {"point_weight", true},
                                             {"point_price", true},
                                             {"comma_qty", true},
                                             {"comma_weight", true},
                                             {"comma_price", true},
                                             {"autosave_billboxdata", true},
                                             {"twoyear", true},
                                             {"desk_grid_title_fontsize", true},
                                             {"desk_grid_data_fontsize", true}};
    std::map<QString, QString> loaded;
    // Rows come with the highest accountsetid first and later ones overwrite, so for a repeated
    // key the row with the lowest id would win.
    for (const auto &row :
         Rows(data.get(),
              "select cfgkey,cfgvalues from xt_accountset a where typeflag=0 order by accountsetid desc"))
        loaded[row[0]] = row[1];
    // Equal sizes together with one hit per expected key leave no room for an unknown key.
    EXPECT_EQ(loaded.size(), loaderKeys.size());
    for (const auto &[key, isInteger] : loaderKeys) {
        // Checked before loaded[key] is used, because operator[] would add a missing key.
        ASSERT_EQ(loaded.count(key), 1u) << key.toStdString();
        bool ok = false;
        loaded[key].toInt(&ok);
        EXPECT_TRUE(ok || !isInteger) << key.toStdString();
    }
    EXPECT_GE(loaded["pagesize"].toInt(), 1);
    // The version sits under typeflag 1 and so is not among the settings read above with typeflag
    // 0.
    EXPECT_EQ(Value(data.get(), "select cfgvalues from xt_accountset where typeflag=1 and cfgkey='dbver'"),
              QString::number(ProgramDbVersion));

    Database update = Open(folder.databasePath(DatabaseFile::UpdateCfg));
    // The update file brings older files exactly up to the version a new file ships with.
    EXPECT_EQ(Value(update.get(), "select max(versionno) from detaildb"), QString::number(ProgramDbVersion));
}

// The three numbering rules are tied to their tables by id: 1 is aa_goods, 2 is aa_company and 3
// is aa_staff. The code type and the start number must each be one of the listed texts, character
// for character.
TEST_F(ShippedDatabase, NumberingRulesCompanyRecordAndCountersShip)
{
    const auto rules = Rows(data.get(), "select billconfigid,tablename,codetype,startno,billmark "
                                        "from xt_billconfig order by billconfigid asc");
    ASSERT_EQ(rules.size(), 3u);
    const QStringList tables{"aa_goods", "aa_company", "aa_staff"};
    const QStringList codeTypes{"年", "年月", "月年", "年月日", "月日年", "自定义"};
    const QStringList startNumbers{"01", "001", "0001", "00001", "000001", "0000001", "00000001"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rules[i][0].toInt(), i + 1);
        EXPECT_EQ(rules[i][1], tables[i]);
        EXPECT_TRUE(codeTypes.contains(rules[i][2])) << rules[i][2].toStdString();
        EXPECT_TRUE(startNumbers.contains(rules[i][3])) << rules[i][3].toStdString();
        EXPECT_FALSE(rules[i][4].isEmpty());
    }

    EXPECT_TRUE(Value(data.get(), "select username from xt_userinfo where 1=1 order by userinfoid asc")
                    .contains("Vorla"));

    // Every counter is at least the largest key of its table, so the next key is free.
    for (const auto &row : Rows(data.get(), "select tablename,maxkey from xt_tablekey")) {
        // The table aa_goods gives the key goodsid. An empty table has no maximum, and coalesce
        // turns that into 0, so a counter of 0 passes there.
        const QString key = row[0].mid(3) + "id";
        EXPECT_GE(row[1].toInt(),
                  Value(data.get(), "select coalesce(max(" + key + "),0) from " + row[0]).toInt())
            << row[0].toStdString();
    }
}

// Every dictionary needs at least one row in use, but a default is optional for a single table. At
// least one table must have one, and aa_unit must offer 个.
TEST_F(ShippedDatabase, DictionaryDefaultsFollowTheLoaderQuery)
{
    int withDefault = 0;
    for (const QString &table : kDictionaries) {
        EXPECT_GT(Value(data.get(), "select count(*) from " + table + " where useflag=0").toInt(), 0)
            << table.toStdString();
        // The where clause leaves defaultflag at 1 for all rows, so the name decides: with two
        // defaults the one that sorts first is taken.
        const QString defaultName = Value(data.get(), "select name from " + table +
                                                          " a where defaultflag=1 and useflag=0 "
                                                          "order by defaultflag asc,name asc limit 1");
        withDefault += defaultName.isEmpty() ? 0 : 1;
    }
    EXPECT_GT(withDefault, 0);
    EXPECT_EQ(Value(data.get(), "select name from aa_unit a where defaultflag=1 and useflag=0 "
                                "order by defaultflag asc,name asc limit 1"),
              QStringLiteral("个"));
}

// Codes and names compare without letter case, and the uniqueness of numbers follows the same rule.
TEST_F(ShippedDatabase, CodesAndNamesCompareWithoutCase)
{
    // Each case writes a row, finds it again with the letters in another case and, where duplicate
    // is set, tries a second row whose code or name differs in case alone.
    const struct {
        const char *insert;
        const char *lookup;
        const char *duplicate; // nullptr when the column may repeat
    } cases[] = {
        {"insert into aa_goods(goodsid,tablecode,name) values(1,'CP-Ab','Red Pen')",
         "select count(*) from aa_goods where tablecode='cp-ab' and name='RED PEN'",
         "insert into aa_goods(goodsid,tablecode,name) values(2,'cp-AB','x')"},
        {"insert into aa_company(companyid,tablecode,name) values(1,'KH-x','Acme')",
         "select count(*) from aa_company where name='ACME' and tablecode='kh-X'",
         "insert into aa_company(companyid,tablecode,name) values(2,'KH-X','y')"},
        {"insert into aa_color(colorid,name) values(100,'Navy')",
         "select count(*) from aa_color where name='navy'",
         "insert into aa_color(colorid,name) values(101,'NAVY')"},
        {"insert into aa_department(departmentid,name) values(1,'Sales')",
         "select count(*) from aa_department where name='sales'",
         "insert into aa_department(departmentid,name) values(2,'SALES')"},
        {"insert into aa_staff(staffid,tablecode,name) values(2,'yg0002','Li')",
         "select count(*) from aa_staff where tablecode='YG0002' and name='li'",
         "insert into aa_staff(staffid,tablecode,name) values(3,'YG0002','Wang')"},
        {"insert into xt_tablekey(tablename,maxkey) values('AA_GOODS',1)",
         "select count(*) from xt_tablekey where tablename='aa_goods'", nullptr},
    };
    // The second insert brings a new key, such as 2 after 1 or 101 after 100, so the repeated text
    // is what must get it refused: CP-Ab and cp-AB clash in aa_goods although the names differ.
    for (const auto &c : cases) {
        ASSERT_TRUE(Exec(data.get(), c.insert)) << c.insert << ": " << sqlite3_errmsg(data.get());
        // Exactly 1 also means that no shipped row matches the looked-up text before the insert.
        EXPECT_EQ(Value(data.get(), c.lookup), "1") << c.lookup;
        if (c.duplicate) {
            EXPECT_FALSE(Exec(data.get(), c.duplicate)) << c.duplicate;
        }
    }
}

// Inserts that leave out flags, counts and the keys the database fills.
TEST_F(ShippedDatabase, OmittedFlagsReadZeroAndDatabaseFilledKeysFillThemselves)
{
    ASSERT_TRUE(Exec(data.get(), "insert into aa_goods(goodsid,tablecode,name) values(7,'CP00007','x')"));
    // Of the omitted columns read here, printcnt defaults to 1 and the others to zero; 0.0 shows
    // that qty holds a real number.
    EXPECT_EQ(Rows(data.get(), "select useflag,printqty,qty,printcnt from aa_goods where goodsid=7")[0],
              (std::vector<QString>{"0", "0", "0.0", "1"}));
    ASSERT_TRUE(Exec(data.get(), "insert into aa_texture(textureid,name,namecode) values(50,'麻','M')"));
    EXPECT_EQ(Rows(data.get(), "select defaultflag,useflag from aa_texture where textureid=50")[0],
              (std::vector<QString>{"0", "0"}));

    // This and the next three inserts name no key. The checks at the end expect the first row of
    // each table to have received 1.
    ASSERT_TRUE(Exec(data.get(), "insert into xt_userloginpwd(name,pwd)values('管理员','')"));
    ASSERT_TRUE(Exec(data.get(), "insert into aa_stafflvcfg (staffid,gridname,m_colno,m_showflag)"
                                 "values(1,'产品目录主项',1,1)"));
    // Copies the key and print count of goods 7, so the insert at the top must have come first;
    // without that row the select yields nothing and no key is written.
    ASSERT_TRUE(Exec(data.get(), "insert into ls_goodsflag1(goodsid,goodscnt) select goodsid,printcnt "
                                 "from aa_goods a where a.goodsid=7"));
    ASSERT_TRUE(Exec(data.get(), "insert into ls_goodsflag2(goodsindex,goodsid) values(1,7)"));
    for (const char *sql :
         {"select userloginpwdid from xt_userloginpwd", "select stafflvcfgid from aa_stafflvcfg",
          "select goodsflag1id from ls_goodsflag1", "select goodsflag2id from ls_goodsflag2"})
        EXPECT_EQ(Value(data.get(), sql), "1") << sql;
}

// The default layouts name fields the lists select and captions the edit forms and the import look for.
TEST_F(ShippedDatabase, DefaultLayoutsMatchListsEditorsAndImport)
{
    // Joins the shown field names with commas to make the column list of the staff query below. A
    // name that aa_staff lacks then makes that query fail to prepare, which marks the test as
    // failed.
    const QString staffFields = Value(grid.get(), "select group_concat(s_truecolname) from xt_gridcfg "
                                                  "where gridname='员工目录主项' and m_showflag=1");
    const struct {
        QString grid;
        QString listQuery;  // the list's page statement, with no rows
        QStringList labels; // captions of the edit form's labels and of the import's fields
    } grids[] = {
        {"产品目录主项", "select " + GoodsJoinFields + " from " + GoodsJoinFrom + " where 1=0",
         QStringList{"产品名称", "助记码",   "产品编号", "规格型号", "原厂编号", "类别",     "材质",
                     "产地",     "单位",     "品牌",     "颜色",     "等级",     "尺码",     "成分",
                     "标准",     "客户名称", "保质期",   "批号",     "生产日期", "长",       "宽",
                     "高",       "默认仓库", "最大库存", "最小库存", "进货价",   "销售价",   "成本价",
                     "数量",     "重量",     "条码",     "质检员1",  "质检员2",  "打印份数", "备注",
                     "停用标志", "更新时间"} +
             Numbered("字符型", 18) + Numbered("数字型", 6) + Numbered("日期型", 3)},
        {"客户目录主项",
         "select " + CompanyJoinFields + " from " + CompanyJoinFrom + " where 1=0",
         {"客户名称", "助记码", "客户编号", "联系电话", "类别", "联系人", "微信", "邮编", "地址", "网址",
          "邮箱", "QQ", "备注"}},
        {"员工目录主项",
         "select staffid," + staffFields + " from aa_staff a where 1=0",
         {"员工姓名", "助记码", "员工编号", "联系电话", "出生日期", "性别",     "籍贯",
          "学历",     "专业",   "毕业院校", "职务",     "部门",     "入职日期", "离职日期",
          "身份证号", "邮编",   "地址",     "微信",     "邮箱",     "QQ",       "备注"}},
    };
    for (const auto &g : grids) {
        const QStringList selectable = ResultColumns(data.get(), g.listQuery);
        // The checks on row[0] to row[4] follow the order of this select: d_colcaption, field
        // name, m_colcaption, width and properties.
        const auto rows = Rows(grid.get(), "select d_colcaption,s_truecolname,m_colcaption,m_colwidth,"
                                           "d_colproperties from xt_gridcfg where gridname='" +
                                               g.grid + "' and m_showflag=1 order by m_colno asc");
        ASSERT_FALSE(rows.empty()) << g.grid.toStdString();
        QSet<QString> captions;
        for (const auto &row : rows) {
            captions.insert(row[0]);
            EXPECT_TRUE(selectable.contains(row[1])) << g.grid.toStdString() << ": " << row[1].toStdString();
            // The stored login value must stay out of the shown columns, even if a query could
            // deliver it.
            EXPECT_NE(row[1], "loginpwd");
            EXPECT_FALSE(row[2].isEmpty());
            // toInt gives 0 for empty or non-numeric text, so such a width fails too.
            EXPECT_GT(row[3].toInt(), 0);
            EXPECT_TRUE(row[4].toInt() >= 0 && row[4].toInt() <= 11);
        }
        // A set drops repeats, so equal sizes mean that each caption stands for one column and a
        // lookup by caption is unambiguous.
        EXPECT_EQ(captions.size(), static_cast<qsizetype>(rows.size())) << "captions repeat";
        // Each label needs a column, but a layout may have captions that no label asks for.
        for (const QString &label : g.labels)
            EXPECT_TRUE(captions.contains(label)) << g.grid.toStdString() << ": " << label.toStdString();
    }
}
