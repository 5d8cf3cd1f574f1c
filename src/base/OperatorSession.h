#pragma once
// The operator's session and the values forms and subsystems keep between their own steps: who is logged
// in, dialog placement and work scratch values.
//
// The session is written by the login; the rest by the form or subsystem that owns the value. Each is
// written on the UI thread or by a worker while the busy state keeps the UI from starting other work.

#include <QString>
#include <QStringList>

// ---- Operator session (written by the login after a good check) -----------------------------------

struct OperatorSessionValues {
    bool LoggedIn = false;
    QString OperatorName;          // aa_staff.name
    int StaffId = 0;               // aa_staff.staffid
    QString DepartmentName;        // aa_staff.department_name
    QString RightsLabel;           // "管理员权限" or "其他权限"
    QString RightsList;            // right codes in ascending order joined by "-"
    int IdleMinutes = 0;           // aa_staff.idlemin
    bool PrintPreviewFlag = false; // aa_staff.printpreview
    bool DefaultPrintFlag = false; // aa_staff.defaultprint
};
extern OperatorSessionValues OperatorSession;
inline bool &LoggedIn = OperatorSession.LoggedIn;
inline QString &OperatorName = OperatorSession.OperatorName;
inline int &StaffId = OperatorSession.StaffId;
inline QString &DepartmentName = OperatorSession.DepartmentName;
inline QString &RightsLabel = OperatorSession.RightsLabel;
inline QString &RightsList = OperatorSession.RightsList;
inline int &IdleMinutes = OperatorSession.IdleMinutes;
inline bool &PrintPreviewFlag = OperatorSession.PrintPreviewFlag;
inline bool &DefaultPrintFlag = OperatorSession.DefaultPrintFlag;

// ---- Dialog placement ---------------------------------------------------------------------------------

struct UiStateValues {
    bool LoginFirstShow = true;    // the first login dialog has no owner and is centred on the screen
    bool UserInfoFirstShow = true; // the same for the company-information dialog
    int MainClientWidth = 0;
    int MainClientHeight = 0;
};
extern UiStateValues UiState;
inline bool &LoginFirstShow = UiState.LoginFirstShow;
inline bool &UserInfoFirstShow = UiState.UserInfoFirstShow;
inline int &MainClientWidth = UiState.MainClientWidth;
inline int &MainClientHeight = UiState.MainClientHeight;

// ---- Values other subsystems keep between their own steps -------------------------------------------

struct WorkScratchValues {
    QString LabelFieldList;         // select list with Chinese aliases, built by the main window
    QString PrintScratchCode;       // product code of the row the print engine handles
    double ImportScratchNumber = 0; // numeric cell value the Excel import converts
};
extern WorkScratchValues WorkScratch;
inline QString &LabelFieldList = WorkScratch.LabelFieldList;
inline QString &PrintScratchCode = WorkScratch.PrintScratchCode;
inline double &ImportScratchNumber = WorkScratch.ImportScratchNumber;
