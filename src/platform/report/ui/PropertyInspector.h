#pragma once

#include "platform/report/Property.h"

#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <functional>

class QComboBox;

// The designer's property inspector: the published properties of the selected object as a tree (groups
// expand), each value edited in place by its kind: a check box, a list of choices, a number, a line of
// text or an expression, a colour or a picture chosen in a dialog, a field of the dataset.
namespace report
{

class PropertyInspector : public QTreeWidget
{
    Q_OBJECT
  public:
    enum Role { PathRole = Qt::UserRole + 1, KindRole, ChoicesRole, LengthRole };

    explicit PropertyInspector(QWidget *parent = nullptr);

    // Shows the properties; an empty list clears the inspector. Expanded groups stay expanded.
    void ShowProperties(const PropertyList &properties);
    // The field names the DataField editor offers and the dataset names the DataSet editor offers.
    void SetFieldNames(const QStringList &fields) { fieldNames_ = fields; }
    void SetDatasetNames(const QStringList &names) { datasetNames_ = names; }
    const QStringList &FieldNames() const { return fieldNames_; }
    const QStringList &DatasetNames() const { return datasetNames_; }
    QTreeWidgetItem *ItemOf(const QString &path) const;

  signals:
    // The operator gave a property of the object shown a new value. Emitted while the value's editor may
    // still be open: the receiver applies it later, to the object shown now, and shows the inspector again.
    void ValueEdited(const QString &path, const QVariant &value);

  private:
    void AddItems(QTreeWidgetItem *parent, const PropertyList &properties, const QString &prefix, int depth);
    void OnItemChanged(QTreeWidgetItem *item, int column);
    void OnItemDoubleClicked(QTreeWidgetItem *item, int column);
    QStringList ExpandedPaths() const;

    QStringList fieldNames_;
    QStringList datasetNames_;
    bool filling_ = false;
};

class PropertyDelegate : public QStyledItemDelegate
{
    Q_OBJECT
  public:
    explicit PropertyDelegate(PropertyInspector *inspector)
        : QStyledItemDelegate(inspector), inspector_(inspector)
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

  private:
    QComboBox *ListEditor(QWidget *parent) const;

    PropertyInspector *inspector_;
};

// The text the inspector shows for a value.
QString PropertyDisplayText(PropertyKind kind, const QStringList &choices, const QVariant &value);

} // namespace report
