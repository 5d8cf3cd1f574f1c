#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

// Page and label stock of a template: paper, margins, label size, labels across and down with their gaps,
// the printer, whether the print dialog shows, and the copies.
namespace report
{

class Page;
struct PrintOptions;

class PageSetupDialog : public QDialog
{
    Q_OBJECT
  public:
    PageSetupDialog(const Page &page, const PrintOptions &options, QWidget *parent = nullptr);

    // Writes the dialog's values into the page and the print options.
    void Apply(Page &page, PrintOptions &options) const;

  private:
    QDoubleSpinBox *Millimetres(const QString &name, double value, double minimum);
    void CheckValues();

    QDoubleSpinBox *paperWidth_, *paperHeight_;
    QDoubleSpinBox *marginLeft_, *marginTop_, *marginRight_, *marginBottom_;
    QDoubleSpinBox *labelWidth_, *labelHeight_, *columnGap_, *rowGap_;
    QSpinBox *columns_, *rows_, *copies_;
    QComboBox *printer_;
    QCheckBox *showDialog_;
};

} // namespace report
