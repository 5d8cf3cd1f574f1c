/*
 * Checks how start-up settings are read from the database, published and handed to the main
 * window. Tests write rows through Exec, load them into a StartupSettings or a name array, then
 * compare the fields and the error-log lines. The worker tests go through RunStartupWorker
 * instead. Its runs finish only while the event loop turns, so results are checked after
 * WaitForCalls or a similar wait. Published values such as PageSize and DefaultUnitName live
 * outside the fixture, so the order of publishing and checking matters.
 */
#include "startup/StartupSettings.h"
#include "startup/StartupWorker.h"

#include "ErrorLogLines.h"
#include "TestProgramFolder.h"
#include "base/Workers.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionManager.h"
#include "startup/DataModule.h"
#include "uikit/BusyState.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

class StartupSettingsTest : public ::testing::Test
{
  protected:
    static void Exec(const QString &sql)
    {
        db::Connection connection(DbPoolName);
        connection.ExecSql(sql);
    }

    // Replaces the settings rows (typeflag 0) with (accountsetid, cfgkey, cfgvalues) rows.
    static void SettingsRows(const QString &values)
    {
        // A bare VALUES list names its columns column1, column2, column3, so (1,'pagesize','50')
        // becomes id 1, typeflag 0, that key and that value. The argument is spliced in as SQL, so
        // it must hold at least one tuple with its quotes in place. Because of the delete, a key
        // not listed has no typeflag 0 row at all.
        Exec("delete from xt_accountset where typeflag=0;"
             "insert into xt_accountset(accountsetid,typeflag,cfgkey,cfgvalues) select "
             "column1,0,column2,column3"
             " from (values " +
             values + ")");
    }

    // Read from disk again on each call, so a count covers everything logged so far in the folder,
    // not just the last load.
    QStringList ErrorLog() const { return testsupport::ErrorLogLines(folder_.path()); }

    testsupport::TestProgramFolder folder_;
};

TEST_F(StartupSettingsTest, GoodValuesAreLoaded)
{
    SettingsRows(
        "(1,'pagesize','50'),(2,'softname',' 我的 标签 '),(3,'lower2upper','-3'),(4,'point_qty','3'),"
        "(5,'point_weight','4'),(6,'point_price','5'),(7,'comma_qty','2'),(8,'comma_weight','1'),"
        "(9,'comma_price','0'),(10,'autosave_billboxdata','1'),(11,'twoyear','1'),"
        "(12,'desk_grid_title_fontsize','12'),(13,'desk_grid_data_fontsize','11')");
    StartupSettings settings;
    LoadSystemSettings(settings);
    EXPECT_EQ(settings.PageSize, 50);
    EXPECT_EQ(settings.SoftName, " 我的 标签 ");
    // '-3' must count as true: a flag is not limited to 0 and 1.
    EXPECT_TRUE(settings.Lower2Upper);
    EXPECT_EQ(std::tuple(settings.PointQty, settings.PointWeight, settings.PointPrice), std::tuple(3, 4, 5));
    EXPECT_EQ(std::tuple(settings.CommaQty, settings.CommaWeight, settings.CommaPrice), std::tuple(2, 1, 0));
    EXPECT_TRUE(settings.AutoSaveBillBoxData);
    EXPECT_TRUE(settings.TwoYear);
    EXPECT_EQ(settings.GridTitleFontSize, 12);
    EXPECT_EQ(settings.GridDataFontSize, 11);
    EXPECT_EQ(settings.CompanyName, "Vorla试用用户");
    EXPECT_TRUE(ErrorLog().isEmpty());
}

TEST_F(StartupSettingsTest, EachBadValueFallsBackAndIsLoggedAndTheRestStillLoads)
{
    // The one good row has the highest id, so a load that stopped at a bad row would miss it.
    // Empty and blank texts count as bad numbers too.
    SettingsRows("(1,'pagesize','abc'),(2,'lower2upper',''),(3,'point_qty','1.5'),(4,'comma_weight','x'),"
                 "(5,'autosave_billboxdata',' '),(6,'twoyear','yes'),(7,'desk_grid_data_fontsize','big'),"
                 "(8,'softname','loaded after the bad rows')");
    StartupSettings settings;
    // Set to true first, so that false afterwards can only come from the loader and not from
    // values left untouched.
    settings.Lower2Upper = settings.AutoSaveBillBoxData = settings.TwoYear = true;
    LoadSystemSettings(settings);
    EXPECT_EQ(settings.PageSize, 30);
    EXPECT_FALSE(settings.Lower2Upper || settings.AutoSaveBillBoxData || settings.TwoYear);
    EXPECT_EQ(settings.PointQty, 2);
    EXPECT_EQ(settings.CommaWeight, 1);
    EXPECT_EQ(settings.GridDataFontSize, 9);
    EXPECT_EQ(settings.SoftName, "loaded after the bad rows");
    const QStringList log = ErrorLog();
    ASSERT_EQ(log.size(), 7);
    EXPECT_TRUE(log.filter("[A_10000]").size() == 7 && log.filter("pagesize").size() == 1)
        << log.join('\n').toStdString();
}

TEST_F(StartupSettingsTest, RowsAreReadExactlyAndTheLowestIdWins)
{
    // Below 1 the page size would leave the lists without rows.
    SettingsRows(
        "(1,'pagesize','0'),(2,'PageSize','70'),(3,'pagesize ','80'),(5,'twoyear','0'),(7,'twoyear','1'),"
        "(8,'point_qty','abc'),(9,'point_qty','3')");
    // The same kind of key under typeflag 1 is no setting: CommaQty must come out as 0, not 1.
    Exec("insert into xt_accountset(accountsetid,typeflag,cfgkey,cfgvalues) values(20,1,'comma_qty','1')");
    StartupSettings settings;
    settings.PointWeight = 4; // no row: kept
    LoadSystemSettings(settings);
    // The exact key holds '0', which is refused, giving 30. 'PageSize' and 'pagesize ' are other
    // keys, so neither 70 nor 80 may step in.
    EXPECT_EQ(settings.PageSize, 30);
    EXPECT_FALSE(settings.TwoYear);
    // The lowest id wins even when its value is bad: 'abc' under id 8 gives the fallback 2, and
    // the good '3' under id 9 is not tried.
    EXPECT_EQ(settings.PointQty, 2);
    EXPECT_EQ(settings.PointWeight, 4);
    EXPECT_EQ(settings.CommaQty, 0);
    EXPECT_EQ(ErrorLog().size(), 2); // "0" and "abc"
}

// Loads three times into the same struct, so each step starts from the values of the one before.
// Dropping the table has to come last, since the earlier statements need it.
TEST_F(StartupSettingsTest, CompanyIsTheRowTheCompanyDialogEdits)
{
    Exec("insert into xt_userinfo(userinfoid,username,linkman,phone,fax,zip,adr) "
         "values(2,'后来的','李','1','2','3','4');"
         "update xt_userinfo set username='第一',linkman='王',phone='010',fax=null,zip='100000',adr='北京'"
         " where userinfoid=1");
    StartupSettings settings;
    LoadSystemSettings(settings);
    EXPECT_EQ(QStringList({settings.CompanyName, settings.CompanyLinkman, settings.CompanyPhone,
                           settings.CompanyFax, settings.CompanyZip, settings.CompanyAddress}),
              QStringList({"第一", "王", "010", "", "100000", "北京"}));

    // No row is not a failure: the names loaded above must be cleared, whereas the failed query
    // further down keeps them.
    Exec("delete from xt_userinfo");
    LoadSystemSettings(settings);
    EXPECT_EQ(settings.CompanyName + settings.CompanyLinkman + settings.CompanyAddress, "");

    // A failed query keeps what was there and leaves its trace in the error log.
    settings.CompanyName = "kept";
    Exec("drop table xt_userinfo");
    LoadSystemSettings(settings);
    EXPECT_EQ(settings.CompanyName, "kept");
    EXPECT_EQ(ErrorLog().filter("[A_10000]").size(), 1);
}

TEST_F(StartupSettingsTest, DictionaryDefaultsAreTheFirstDefaultItemInUse)
{
    // Of the three default units, 'Aaa' sorts first but is stopped (useflag 1). Between the other
    // two, plain character order would put 'Zeta' before 'alpha', as 'Z' is 90 and 'a' is 97.
    Exec("update aa_unit set defaultflag=0;"
         "insert into aa_unit(unitid,name,defaultflag,useflag) "
         "values(20,'Zeta',1,0),(21,'alpha',1,0),(22,'Aaa',1,1);"
         "update aa_texture set defaultflag=1,useflag=1 where textureid=1;"
         "drop table aa_brand;"
         "update aa_store set defaultflag=1 where storeid=(select min(storeid) from aa_store)");
    std::array<QString, DefaultItemCount> names;
    // The filler tells two outcomes apart: a query that finds no default clears its slot, a query
    // that fails leaves "previous" there.
    names.fill("previous");
    LoadDefaultNames(names);
    EXPECT_EQ(names[DefaultTextureIndex], "");   // its only default is stopped
    EXPECT_EQ(names[DefaultUnitIndex], "alpha"); // first in name order, letter case aside
    EXPECT_EQ(names[DefaultBrandIndex], "previous");
    EXPECT_EQ(names[DefaultColorIndex], "");
    EXPECT_FALSE(names[DefaultStoreIndex].isEmpty()); // read after the failed dictionary
    EXPECT_EQ(ErrorLog().filter("aa_brand").size(), 1);
}

TEST_F(StartupSettingsTest, PublishingPutsTheValuesInForceAndTheFontSizesInTheDataModule)
{
    // On Linux, Qt looks for user settings under XDG_CONFIG_HOME. An empty temporary folder keeps
    // those of the account running the tests out of the result.
    QTemporaryDir keys;
    qputenv("XDG_CONFIG_HOME", keys.path().toUtf8());
    folder_.pool().ClearConnectionDefs(); // the data module defines the pool itself
    // Must exist before publishing: PublishStartupSettings puts the font sizes into this object
    // without being handed it.
    const TClt_DM1 module;
    DefaultUnitName = QStringLiteral("件");

    // Starting from the values in force means that publishing changes just the fields set below.
    StartupSettings settings = CurrentStartupSettings();
    settings.PageSize = 45;
    settings.GridTitleFontSize = 12;
    settings.GridDataFontSize = 11;
    settings.DefaultItemNames[DefaultUnitIndex] = QStringLiteral("箱");
    PublishStartupSettings(settings, false);
    EXPECT_EQ(PageSize, 45);
    EXPECT_EQ(module.GridTitleFontSize, 12);
    EXPECT_EQ(module.GridDataFontSize, 11);
    EXPECT_EQ(DefaultUnitName, "件"); // left alone unless the run read them
    PublishStartupSettings(settings, true);
    EXPECT_EQ(DefaultUnitName, "箱");
    EXPECT_EQ(CurrentStartupSettings().GridTitleFontSize, 12);
    qunsetenv("XDG_CONFIG_HOME");
}

// ---- the worker, as the main window runs it

class StartupWorkerTest : public StartupSettingsTest
{
  protected:
    // The body runs before the members are destroyed, so a run still under way can finish while
    // window_, calls_ and the program folder exist. The callbacks from Record() use the first two.
    ~StartupWorkerTest() override
    {
        EXPECT_TRUE(QTest::qWaitFor([] { return !StartupWorkerBusy(); }, 10000));
    }

    struct Call {
        bool firstRun;
        QString softName;
        bool covered; // the busy state covered the window during the callback
    };

    // Notes the overlay during the callback itself, because it is gone once the run has ended. The
    // callback holds this, so the fixture must outlive the run.
    StartupRunDone Record()
    {
        return [this](const StartupSettings &published, bool firstRun) {
            calls_.push_back({firstRun, published.SoftName, BusyOverlayFor(&window_) != nullptr});
        };
    }

    // Waits for the idle state as well as the count, since a callback comes while the window is
    // still covered. More calls than asked for also pass, so tests that need an exact number check
    // it afterwards. Gives false after 10 seconds.
    bool WaitForCalls(size_t count)
    {
        return QTest::qWaitFor([&] { return calls_.size() >= count && !StartupWorkerBusy(); }, 10000);
    }

    QWidget window_;
    std::vector<Call> calls_;
};

TEST_F(StartupWorkerTest, FirstRunPublishesSettingsAndDefaultsThenCallsBackUnderTheBusyState)
{
    Exec("update xt_accountset set cfgvalues='40' where cfgkey='pagesize';"
         "update xt_accountset set cfgvalues='店里的标签' where cfgkey='softname'");
    window_.show();
    RunStartupWorker(&window_, StartupRun::FirstShow, Record());
    ASSERT_TRUE(WaitForCalls(1));
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_TRUE(calls_[0].firstRun);
    EXPECT_TRUE(calls_[0].covered);
    EXPECT_EQ(BusyOverlayFor(&window_), nullptr);
    EXPECT_EQ(PageSize, 40);
    EXPECT_EQ(SoftName, "店里的标签");
    EXPECT_EQ(DefaultUnitName, "个");

    // A reload reads the settings again and leaves the dictionary defaults alone.
    Exec("update aa_unit set defaultflag=0; update xt_accountset set cfgvalues='60' where cfgkey='pagesize'");
    RunStartupWorker(&window_, StartupRun::Reload, Record());
    ASSERT_TRUE(WaitForCalls(2));
    EXPECT_FALSE(calls_[1].firstRun);
    EXPECT_EQ(PageSize, 60);
    EXPECT_EQ(DefaultUnitName, "个");

    // Checked without a wait, so the names must be in force on return. The unit defaults were
    // cleared above, which the reload did not show but this call does.
    ReloadDefaultItemNames(); // after the system dictionary list
    EXPECT_EQ(DefaultUnitName, "");
}

TEST_F(StartupWorkerTest, RunsAskedForMeanwhileWaitAndAreServedTogether)
{
    window_.show();
    RunStartupWorker(&window_, StartupRun::FirstShow, Record());
    // Asked for while the first run works: they wait, and one run serves both.
    Exec("update xt_accountset set cfgvalues='saved' where cfgkey='softname'");
    RunStartupWorker(&window_, StartupRun::Reload, Record());
    RunStartupWorker(&window_, StartupRun::Reload, Record());
    EXPECT_TRUE(StartupWorkerBusy());
    ASSERT_TRUE(WaitForCalls(3));
    ASSERT_EQ(calls_.size(), 3u);
    // The name seen by the first call is not checked: the update came after that run was started,
    // so it may have read either text.
    EXPECT_TRUE(calls_[0].firstRun);
    EXPECT_FALSE(calls_[1].firstRun || calls_[2].firstRun);
    EXPECT_EQ(calls_[1].softName, "saved");
    EXPECT_EQ(calls_[2].softName, "saved");
    EXPECT_EQ(SoftName, "saved");
}

TEST_F(StartupWorkerTest, AClosedWindowIsNotCalledBackButTheSettingsStillApply)
{
    Exec("update xt_accountset set cfgvalues='45' where cfgkey='pagesize'");
    auto window = std::make_unique<QWidget>();
    bool called = false;
    RunStartupWorker(window.get(), StartupRun::Reload, [&](const StartupSettings &, bool) { called = true; });
    // Destroyed before the event loop turns again, so the run ends with its window already gone.
    window.reset();
    // The callback refers to the local variable called, so the wait has to happen here; the
    // fixture's destructor would come after that variable is gone.
    ASSERT_TRUE(QTest::qWaitFor([] { return !StartupWorkerBusy(); }, 10000));
    EXPECT_FALSE(called);
    EXPECT_EQ(PageSize, 45);
}

} // namespace
