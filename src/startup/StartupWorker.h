#pragma once
// The start-up settings worker of the main window. Each run covers the main window with the busy state
// ("正在加载数据，请稍候......"), reads the settings and the company record (StartupSettings.h) on a
// worker thread, on the first run also the dictionary defaults, then publishes what it read to the UI
// thread as one value and calls the main window back there: the main window opens its navigator tab (on
// the first run), refreshes its caption and status bar and re-arms its idle lock in that callback. The
// busy state ends after the callback.
//
// Runs never overlap: a run asked for while one is working starts when it ends (requests made meanwhile
// are served together by one run, a first-show request among them making it a first run), so saved
// settings are always read after the save. The callback is called after every run that was asked for,
// also when a query failed (the failure is in the error log), unless the main window has been closed.

#include "startup/StartupSettings.h"

#include <QPointer>

#include <functional>

class QWidget;

// Which run the main window asks for: the first show of the window (settings, dictionary defaults,
// navigator tab), or a reload after an unlock, a change of operator or a saved company record or
// system settings (settings only).
enum class StartupRun { FirstShow, Reload };

// The callback on the UI thread after a run: the settings now in force and whether it was a first run.
// An exception that leaves it is written to the error log; the busy state still ends.
using StartupRunDone = std::function<void(const StartupSettings &published, bool firstRun)>;

// UI thread. Starts a run for the main window, or queues it behind the run that is working.
void RunStartupWorker(QWidget *mainWindow, StartupRun run, StartupRunDone done);

// Whether a run is working or queued. UI thread.
bool StartupWorkerBusy();

// Reads the dictionary defaults on the calling (UI) thread and puts them in force at once, for the main
// window after the system dictionary list has closed.
void ReloadDefaultItemNames();
