#pragma once
// The import wizard "导入数据": step 1 chooses the workbook and the worksheet, step 2 matches the system
// fields to the sheet's columns, step 3 imports every record on a worker and lists the results; a fourth
// page shows the naming rules by which columns are matched. The main window sets the import kind before
// it shows the wizard modally.

#include "import/ColumnMatching.h"
#include "import/ImportFields.h"
#include "import/ImportSheet.h"

#include <QDialog>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStandardItemModel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QWidget;

// The wizard for one import kind, owned by `owner`: what the main window's two import commands open.
QDialog *MakeImportWizard(QWidget *owner, ImportKind kind);

class TFrm_AA_InputData1 : public QDialog
{
    Q_OBJECT
  public:
    explicit TFrm_AA_InputData1(QWidget *parent = nullptr);
    ~TFrm_AA_InputData1() override;

    void SetImportKind(ImportKind kind);
    ImportKind GetImportKind() const { return importKind_; }

    // How "选择文件" asks for the workbook (an open-file dialog unless replaced); an empty path cancels.
    std::function<QString(QWidget *parent)> chooseWorkbook;

    // True while a thread of the wizard runs.
    bool Running() const { return running_ > 0; }

  protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void BuildForm();
    void FormShow();
    void SpeedButton1Click();
    void Label5Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void PageControl1Change(int index);
    void StartFieldListThread();
    void MatchImportColumns(const std::shared_ptr<const ImportSheet> &sheet,
                            const std::optional<std::vector<LayoutCaption>> &layout);
    void ShowImportFieldRules();
    void StartImportThread();
    void ShowImportResult(bool failed, int sheetRow, const QString &text);
    void ShowImportProgress(int step, int recordCount = 0);
    void ExportList(QTreeWidget *list, const QString &fileName);
    void ShowStep(int step);
    void SetImportBusy(bool busy);

    ImportKind importKind_ = ImportKind::Products;
    bool showFieldsOnly_ = false;
    int running_ = 0;
    QStringList importFieldCaptions_;
    std::shared_ptr<const ImportSheet> sheet_;
    std::shared_ptr<std::atomic<bool>> cancel_;

    QLabel *label1_;
    QTabWidget *pageControl1_;
    QWidget *tabSheet1_;
    QWidget *tabSheet2_;
    QWidget *tabSheet3_;
    QWidget *tabSheet4_;
    QComboBox *boxInputFlag_;
    QLineEdit *edit1_;
    QPushButton *speedButton1_;
    QLabel *label5_;
    QComboBox *boxSheet_;
    QCheckBox *checkBox1_;
    QTableWidget *valueListEditor1_;
    QStandardItemModel *sheetColumns_; // the pick list of every row of valueListEditor1_
    QTableWidget *valueListEditor2_;
    QTreeWidget *listView3_;
    QTreeWidget *listView2_;
    QLabel *siteLink_;
    QPushButton *bitBtn1_;
    QPushButton *bitBtn2_;
    QPushButton *bitBtn4_;
    QPushButton *cancelButton_;
    QProgressBar *progressBar1_;
};
