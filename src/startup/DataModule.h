#pragma once

#include "platform/db/ConnectionManager.h"
#include "platform/db/MemTable.h"
#include "platform/report/Report.h"
#include "startup/BackupConfig.h"
#include "uikit/GridStyles.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>

// The program's one data module: what the whole program shares besides the plain globals. It is
// created once at start-up (after the instance guard, the file check and the context-menu step)
// and lives until the program ends; every module reaches it through Clt_DM1.
//
// Workers read and write its tables and members without a lock: the busy state keeps two
// operations from using the same member at once.
class TClt_DM1 : public TBackupConfig, public TGridStyles
{
  public:
    // Start-up housekeeping: deletes an upgrader left by an earlier run, empties the work
    // folders, builds the update addresses, defines the connection pool and loads the backup
    // settings. Sets Clt_DM1 to the new object while it is built and afterwards.
    TClt_DM1();
    ~TClt_DM1();
    TClt_DM1(const TClt_DM1 &) = delete;
    TClt_DM1 &operator=(const TClt_DM1 &) = delete;

    // Reads the backup settings of config.ini into the members (see TBackupConfig).
    void LoadBackupConfig();

    // ---- Database access ------------------------------------------------------------------
    // The three pooled connection definitions (InitConnectionPool).
    db::ConnectionManager FDMG_ConPool;

    // ---- Shared memory tables -------------------------------------------------------------
    db::MemTable FDM_Treeview;   // category tree pickers (aa_goodstype, aa_companytype)
    db::MemTable FDM_GridCfg;    // list-grid column layouts
    db::MemTable FDM_PrintData1; // label rows of the print engine (report data set 1)
    db::MemTable FDM_PrintData2; // report data set 2
    db::MemTable FDM_PrintFile;  // print-style rows of the print engine and the print menu
    db::MemTable FDM_UserInfo;   // the company name loaded at start-up
    db::MemTable FDM_LabelCfg;   // edit-form field layouts

    // ---- Label printing ---------------------------------------------------------------------
    // The report component the print engine loads templates into, with the data sets
    // rptDBDataset1 / rptDBDataset2 over FDM_PrintData1 / FDM_PrintData2 and the report user
    // functions registered. Declared after the print tables, which it reads.
    report::Report rptReport1;

    // ---- Backup run and senders -----------------------------------------------------------
    QStringList BackupFileList; // archives of the current backup run, handed to the senders
    int NetdiskBlockIndex = 0;
    int NetdiskBlockCount = 0;
    int NetdiskFileNo = 0;
    qint64 NetdiskFileSize = 0;
    QString NetdiskFilePath;
    QString NetdiskRemotePath;
    QString NetdiskUploadId;
    QString NetdiskBlockMd5;
    // The program's application credentials at the netdisk service (settings).
    QString NetdiskAppId;
    QString NetdiskAppKey;
    QString NetdiskSecretKey;
    QString NetdiskSignKey;
    // The service's addresses (scheme and host) and the User-Agent of its requests (settings).
    QString NetdiskOAuthSite;
    QString NetdiskFileApiSite;
    QString NetdiskUploadSite;
    QString NetdiskUserAgent;
    std::atomic<bool> TransferStop{false}; // tested by the senders before each archive and block
    QString FtpFilePath;
    int FtpFileNo = 0;
    qint64 FtpFileSize = 0;
    int FtpBlockCount = 0;
    int FtpBlockIndex = 0;
    QString ManualBackupTarget; // archive path chosen for the manual backup
    QDateTime ManualBackupTime; // when the manual backup command started; invalid until then

    // ---- Looks ----------------------------------------------------------------------------
    int GridTitleFontSize = 9;
    int GridDataFontSize = 9;
};

// The data module of the run; null before start-up creates it and after it is destroyed.
extern TClt_DM1 *Clt_DM1;
