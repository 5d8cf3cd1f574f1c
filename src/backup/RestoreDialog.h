#pragma once
// The dialog "数据恢复": the operator picks a backup file, which is checked and unpacked on a worker
// (RestoreCheck.h) and listed with every data file and print style ticked; the ticked entries are
// restored on a worker (RestoreFiles.h) and, after a success, the program starts again on the restored
// data; after a failure the list is emptied, as the restore has removed what it named. Closing the dialog
// empties the work folder; it cannot close while a worker runs for it.

#include "backup/RestoreCheck.h"

#include <QDialog>
#include <QList>

#include <functional>

namespace db
{
class ConnectionManager;
}

class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;

class TFrm_Clt_RestoreFile : public QDialog
{
    Q_OBJECT
  public:
    explicit TFrm_Clt_RestoreFile(QWidget *owner = nullptr);
    ~TFrm_Clt_RestoreFile() override;

    QLabel *LB_Msg;
    QPushButton *SpBtAdd;      // "选择备份文件"
    QPushButton *SpeedButton2; // "删除"
    QPushButton *BitBtn4;      // "恢复(&O)"
    QPushButton *BitBtn1;      // "退出(&C)"
    QTreeWidget *ListView1;
    QMenu *AutoResfreshPop1;

    // Checks the file on a worker and lists its entries (what "选择备份文件" does after its dialog).
    void CheckFile(const QString &backupFile);
    // The restore of the ticked entries; asks for confirmation first (what "恢复(&O)" does). Like the
    // other commands, it does nothing while a worker runs.
    void RestoreTicked();
    // The entries ticked now, in list order.
    QList<RestoreEntry> TickedEntries() const;
    // Lists the checked entries, each ticked; "" or the reason the list could not be filled: the work
    // folder the entries were unpacked into is gone ("加装备份目录失败"), and the list is then left alone.
    QString FillRestoreList(const QList<RestoreEntry> &entries);
    // Whether a worker runs for the dialog.
    bool IsWorking() const { return working_; }
    // Starts the program again and ends this one; after a successful restore, once the restart flag is
    // written. Tests replace it.
    std::function<void()> RestartProgram;
    // The program's connection pool, closed and rebuilt by the restore: the data module's.
    db::ConnectionManager *Pool = nullptr;

  protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

  private:
    void ChooseFile();
    void DeleteTicked();
    void SetAllTicks(int mode);           // 0 untick, 1 tick, 2 invert
    void ColourRows(int first, int last); // the rows first..last
    void Restart();

    bool working_ = false;
};
