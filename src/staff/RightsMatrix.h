#pragma once
// The rights of one staff member as the rights grid edits them: fifteen modules (rows 1 to 15) by six
// operations (columns 2 to 7), each cell one right code "01" + module (3 digits) + operation (2 digits).
// Every cell keeps what it shows (granted or not) and what the database holds, so the save writes only
// the cells that differ. Widget-free.

#include <QString>
#include <QStringList>

#include <array>

namespace db
{
class MemTable;
}

inline constexpr int RightModuleCount = 15;
inline constexpr int FirstRightOperation = 2;
inline constexpr int LastRightOperation = 7;
inline constexpr char RightMarkText[] = "√";

// "系统字典" ... "权限设置", module 1 to 15.
const QStringList &RightModuleNames();
// "浏览" ... "打印", operation 2 to 7.
QString RightOperationName(int operation);
// "0100302" for module 3, operation 2.
QString RightCodeOf(int module, int operation);

class RightsMatrix
{
  public:
    // Every cell not granted and unchanged.
    void Reset();
    // Marks the granted codes as granted and saved. Codes outside the grid are ignored.
    void LoadSaved(const QStringList &codes);

    bool Granted(int module, int operation) const;
    bool Changed(int module, int operation) const;
    // Sets one cell; out-of-grid cells are ignored.
    void Set(int module, int operation, bool granted);
    void Toggle(int module, int operation);
    void SetAll(bool granted);
    void SetRow(int module, bool granted);
    void SetColumn(int operation, bool granted);

    // The codes the grid grants now and the changes against the database.
    QStringList GrantedCodes() const;
    QStringList CodesToGrant() const;
    QStringList CodesToWithdraw() const;
    bool HasChanges() const;

    // The database now holds what the grid shows (after a save).
    void MarkSaved();
    // The grid's grants become changes again (the next new record of "保存新增" receives them).
    void ForgetSaved();

    // Brings the rights rows of `rights` (authoritydetailid, staffid, tablecode; loaded with change log)
    // in line with the grid: rows appended for codes to grant, rows deleted for codes withdrawn.
    void ApplyTo(db::MemTable &rights) const;

  private:
    struct Cell {
        bool granted = false;
        bool saved = false;
    };
    static bool InGrid(int module, int operation);
    Cell &At(int module, int operation) { return cells_[module - 1][operation - FirstRightOperation]; }
    const Cell &At(int module, int operation) const
    {
        return cells_[module - 1][operation - FirstRightOperation];
    }

    std::array<std::array<Cell, LastRightOperation - FirstRightOperation + 1>, RightModuleCount> cells_{};
};
