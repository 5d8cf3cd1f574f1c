#pragma once
// The online update dialog "在线升级": asks the update site for a newer build when shown, shows the change
// notes, and on "立即升级(&U)" downloads the upgrader (checked against its signature); after a complete
// download it closes itself and the main window, whose shut-down starts the upgrader.

#include <QDialog>

#include <atomic>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTextBrowser;

class TFrm_PC_UpdateVer : public QDialog
{
    Q_OBJECT
  public:
    explicit TFrm_PC_UpdateVer(QWidget *owner);
    ~TFrm_PC_UpdateVer() override;

    QLabel *LB_Msg;
    QLabel *LB_OldVer;
    QLabel *LB_NewVer;
    QLabel *LB_Title;
    QTextBrowser *LB_Content;
    QProgressBar *PB_Progress;
    QLabel *LB_Progress;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

    // 0 failed (also while a check runs), 1 no newer build, 2 a newer build is available.
    int CheckState = 0;
    bool Checking() const { return checking_; }
    bool Downloading() const { return downloading_; }

    void StartCheck();
    void ShowCheckResult();
    void StartDownload();
    // Download progress: "<speed>K/s[<received>K/<total>K]".
    void ShowDownloadProgress(qint64 total, qint64 received);

  protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void ShowNotes(const QString &notes);
    void ShowDownloadStep(int step);
    void LeaveDialog();

    bool checking_ = false;
    bool downloading_ = false;
    bool shown_ = false;
    bool leaving_ = false;
    qint64 downloadStart_ = 0;
    // Shared with the download worker: false once the operator has left the dialog.
    std::shared_ptr<std::atomic<bool>> wanted_;
    // Shared with the check's worker: false once the dialog is closed; a check under way then ends.
    std::shared_ptr<std::atomic<bool>> open_;
};

// The dots of the speed: "256K/s[512K/2048K]" for 524288 of 2097152 bytes after 2000 ms.
QString DownloadProgressText(qint64 total, qint64 received, qint64 elapsedMs);
