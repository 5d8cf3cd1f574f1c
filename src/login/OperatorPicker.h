#pragma once
// The drop-down list of the login dialog's operator box: the operators who may log in (loginflag 1,
// useflag 0) with 员工编号, 员工姓名, 助记码 and 管理员, loaded on a worker each time it opens. Enter or a
// double click picks the current row.

#include "platform/db/MemTable.h"

#include <QFrame>

namespace ui
{
class Grid;
class GridView;
} // namespace ui

class OperatorPicker : public QFrame
{
    Q_OBJECT
  public:
    explicit OperatorPicker(QWidget *parent = nullptr);
    ~OperatorPicker() override;

    // Shows the list below `anchor` and loads the operators.
    void Open(QWidget *anchor);

    ui::Grid *cxGrid1;
    ui::GridView *cxGDBTV_Q;
    db::MemTable FDM_Query;

    // Picks the row shown at displayRow; nothing for a row that does not exist.
    void PickRow(int displayRow);

  signals:
    void Loaded();
    void Picked(int staffId, const QString &name);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
