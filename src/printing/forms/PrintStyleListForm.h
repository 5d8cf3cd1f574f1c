#pragma once
// The print-style list "打印配置": the styles of a type (a tree with the one type "产品标签") in a grid,
// with the commands design, new, change header, import, export, restore the sample, delete and preview.
// Loads and deletes run on workers under the busy state; design and preview run the label engine over
// no product on the UI thread. The main window's command "打印配置" (B_T_Dypz) opens it modally after
// the right 0101002.

#include "platform/db/MemTable.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;
namespace ui
{
class Grid;
class GridView;
} // namespace ui

class TFrm_PR_PrintCfgList : public QDialog
{
    Q_OBJECT
  public:
    explicit TFrm_PR_PrintCfgList(QWidget *owner);
    ~TFrm_PR_PrintCfgList() override;

    int iStyleFlag = 0;
    QString sBaseWhere;
    QString sWhere;
    db::MemTable FDM_Master1;

    QTreeWidget *TreeView1;
    ui::Grid *cxGrid1;
    ui::GridView *cxGDBTV_M;
    QPushButton *BitBtn1;  // 编辑样式
    QPushButton *BitBtn2;  // 新增样式
    QPushButton *BitBtn8;  // 修改抬头
    QPushButton *BitBtn10; // 导入样式
    QPushButton *BitBtn4;  // 导出样式
    QPushButton *BitBtn9;  // 恢复默认
    QPushButton *BitBtn7;  // 删除样式
    QPushButton *BitBtn5;  // 预览样式
    QPushButton *BitBtn3;  // 退出

    void StartLoad();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn8Click();
    void BitBtn10Click();
    void BitBtn4Click();
    void BitBtn9Click();
    void BitBtn7Click();
    void BitBtn5Click();
    // The import and export after their file dialogs.
    void ImportPrintStyle(const QString &file);
    void ExportPrintStyle(const QString &target);

  signals:
    void Loaded();  // a load has ended
    void Deleted(); // a delete has ended

  protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    void OpenEditor(int editFlag, const QString &importFile);
    bool HasCurrentStyle() const;
    QString CurrentValue(const QString &field) const;
    // The current style names a template file that exists; otherwise the operator is told (noFileText
    // when it names none).
    bool CurrentTemplateReady(const QString &noFileText);
    bool shown_ = false;
};
