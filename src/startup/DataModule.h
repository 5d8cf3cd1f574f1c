#pragma once

#include "platform/db/ConnectionManager.h"
#include "platform/db/MemTable.h"
#include "platform/report/Report.h"
#include "startup/BackupSettings.h"
#include "startup/LabelReport.h"
#include "startup/NetdiskCredentials.h"
#include "startup/SharedTables.h"
#include "startup/TransferState.h"
#include "uikit/GridStyles.h"

#include <QString>

// The program's one data module: what the whole program shares besides the plain globals. It is
// created once at start-up (after the instance guard, the file check and the context-menu step)
// and lives until the program ends; every module reaches it through Clt_DM1.
//
// It owns one service per kind of shared state, each stating which thread may touch it:
//   FDMG_ConPool  the connection definitions; the manager locks itself, any thread connects
//   Tables        the shared memory tables; UI thread only (TSharedTables)
//   Report        the label report component over the print tables; UI thread only (TLabelReport)
//   Backup        the backup settings; written on the UI thread, workers read a snapshot
//   Transfer      backup run and sender progress; behind its own lock (TTransferState)
//   Credentials   the netdisk application credentials; fixed once construction is done
//   GridStyles    the looks of the list grids and their font sizes; UI thread only
// The names below the services reach into them as the forms have always named them.
class TClt_DM1
{
  public:
    // Start-up housekeeping: deletes an upgrader left by an earlier run, empties the work
    // folders, builds the update addresses, defines the connection pool and loads the backup
    // settings. Sets Clt_DM1 to the new object while it is built and afterwards.
    TClt_DM1();
    ~TClt_DM1();
    TClt_DM1(const TClt_DM1 &) = delete;
    TClt_DM1 &operator=(const TClt_DM1 &) = delete;

    // UI thread. Reads the backup settings of config.ini again and puts them in force.
    void LoadBackupConfig();

    // ---- Services -----------------------------------------------------------------------------
    db::ConnectionManager FDMG_ConPool; // the three pooled connection definitions (InitConnectionPool)
    TSharedTables Tables;
    TLabelReport Report; // set up over the tables by the program entry
    TBackupSettings Backup;
    TTransferState Transfer;
    const TNetdiskCredentials Credentials;
    TGridStyles GridStyles;
    int GridTitleFontSize = 9;
    int GridDataFontSize = 9;

    // The grid styles wherever a TGridStyles is wanted (ApplyListGridLook(grid, *Clt_DM1, ...)).
    operator TGridStyles &() { return GridStyles; }

    // ---- The forms' names for the shared tables and the report component --------------------
    db::MemTable &FDM_Treeview = Tables.FDM_Treeview;
    db::MemTable &FDM_GridCfg = Tables.FDM_GridCfg;
    db::MemTable &FDM_PrintData1 = Tables.FDM_PrintData1;
    db::MemTable &FDM_PrintData2 = Tables.FDM_PrintData2;
    db::MemTable &FDM_PrintFile = Tables.FDM_PrintFile;
    db::MemTable &FDM_UserInfo = Tables.FDM_UserInfo;
    db::MemTable &FDM_LabelCfg = Tables.FDM_LabelCfg;
    report::Report &rptReport1 = Report.rptReport1;

    // ---- The forms' names for the credentials ---------------------------------------------------
    const QString &NetdiskAppId = Credentials.AppId;
    const QString &NetdiskAppKey = Credentials.AppKey;
    const QString &NetdiskSecretKey = Credentials.SecretKey;
    const QString &NetdiskSignKey = Credentials.SignKey;

    // ---- The forms' names for the backup settings in force (UI thread; see TBackupConfig) -------
    int &B_flag0 = Backup.Values().B_flag0;
    int &B_flag1 = Backup.Values().B_flag1;
    int &B_flag2 = Backup.Values().B_flag2;
    int &B_print0 = Backup.Values().B_print0;
    int &B_intervaldays = Backup.Values().B_intervaldays;
    int &B_retentiondays = Backup.Values().B_retentiondays;
    int &E_flag = Backup.Values().E_flag;
    int &E_port = Backup.Values().E_port;
    int &F_flag = Backup.Values().F_flag;
    int &F_port = Backup.Values().F_port;
    QString &B_cfgdate = Backup.Values().B_cfgdate;
    QString &B_cfgtime = Backup.Values().B_cfgtime;
    QString &B_path = Backup.Values().B_path;
    QString &B_nextdate1 = Backup.Values().B_nextdate1;
    QString &E_host = Backup.Values().E_host;
    QString &E_username = Backup.Values().E_username;
    QString &E_password = Backup.Values().E_password;
    QString &E_rcvname = Backup.Values().E_rcvname;
    QString &F_host = Backup.Values().F_host;
    QString &F_username = Backup.Values().F_username;
    QString &F_password = Backup.Values().F_password;
    QString &F_folder = Backup.Values().F_folder;
    int &B_N_flag = Backup.Values().B_N_flag;
    int &B_N_expires_in = Backup.Values().B_N_expires_in;
    QString &B_N_username = Backup.Values().B_N_username;
    QString &B_N_password = Backup.Values().B_N_password;
    QString &B_N_code = Backup.Values().B_N_code;
    QString &B_N_folder = Backup.Values().B_N_folder;
    QString &B_N_access_token = Backup.Values().B_N_access_token;
    QString &B_N_refresh_token = Backup.Values().B_N_refresh_token;
    QString &B_N_date_token = Backup.Values().B_N_date_token;
};

// The data module of the run; null before start-up creates it and after it is destroyed.
extern TClt_DM1 *Clt_DM1;
