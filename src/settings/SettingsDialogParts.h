#pragma once
// What the settings dialogs share: the dialog base that does not close while its workers still refer to
// it, the worker run with its busy step, their grids' look (read-only cells light grey, the leading
// read-only column in dark text, editable cells bold) and the three-quarter size. UI thread only.

#include "base/Workers.h"
#include "platform/ui/GridColumnSpec.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <exception>

#include <vector>

class QBoxLayout;
class QPushButton;
class QWidget;
namespace ui
{
class Grid;
class GridView;
} // namespace ui

// A column of a settings grid. `leading`: the read-only column that names the row.
ui::GridColumnSpec SettingsColumn(const QString &field, const QString &caption, int width, bool editable,
                                  ui::GridEditorKind kind = ui::GridEditorKind::Text, bool leading = false);

// Dresses the grid like every list grid (the data module's styles and font sizes, the empty-grid text),
// with editable cells and the columns given. Enter moves on to the next cell as Tab does.
void SetUpSettingsGrid(ui::Grid &grid, const std::vector<ui::GridColumnSpec> &columns);

// Writes a cell still being edited into the grid's table (posting its row), so that a save or a restore
// sees it.
void CommitOpenEditor(ui::GridView *view);

// Three quarters of the screen's work area (each side the whole quarter times three), at least 835 × 500.
void SizeToThreeQuarters(QWidget *dialog);

// A dialog button of the settings dialogs, 120 × 36, never the default button: Enter presses it only
// while it has the focus.
QPushButton *DialogButton(QWidget *parent, const char *name, const QString &text);

// The dialog's panel above a row of its buttons on the right.
void LayOutPanelAndButtons(QDialog *dialog, QWidget *panel, std::initializer_list<QPushButton *> buttons);

// Workers started for a dialog and not yet ended.
class DialogWorkers
{
  public:
    void Started() { ++running_; }
    void Ended() { --running_; }
    bool Idle() const { return running_ == 0; }

  private:
    int running_ = 0;
};

// A settings dialog whose work runs on workers (RunDialogWorker): Esc closes it from anywhere, also from
// a grid cell being edited; it does not close (Esc, 退出, the close box) while one of its workers still
// refers to it.
class TSettingsDialog : public QDialog
{
    Q_OBJECT
  public:
    using QDialog::QDialog;

    DialogWorkers Workers;

  signals:
    void WorkDone(); // a worker has ended (after its message)

  public slots:
    void reject() override;

  protected:
    // Called once, when the dialog is first shown (its loads start there).
    virtual void FirstShow() {}
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    bool shown_ = false;
};

// Runs `work` on a worker for a settings dialog: busy(dialog, true), the work (an exception inside ends
// it quietly; the result then stays as made), busy(dialog, false), then after(dialog, result) and the
// dialog's WorkDone signal, each step on the UI thread. The dialog counts the worker in its Workers until
// `after` has run, so it does not close while the worker refers to it. Dialog: a TSettingsDialog.
template <class Dialog, class Busy, class Work, class After>
void RunDialogWorker(Dialog *dialog, Busy busy, Work work, After after)
{
    dialog->Workers.Started();
    StartLoaderThread([form = QPointer<Dialog>(dialog), busy, work, after] {
        QueueSync(form, [&busy](Dialog *target) { busy(target, true); });
        decltype(work()) result{};
        try {
            result = work();
        } catch (const HandBackClosed &) {
            throw;
        } catch (const std::exception &) {
        }
        QueueSync(form, [&busy, &result, &after](Dialog *target) {
            busy(target, false);
            target->Workers.Ended();
            after(target, result);
            emit target->WorkDone();
        });
    });
}

// The busy step of a dialog with a wait text: dialog->SetWorkBusy(on, text, or "" when leaving).
template <class Dialog> auto WaitTextBusy(const QString &text)
{
    return [text](Dialog *dialog, bool on) { dialog->SetWorkBusy(on, on ? text : QString()); };
}
