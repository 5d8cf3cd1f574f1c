#pragma once
// The main window TFrm_Main: ribbon with the application menu "系统", the tab host of the list forms and
// the navigator page, a five-panel status bar and the idle-lock timer. Every command goes through
// RunCommand: the check of its right, then its form (registered by the subsystem that owns it, see
// mainwin/Commands.h) or the window's own handling.
//
// What other subsystems provide is handed in through MainWindowServices, set once by the program entry.

#include "mainwin/Commands.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <functional>

namespace ui
{
class Ribbon;
class TabHost;
class PanelStatusBar;
} // namespace ui

class TFrm_Main;

// The parts of the window's work that belong to other subsystems. A missing part is skipped (and a
// command that needs it says that the function is not available yet).
struct MainWindowServices {
    // The login dialog in mode 2 (change of operator) or 3 (lock), shown modally; answers whether an
    // operator logged in. In mode 3 the only other way out is the confirmed exit.
    std::function<bool(int loginMode)> runLogin;
    // The exit backup (run when [Bak_Cfg] B_flag0 is 1), on the shut-down worker; it reports the fraction
    // done (0..1) to `progress`, which counts it in the wait text.
    std::function<void(const std::function<void(double)> &progress)> runExitBackup;
    // The backup settings of config.ini into the data module.
    std::function<void()> loadBackupConfig;
};
void SetMainWindowServices(MainWindowServices services);

class TFrm_Main : public QMainWindow
{
    Q_OBJECT
  public:
    explicit TFrm_Main(QWidget *owner = nullptr);
    ~TFrm_Main() override;

    ui::Ribbon *dxRibbon1;
    ui::TabHost *cxPageControl1;
    ui::PanelStatusBar *dxRibbonStatusBar1;
    QTimer LockTM;

    // 0 until the first settings reload: the first run of the settings worker also loads the dictionary
    // defaults and opens the navigator.
    std::atomic<int> SettingsReloadFlag{0};
    std::atomic<int> MaintenanceMode{0};

    // ---- Commands -----------------------------------------------------------------------------------
    // Runs the command with the id (a ribbon or menu item's object name), right check first.
    void RunCommand(const QString &commandId);

    // ---- Tab host -------------------------------------------------------------------------------------
    // Brings the tabbed child with the caption forward; false when none is open.
    bool OpenChildTab(const QString &caption);
    // Adds a tab for a child form just made and selects it.
    void AddChildTab(QWidget *form);
    // The navigator tab "导航窗口", made once.
    void OpenNavigatorTab();

    // ---- Status bar, settings runs -------------------------------------------------------------------
    // The caption and the status-bar texts; switches the idle lock on.
    void BuildStatusBar();
    // Re-runs the settings worker without the dictionary defaults and the navigator.
    void ReloadSettings();

    // ---- Idle lock and change of operator -------------------------------------------------------------
    void LockTMTimer();
    void Lock();
    void ChangeOperator();

    // ---- Shut-down ------------------------------------------------------------------------------------
    // Starts the shut-down worker unless a shut-down or a tool runs already; answers whether it started.
    bool BeginShutdown();
    bool ShutdownRunning() const { return shutdownStarted_; }
    // The last step of the shut-down (UI thread): the application quits, then a waiting upgrader starts.
    void FinishShutdown();
    // Whether a downloaded, checked upgrader waits to be started at exit.
    static bool UpgraderWaiting();
    // The end of the program once its display is gone, after the workers have been waited for: the
    // shut-down's work (exit backup, Tmp folder) unless the shut-down worker has started it already, with
    // no window and no question, then the pool is closed. No upgrader is started.
    void FinishWithoutDisplay();

    // ---- Tools ----------------------------------------------------------------------------------------
    // Runs the routine on a worker under the busy state with the wait text, then shows its result; the
    // idle lock is off meanwhile. Refused (false) while another tool or the shut-down runs.
    bool StartToolWorker(const QString &waitText, std::function<QString()> routine);
    bool ToolRunning() const { return exclusiveTask_.load(); }

  protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    void BuildRibbon();
    void RunBuiltIn(const mainwin::CommandEntry &command);
    void OpenTabForm(const mainwin::CommandEntry &command, const mainwin::CommandRegistration &registration);
    void OpenModalForm(const mainwin::CommandEntry &command,
                       const mainwin::CommandRegistration &registration);
    void StartSettingsWorker();
    // The login dialog in the mode (2 or 3) through the services; the idle lock stays off meanwhile.
    bool ShowLoginDialog(int loginMode);
    void CloseAllChildren();
    void MinimizeAllChildren();
    void OpenUserManual();
    void StartCalculator();

    bool firstShown_ = false;
    std::atomic<bool> exclusiveTask_{false}; // a tool or the shut-down runs
    std::atomic<bool> shutdownStarted_{false};
    bool exitAccepted_ = false;      // the shut-down has ended: the window may close
    bool loginOpen_ = false;         // the lock or change-of-operator dialog is open
    bool shutdownAfterTool_ = false; // the lock was left by its exit while a tool ran
};

// The one main window; null before it is made and after it is gone.
TFrm_Main *MainWindow();
