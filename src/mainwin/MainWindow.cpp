/*
 * Builds the main window, with a ribbon above a tab host and a five-panel status bar, and runs
 * what is started from it. RunCommand takes the requests of ribbon and navigator, checks the
 * rights and then handles the command itself or passes it to a registered form or action. Tools
 * and the shut-down work on worker threads and share one slot, exclusiveTask_, so that they
 * exclude each other. The idle timer LockTM is stopped for logins, tools and the shut-down; code
 * that stops it must see to it that a path back to normal work starts it again.
 */
#include "mainwin/MainWindow.h"

#include "base/Globals.h"
#include "base/Version.h"
#include "base/Workers.h"
#include "mainwin/AboutDialogs.h"
#include "mainwin/ClockRefresh.h"
#include "mainwin/Compaction.h"
#include "mainwin/DataMaintenance.h"
#include "mainwin/NavigatorForm.h"
#include "mainwin/StatusTexts.h"
#include "mainwin/ToolSettings.h"
#include "mainwin/UpdateDialog.h"
#include "platform/os/Clock.h"
#include "platform/os/IdleTime.h"
#include "platform/os/IniFile.h"
#include "platform/ui/PanelStatusBar.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/TabHost.h"
#include "printing/LabelFieldList.h"
#include "startup/ClearFolder.h"
#include "startup/DataModule.h"
#include "startup/StartupWorker.h"
#include "uikit/BusyState.h"
#include "uikit/DesktopOpen.h"
#include "uikit/Messages.h"
#include "uikit/WaitProgress.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace mainwin;

namespace
{

// A QPointer turns null by itself when the window is destroyed, so MainWindow() never returns a
// dangling pointer. It is null before the constructor has run as well.
QPointer<TFrm_Main> &MainWindowPointer()
{
    static QPointer<TFrm_Main> window;
    return window;
}

// One set for the whole process, empty until SetMainWindowServices fills it; the code below
// therefore tests a service before calling it.
MainWindowServices &Services()
{
    static MainWindowServices services;
    return services;
}

// Built anew from the globals at each command, so a rights check sees the operator's rights as
// they stand at that moment.
RightsSession CurrentSession()
{
    return {LoggedIn, RightsLabel, RightsList};
}

// BuildRibbon picks from these with tab % 4; a change in their number must be made there too.
const QColor tabColours[] = {QColor(43, 102, 184), QColor(32, 140, 90), QColor(190, 110, 30),
                             QColor(120, 70, 170)};

} // namespace

// Replaces the whole set: a service left empty in a second call is gone, even if the first call
// had supplied it.
void SetMainWindowServices(MainWindowServices services)
{
    Services() = std::move(services);
}

TFrm_Main *MainWindow()
{
    return MainWindowPointer().data();
}

// Only builds the widgets. The settings are loaded at the first show, and until BuildStatusBar has
// run the window has a provisional title and the idle lock is set up but not ticking.
TFrm_Main::TFrm_Main(QWidget *owner) : QMainWindow(owner)
{
    setObjectName(QStringLiteral("TFrm_Main"));
    setWindowTitle(ProductTitle + VersionText());
    MainWindowPointer() = this;
    ui::SetApplicationMainWindow(this);
    LabelFieldList = BuildLabelFieldList();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    dxRibbon1 = new ui::Ribbon(central);
    cxPageControl1 = new ui::TabHost(central);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxPageControl1->setTabPosition(QTabWidget::South);
    QFont tabFont = cxPageControl1->font();
    tabFont.setBold(true);
    cxPageControl1->tabBar()->setFont(tabFont);
    layout->addWidget(dxRibbon1);
    layout->addWidget(cxPageControl1, 1);
    setCentralWidget(central);

    // The widths are only a start; resizeEvent replaces them with those of StatusPanelWidths.
    dxRibbonStatusBar1 = new ui::PanelStatusBar({300, 0, 0, 0, 0}, this);
    dxRibbonStatusBar1->setObjectName(QStringLiteral("dxRibbonStatusBar1"));
    dxRibbonStatusBar1->SetPanelText(0, QStringLiteral("就绪"));
    // Panel 4 shows the web site and panel 1 the program folder. These numbers also appear in the
    // click handler below and in BuildStatusBar, and all three places must agree.
    if (QLabel *site = dxRibbonStatusBar1->Panel(4)) {
        QFont font(QStringLiteral("Tahoma"));
        font.setPointSize(9);
        font.setUnderline(true);
        site->setFont(font);
        site->setCursor(Qt::PointingHandCursor);
    }
    if (QLabel *folder = dxRibbonStatusBar1->Panel(1))
        folder->setCursor(Qt::PointingHandCursor);
    setStatusBar(dxRibbonStatusBar1);
    connect(dxRibbonStatusBar1, &ui::PanelStatusBar::PanelClicked, this, [this](int panel) {
        if (panel == 1)
            OpenFolderForOperator(this, AppPath);
        else if (panel == 4)
            OpenWebAddressForOperator(this, UpdateSiteUrl);
    });

    LockTM.setObjectName(QStringLiteral("LockTM"));
    // The idle time is looked at every ten seconds, so the lock can come up to that much later
    // than the idle minutes say.
    LockTM.setInterval(10000);
    connect(&LockTM, &QTimer::timeout, this, &TFrm_Main::LockTMTimer);
    os::InputIdleTracker::Instance();

    BuildRibbon();
    connect(dxRibbon1, &ui::Ribbon::Triggered, this, &TFrm_Main::RunCommand);
    setMinimumSize(MainMinimumWidth, MainMinimumHeight);
    ui::ResizeToFitScreen(this, QSize(1100, 700));
}

TFrm_Main::~TFrm_Main()
{
    LockTM.stop();
    if (Clt_DM1 != nullptr) {
        // An exception leaving a destructor would terminate the program at once, so it has to be
        // caught here.
        try {
            Clt_DM1->FDMG_ConPool.Close();
        } catch (...) {
            // The pool may be closed already; the program ends either way.
        }
    }
    // Clears the entry only if it still names this window; one registered later stays.
    if (ui::ApplicationMainWindow() == this)
        ui::SetApplicationMainWindow(nullptr);
}

void TFrm_Main::BuildRibbon()
{
    const auto glyph = [](const QString &caption, int tab) {
        return ui::CaptionGlyph(caption, tabColours[tab % 4]);
    };
    // Each id used in this method needs an entry in the command table, because the result is
    // dereferenced directly.
    const auto caption = [](const char *id) { return FindCommand(QString::fromLatin1(id))->caption; };
    ui::Ribbon *ribbon = dxRibbon1;
    ribbon->ApplicationButton()->setText(QStringLiteral("系统"));

    struct Item {
        const char *id;
        const char *group;
    };
    // Starts a new group whenever the group name differs from that of the item before:
    // "B_B_DepartmentList" and "B_B_StaffList" share one. Items of a group must therefore stand
    // next to each other, as a name that returns later, or in another call, opens a second group.
    const auto buttons = [&](int tab, std::initializer_list<Item> items) {
        QWidget *group = nullptr;
        QString groupName;
        for (const Item &item : items) {
            if (group == nullptr || groupName != QLatin1String(item.group)) {
                groupName = QLatin1String(item.group);
                group = ribbon->AddGroup(tab, groupName);
            }
            ribbon->AddButton(group, QLatin1String(item.id), caption(item.id), glyph(caption(item.id), tab));
        }
    };

    const int basic = ribbon->AddTab(QStringLiteral("dxRibbon1Tab1"), QStringLiteral("基础数据"));
    buttons(basic, {{"B_BuyInfo", "dxBarManager1Bar0"},
                    {"B_B_BaseList", "dxBarManager1Bar1"},
                    {"B_B_DepartmentList", "dxBarManager1Bar2"},
                    {"B_B_StaffList", "dxBarManager1Bar2"},
                    {"B_B_CustomerType", "dxBarManager1Bar3"},
                    {"B_B_CustomerList", "dxBarManager1Bar3"},
                    {"B_B_CustomerInput", "dxBarManager1Bar3"},
                    {"B_B_GoodsType", "dxBarManager1Bar10"},
                    {"B_B_GoodsList", "dxBarManager1Bar10"},
                    {"B_B_Input_GoodsInfo", "dxBarManager1Bar10"},
                    {"B_B_Close1", "dxBarManager1Bar12"}});

    // This tab is put together in steps because the helper above knows plain buttons only: the
    // groups with drop-down menus are added by hand between its two calls.
    const int tools = ribbon->AddTab(QStringLiteral("dxRibbon1Tab4"), QStringLiteral("工具"));
    buttons(tools, {{"B_T_Wdsz", "dxBarManager1Bar14"}, {"B_T_Dypz", "dxBarManager1Bar14"}});
    QWidget *data = ribbon->AddGroup(tools, QStringLiteral("dxBarManager1Bar15"));
    QMenu *backup = ribbon->AddDropDown(data, QStringLiteral("dxBarSubItem2"), QStringLiteral("备份数据"),
                                        glyph(QStringLiteral("备份数据"), tools));
    for (const char *id : {"B_T_Bfpz", "B_T_Sdbf", "B_T_Bfrz"})
        ribbon->AddMenuItem(backup, QLatin1String(id), caption(id));
    for (const char *id : {"B_T_Hfsj", "B_T_Yssj", "B_T_Xfsj", "B_T_Cshsj"})
        ribbon->AddButton(data, QLatin1String(id), caption(id), glyph(caption(id), tools));
    QWidget *refresh = ribbon->AddGroup(tools, QStringLiteral("dxBarManager1Bar16"));
    QMenu *refreshMenu =
        ribbon->AddDropDown(refresh, QStringLiteral("dxBarSubItem1"), QStringLiteral("刷新数据"),
                            glyph(QStringLiteral("刷新数据"), tools));
    for (const char *id : {"B_T_Sxzjz", "B_T_Sxspm", "B_T_Sxdnsj"})
        ribbon->AddMenuItem(refreshMenu, QLatin1String(id), caption(id));
    buttons(tools, {{"B_T_Azml", "dxBarManager1Bar19"},
                    {"B_T_Cwrz", "dxBarManager1Bar19"},
                    {"B_T_Jsq", "dxBarManager1Bar19"}});

    const int windows = ribbon->AddTab(QStringLiteral("dxRibbon1Tab5"), QStringLiteral("窗口"));
    buttons(windows, {{"B_C_Cd", "dxBarManager1Bar13"},
                      {"B_C_Pp", "dxBarManager1Bar13"},
                      {"B_C_Pltb", "dxBarManager1Bar13"},
                      {"B_C_Qbgb", "dxBarManager1Bar13"},
                      {"B_C_Qbzxh", "dxBarManager1Bar13"}});

    const int help = ribbon->AddTab(QStringLiteral("dxRibbon1Tab3"), QStringLiteral("帮助"));
    buttons(help, {{"B_M_Update", "dxBarManager1Bar4"},
                   {"B_M_Zswj", "dxBarManager1Bar4"},
                   {"B_M_URL", "dxBarManager1Bar5"},
                   {"B_M_About", "dxBarManager1Bar6"}});

    QMenu *menu = ribbon->ApplicationMenu();
    ribbon->AddMenuItem(menu, QStringLiteral("B_S_ConCfg"), caption("B_S_ConCfg"))
        ->setToolTip(QStringLiteral("公司信息"));
    menu->addSeparator();
    ribbon->AddMenuItem(menu, QStringLiteral("B_S_SysSet"), caption("B_S_SysSet"));
    ribbon->AddMenuItem(menu, QStringLiteral("B_S_SysLog"), caption("B_S_SysLog"));
    menu->addSeparator();
    ribbon->AddMenuItem(menu, QStringLiteral("B_S_EditMyPWD"), caption("B_S_EditMyPWD"));
    ribbon->AddMenuItem(menu, QStringLiteral("B_S_ChangeOP"), caption("B_S_ChangeOP"));
    ribbon->AddMenuItem(menu, QStringLiteral("B_S_Lock"), caption("B_S_Lock"), {}, QKeySequence(Qt::Key_F12));
    menu->addSeparator();
    ribbon->AddMenuItem(menu, QStringLiteral("B_S_Close2"), caption("B_S_Close2"));
    menu->addSeparator();
    ribbon->SetCurrentTab(basic);
}

// ---- Commands -----------------------------------------------------------------------------------------

void TFrm_Main::RunCommand(const QString &commandId)
{
    // An unknown id is dropped without a message. The steps that follow go from the general to the
    // special, and the first that applies ends the method.
    const CommandEntry *command = FindCommand(commandId);
    if (command == nullptr)
        return;
    // Comes before the split by kind, so built-in commands, forms and actions all pass the same
    // check, and a refused operator does not learn whether the command is available.
    if (!CommandAllowed(CurrentSession(), *command)) {
        ShowInfoMessage(this, CommandRefusalText(*command));
        return;
    }
    if (command->kind == CommandKind::Built_in) {
        RunBuiltIn(*command);
        return;
    }
    const CommandRegistration *registration = FindRegistration(commandId);
    // Either callback is enough for a registration to count; with neither, the command is reported
    // as not available.
    if (registration == nullptr || (!registration->create && !registration->action)) {
        ShowInfoMessage(this, NotAvailableText(*command));
        return;
    }
    // An action takes precedence: when it is set, neither the command's kind nor `create` matters.
    if (registration->action)
        registration->action(this);
    else if (command->kind == CommandKind::Tab)
        OpenTabForm(*command, *registration);
    else
        OpenModalForm(*command, *registration);
}

void TFrm_Main::OpenTabForm(const CommandEntry &command, const CommandRegistration &registration)
{
    // The caption is the key: a command whose tab is already open brings that tab forward and
    // creates no second form.
    if (OpenChildTab(command.caption))
        return;
    QWidget *form = registration.create(this);
    if (form == nullptr)
        return;
    // Title and delete-on-close are set before AddChildTab, which gets nothing but the form. The
    // title is the caption that the search above looks for next time.
    form->setWindowTitle(command.caption);
    form->setAttribute(Qt::WA_DeleteOnClose);
    AddChildTab(form);
}

void TFrm_Main::OpenModalForm(const CommandEntry &command, const CommandRegistration &registration)
{
    // An import may take longer than the idle minutes; the lock must not interrupt it.
    if (command.idleLockOffWhileOpen)
        LockTM.stop();
    // Held by a QPointer because the form may be deleted while its dialog runs; it is tested again
    // afterwards before it is used.
    QPointer<QWidget> form = registration.create(this);
    bool saved = false;
    if (form) {
        if (auto *dialog = qobject_cast<QDialog *>(form.data()))
            dialog->exec();
        else
            form->show();
        // Has to be asked before the form is deleted. Without a form or a `saved` callback the
        // answer stays false and the two reloads below are skipped.
        if (form && registration.saved)
            saved = registration.saved(form);
        // Deleting a null pointer does nothing, so a form that is already gone needs no case of
        // its own.
        delete form.data();
    }
    if (command.idleLockOffWhileOpen)
        LockTM.start();
    // Runs when the form is gone. The default names are reloaded whatever the form reports; the
    // other two reloads need `saved`.
    switch (command.after) {
    case AfterClose::Nothing:
        break;
    case AfterClose::LoadDefaultNames:
        ReloadDefaultItemNames();
        break;
    case AfterClose::ReloadBackupIfSaved:
        if (saved && Services().loadBackupConfig)
            Services().loadBackupConfig();
        break;
    case AfterClose::ReloadSettingsIfSaved:
        if (saved)
            ReloadSettings();
        break;
    }
}

void TFrm_Main::RunBuiltIn(const CommandEntry &command)
{
    const QString &id = command.id;
    // Both ids only ask for a close; closeEvent decides whether the program ends.
    if (id == QLatin1String("B_B_Close1") || id == QLatin1String("B_S_Close2")) {
        close();
    } else if (id == QLatin1String("B_T_Azml")) {
        OpenFolderForOperator(this, AppPath);
    } else if (id == QLatin1String("B_T_Cwrz")) {
        OpenFolderForOperator(this, AppPath + QStringLiteral("/ErrorLog"));
    } else if (id == QLatin1String("B_T_Jsq")) {
        StartCalculator();
    } else if (id == QLatin1String("B_M_Zswj")) {
        OpenUserManual();
    } else if (id == QLatin1String("B_M_URL")) {
        OpenWebAddressForOperator(this, UpdateSiteUrl);
    } else if (id == QLatin1String("B_C_Qbgb")) {
        if (AskQuestion(this, QStringLiteral("是否确定全部关闭当前子窗口？")))
            CloseAllChildren();
    } else if (id == QLatin1String("B_C_Qbzxh")) {
        MinimizeAllChildren();
    } else if (id == QLatin1String("B_C_Cd") || id == QLatin1String("B_C_Pp") ||
               id == QLatin1String("B_C_Pltb")) {
        // The child forms are pages of one tab host, always filling it: there is nothing to cascade, tile
        // or arrange; the active form keeps the whole area.
    } else if (id == QLatin1String("B_S_Lock")) {
        Lock();
    } else if (id == QLatin1String("B_S_ChangeOP")) {
        ChangeOperator();
    } else if (id == QLatin1String("B_T_Sxzjz") || id == QLatin1String("B_T_Sxspm") ||
               id == QLatin1String("B_T_Xfsj")) {
        // The numbers are the modes of MaintainData. The closure below takes a copy, so a second
        // click that changes the member while a tool runs does not alter the mode of that run.
        MaintenanceMode = id == QLatin1String("B_T_Sxzjz") ? 0 : id == QLatin1String("B_T_Sxspm") ? 1 : 2;
        StartToolWorker(QStringLiteral("正在处理，请稍候......"), [this, mode = MaintenanceMode.load()] {
            return Clt_DM1 != nullptr ? MaintainData(unsigned(mode), Clt_DM1->FDMG_ConPool) : QString();
        });
    } else if (id == QLatin1String("B_T_Yssj")) {
        // The compaction gets the same pool as the maintenance run and goes through the same slot,
        // so the two cannot overlap.
        StartToolWorker(QStringLiteral("正在压缩，请稍候......"), [] {
            return Clt_DM1 != nullptr ? CompactDatabase(Clt_DM1->FDMG_ConPool) : QString();
        });
    } else if (id == QLatin1String("B_T_Sxdnsj")) {
        // Read here and copied into the closure, so the worker uses the host and port that were
        // set at the moment of the click.
        const ToolSettingsValues settings = LoadToolSettings();
        StartToolWorker(QStringLiteral("正在刷新，请稍候......"),
                        [settings] { return SyncPcClock(settings.timeServerHost, settings.timeServerPort); });
    } else if (id == QLatin1String("B_M_Update")) {
        // The close is put off to the next turn of the event loop, when this dialog has been
        // destroyed and the command handler has returned. closeEvent then leaves out its question
        // if UpgraderWaiting() holds.
        TFrm_PC_UpdateVer dialog(this);
        // Accepted once the upgrader waits for the program to end.
        if (dialog.exec() == QDialog::Accepted)
            QTimer::singleShot(0, this, [this] { close(); });
    } else if (id == QLatin1String("B_M_About")) {
        TFrm_About dialog(this);
        dialog.exec();
    } else if (id == QLatin1String("B_BuyInfo")) {
        TFrm_Clt_BuyInfo dialog(this);
        dialog.exec();
    }
}

void TFrm_Main::OpenUserManual()
{
    const QString manual = UserManualPath();
    if (manual.isEmpty())
        ShowInfoMessage(this, QStringLiteral("使用说明文件不存在！"));
    else
        OpenManualForOperator(this, manual);
}

void TFrm_Main::StartCalculator()
{
    // Tried in this order; the first program found on the search path is started detached and so
    // outlives this one. If none is installed, nothing happens.
    for (const char *program : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(program));
        if (!path.isEmpty()) {
            QProcess::startDetached(path, {});
            return;
        }
    }
}

// ---- Tab host -------------------------------------------------------------------------------------------

bool TFrm_Main::OpenChildTab(const QString &caption)
{
    // Returns false only when no tab has this caption, which tells the caller to create the form.
    const int index = cxPageControl1->FindTab(caption);
    if (index < 0)
        return false;
    cxPageControl1->setCurrentIndex(index);
    if (QWidget *form = cxPageControl1->FormAt(index)) {
        // Takes away the minimised bit alone, so that a maximised form stays maximised.
        form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
        form->show();
        form->setFocus();
    }
    return true;
}

void TFrm_Main::AddChildTab(QWidget *form)
{
    // Set before the form is added and shown, so that code running then finds the current size of
    // the page area; resizeEvent keeps both values up to date later.
    MainClientWidth = cxPageControl1->width();
    MainClientHeight = cxPageControl1->height();
    cxPageControl1->AddForm(form);
    form->show();
}

void TFrm_Main::OpenNavigatorTab()
{
    // A navigator that is already open is only brought forward, so there is never a second one.
    if (OpenChildTab(ui::TabHost::NavigatorCaption))
        return;
    auto *navigator = new TFrm_XT_Welcome(this);
    // Requests from the navigator take the same way as the ribbon's and so pass the same rights
    // check.
    connect(navigator, &TFrm_XT_Welcome::CommandRequested, this, &TFrm_Main::RunCommand);
    AddChildTab(navigator);
    // The navigator's tab is never closed: it shows no close button.
    const int index = cxPageControl1->FindTab(ui::TabHost::NavigatorCaption);
    // Which side carries the close button depends on the style, so both sides are cleared.
    cxPageControl1->tabBar()->setTabButton(index, QTabBar::RightSide, nullptr);
    cxPageControl1->tabBar()->setTabButton(index, QTabBar::LeftSide, nullptr);
}

void TFrm_Main::CloseAllChildren()
{
    // Runs from the last page to the first: a page that goes away on closing shifts only pages
    // already dealt with. Counting upwards would skip the one that moves into its place.
    for (int i = cxPageControl1->count() - 1; i >= 0; --i) {
        if (cxPageControl1->tabText(i) == ui::TabHost::NavigatorCaption)
            continue;
        if (QWidget *form = cxPageControl1->FormAt(i))
            form->close();
    }
}

void TFrm_Main::MinimizeAllChildren()
{
    // Tabbed forms are never shown beside each other: minimising them all brings the navigator forward.
    cxPageControl1->ActivateTab(ui::TabHost::NavigatorCaption);
}

// ---- Status bar and settings runs -----------------------------------------------------------------------

void TFrm_Main::BuildStatusBar()
{
    // Runs after the first load and after each reload, so caption, operator and date are renewed
    // together, for example after a change of operator.
    const StatusBarTexts texts = MakeStatusBarTexts(os::CurrentDate());
    setWindowTitle(texts.caption);
    dxRibbonStatusBar1->SetPanelText(1, texts.folder);
    dxRibbonStatusBar1->SetPanelText(2, texts.today);
    dxRibbonStatusBar1->SetPanelText(3, texts.operator_);
    dxRibbonStatusBar1->SetPanelText(4, texts.site);
    // This is where the idle lock first starts. A successful login in Lock() or ChangeOperator()
    // relies on it too: they only call ReloadSettings(), whose run ends here.
    LockTM.start();
}

void TFrm_Main::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The array's size, the loop below and the number of panels made in the constructor must all
    // stay at five.
    const std::array<int, 5> widths = StatusPanelWidths(width());
    for (int i = 0; i < 5; ++i)
        dxRibbonStatusBar1->SetPanelWidth(i, widths[size_t(i)]);
    MainClientWidth = cxPageControl1->width();
    MainClientHeight = cxPageControl1->height();
}

void TFrm_Main::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Qt sends a show event each time the window is shown again after being hidden; the settings
    // must be loaded only for the first.
    if (firstShown_)
        return;
    firstShown_ = true;
    StartSettingsWorker();
}

void TFrm_Main::StartSettingsWorker()
{
    // The worker loads the settings (and on the first run the dictionary defaults) under the busy state
    // and calls back here: the navigator on the first run, then the caption, the status bar and the lock.
    QPointer<TFrm_Main> self(this);
    // The flag is 0 until ReloadSettings() sets it, so the run from showEvent counts as the first
    // and the later ones as reloads.
    RunStartupWorker(this, SettingsReloadFlag.load() == 0 ? StartupRun::FirstShow : StartupRun::Reload,
                     [self](const StartupSettings &, bool firstRun) {
                         // The window may be gone by the time the worker is done; the QPointer is
                         // then null and nothing is touched.
                         if (!self)
                             return;
                         if (firstRun)
                             self->OpenNavigatorTab();
                         self->BuildStatusBar();
                     });
}

void TFrm_Main::ReloadSettings()
{
    // Must be set before the worker starts, since StartSettingsWorker() chooses the kind of run by
    // it.
    SettingsReloadFlag = 1;
    StartSettingsWorker();
}

// ---- Idle lock and change of operator -------------------------------------------------------------------

void TFrm_Main::LockTMTimer()
{
    // May simply call Lock() at each tick that is due; ticks during a login or the shut-down are
    // turned away there.
    if (os::IdleLockDue(IdleMinutes, os::InputIdleTracker::Instance().IdleMilliseconds()))
        Lock();
}

void TFrm_Main::Lock()
{
    // One login dialog at a time: F12 or a timer tick while one is open locks nothing more.
    if (shutdownStarted_ || loginOpen_)
        return;
    // Stopped while the login is open. Each way on either starts it again, directly or through
    // ReloadSettings(), or leads to the shut-down.
    LockTM.stop();
    const auto &runLogin = Services().runLogin;
    if (!runLogin) {
        ShowInfoMessage(this, QStringLiteral("【离开锁定】功能尚未提供，敬请期待！"));
        LockTM.start();
        return;
    }
    if (ShowLoginDialog(3)) {
        // Restarts the idle count. Otherwise the time spent locked could count as idle and the
        // next tick would lock the window again.
        os::InputIdleTracker::Instance().NoteInput();
        ReloadSettings();
    } else if (!BeginShutdown()) {
        // The lock dialog's only other way out is the confirmed exit; a tool still running ends first.
        shutdownAfterTool_ = true;
    }
}

bool TFrm_Main::ShowLoginDialog(int loginMode)
{
    // Marks the time in which the login is open. Lock() reads it to refuse a second dialog, and
    // the end of a tool reads it to leave the timer off. The callers must have checked that
    // runLogin is set.
    loginOpen_ = true;
    const bool loggedIn = Services().runLogin(loginMode);
    loginOpen_ = false;
    return loggedIn;
}

void TFrm_Main::ChangeOperator()
{
    // Goes by the number of tabs alone: one may stay open, which is normally the navigator.
    if (cxPageControl1->count() >= 2) {
        ShowInfoMessage(this, QStringLiteral("请先关闭除【导航窗口】外的所有子窗口！"));
        return;
    }
    if (!Services().runLogin) {
        ShowInfoMessage(this, QStringLiteral("【更换操作员】功能尚未提供，敬请期待！"));
        return;
    }
    LockTM.stop();
    if (ShowLoginDialog(2)) {
        os::InputIdleTracker::Instance().NoteInput();
        ReloadSettings();
    } else {
        LockTM.start(); // the previous operator goes on, and so does the idle lock
    }
}

// ---- Shut-down --------------------------------------------------------------------------------------------

bool TFrm_Main::UpgraderWaiting()
{
    // The path alone is not enough, the file must exist as well. closeEvent uses this to skip its
    // question and StartUpgrader to decide whether there is anything to start.
    return !NoUpgraderWaiting && !UpgraderPath.isEmpty() && QFileInfo(UpgraderPath).isFile();
}

void TFrm_Main::closeEvent(QCloseEvent *event)
{
    // Closing takes two rounds. The first is ignored and starts the shut-down worker; when that is
    // done, FinishShutdown() sets this flag and quits, and the close event that follows is let
    // through.
    if (exitAccepted_) {
        event->accept();
        return;
    }
    event->ignore(); // the shut-down worker ends the program
    // While a tool or the shut-down runs, a request to close is dropped without a question.
    if (shutdownStarted_ || exclusiveTask_)
        return;
    // Keeps the lock from coming up over the question. It is started again below if the operator
    // says no or the shut-down cannot begin.
    LockTM.stop();
    if (UpgraderWaiting() || AskQuestion(this, QStringLiteral("是否确定退出系统？"))) {
        if (BeginShutdown())
            return;
    }
    LockTM.start();
}

namespace
{

void DeleteTmpFolder()
{
    const QString folder = AppPath + QStringLiteral("/Tmp");
    const QFileInfo info(folder);
    // A symbolic link is left alone, because clearing it would empty the folder it points to.
    if (!info.isDir() || info.isSymLink())
        return;
    ClearFolder(folder);
    // rmdir removes only an empty folder, so Tmp stays if ClearFolder had to leave something in
    // it.
    QDir().rmdir(folder);
}

void StartUpgrader()
{
    if (!TFrm_Main::UpgraderWaiting())
        return;
    // Started detached, since it has to live on after this program has ended.
    QProcess::startDetached(UpgraderPath, {}, AppPath);
}

// The shut-down's work: the exit backup when the settings ask for it, then the Tmp folder.
void RunShutdownWork(const std::function<void(double)> &progress)
{
    try {
        const os::IniFile ini(ConfigIniPath());
        // The loaded setting is preferred. Without a data module the ini file is asked, and a
        // missing entry counts as 1, so the backup is then made. If the backup throws, Tmp is not
        // deleted in this run.
        const int exitBackup = Clt_DM1 != nullptr
                                   ? Clt_DM1->B_flag0
                                   : ini.ReadInteger(QStringLiteral("Bak_Cfg"), QStringLiteral("B_flag0"), 1);
        if (exitBackup == 1 && Services().runExitBackup)
            Services().runExitBackup(progress);
        DeleteTmpFolder();
    } catch (...) {
        // The program ends all the same.
    }
}

void ShutdownWorker(QPointer<TFrm_Main> window)
{
    {
        // The inner block ends the busy state before FinishShutdown() is queued.
        BusyScope busy(QPointer<QWidget>(window.data()), WaitBackupText);
        RunShutdownWork(WaitTextProgress(window.data(), WaitBackupText));
    }
    QueueSync(window, [](TFrm_Main *main) { main->FinishShutdown(); });
}

} // namespace

void TFrm_Main::FinishShutdown()
{
    // Asked to quit, the application closes its windows first: the main window now lets itself close.
    exitAccepted_ = true;
    // exitAccepted_ has to be set by now, or closeEvent would ignore the close and hold up the
    // quit. The call returns, so the upgrader can still be started after it.
    QCoreApplication::quit();
    try {
        StartUpgrader();
    } catch (...) {
        // Not reported: the program is ending.
    }
}

void TFrm_Main::FinishWithoutDisplay()
{
    LockTM.stop();
    // exchange() returns the old value, so the work is done here only if no shut-down has begun
    // before. It runs on the calling thread, without a progress callback.
    if (!shutdownStarted_.exchange(true))
        RunShutdownWork({});
    // Comes after the work above, as the exit backup may still need the connections.
    if (Clt_DM1 != nullptr) {
        try {
            Clt_DM1->FDMG_ConPool.Close();
        } catch (...) {
            // The program ends either way.
        }
    }
}

bool TFrm_Main::BeginShutdown()
{
    bool idle = false;
    // Takes the slot in one atomic step; false means that a tool or an earlier shut-down holds it.
    // It is not given back after success, so no tool can start any more.
    if (!exclusiveTask_.compare_exchange_strong(idle, true))
        return false;
    // From here on Lock() returns at once and closeEvent drops further requests.
    shutdownStarted_ = true;
    LockTM.stop();
    StartLoaderThread(&ShutdownWorker, QPointer<TFrm_Main>(this));
    return true;
}

// ---- Tools ------------------------------------------------------------------------------------------------

bool TFrm_Main::StartToolWorker(const QString &waitText, std::function<QString()> routine)
{
    bool idle = false;
    // `idle` must be a fresh false: on failure the call overwrites it with the value it found. The
    // built-in commands ignore the false returned here, so a click during a running tool does
    // nothing.
    if (!exclusiveTask_.compare_exchange_strong(idle, true))
        return false;
    LockTM.stop();
    QPointer<TFrm_Main> window(this);
    // The closure owns its text and routine, because this method returns while the worker is still
    // running.
    StartLoaderThread([window, waitText, routine = std::move(routine)] {
        QString result;
        {
            BusyScope busy(QPointer<QWidget>(window.data()), waitText);
            try {
                result = routine();
            } catch (...) {
                // The routine's own texts report failures; an escaped error shows the empty result.
            }
        }
        QueueSync(window, [result](TFrm_Main *main) {
            // QueueSync calls only while the window is there; GCC 12 cannot see that through the closure
            // and warns of the store below as one through a null pointer.
            if (!main)
                return;
            // Shown while the slot is still taken, so no other tool can start and the window
            // cannot be closed until the message has been dismissed.
            ShowInfoMessage(main, result);
            // Must come before BeginShutdown(), which needs the slot free and would otherwise
            // return false, losing the exit that Lock() had put off.
            main->exclusiveTask_ = false;
            if (main->shutdownAfterTool_)
                main->BeginShutdown();
            else if (!main->loginOpen_)
                main->LockTM.start(); // an open login dialog's own end switches the lock on again
        });
    });
    return true;
}
