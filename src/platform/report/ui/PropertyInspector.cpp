/*
 * Shows a tree of properties with their values and reports the user's edits as signals.
 * ShowProperties rebuilds the tree, and AddItems stores in every row the path, kind and choices
 * that the delegate and the click handlers read back later. Check boxes report through
 * OnItemChanged, colours, pictures and the long text through OnItemDoubleClicked, and in-place
 * editors through setModelData. All three emit ValueEdited with the path and the new value and do
 * not write to the property themselves.
 */
#include "platform/report/ui/PropertyInspector.h"

#include "platform/report/Units.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

#include <limits>

namespace report
{

namespace
{

QIcon ColorSwatch(const QColor &color)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.setBrush(color.isValid() ? QBrush(color) : QBrush(Qt::white, Qt::BDiagPattern));
    painter.drawRect(0, 0, 11, 11);
    return QIcon(pixmap);
}

// A text of several lines (a memo's text) edited in a dialog of its own.
bool EditLongText(QWidget *parent, const QString &title, QString &text)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgEditText"));
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    auto *edit = new QPlainTextEdit(text, &dialog);
    edit->setObjectName(QStringLiteral("edtText"));
    layout->addWidget(edit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(420, 240);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The caller's text changes on OK and not on Cancel.
    text = edit->toPlainText();
    return true;
}

} // namespace

QString PropertyDisplayText(PropertyKind kind, const QStringList &choices, const QVariant &value)
{
    switch (kind) {
    case PropertyKind::Bool:
        return {}; // the check box says it
    case PropertyKind::Enum:
        // An index outside the choices shows the number itself: 7 with three choices gives "7".
        return choices.value(value.toInt(), value.toString());
    case PropertyKind::Color: {
        const QColor color = value.value<QColor>();
        return color.isValid() ? color.name(QColor::HexRgb) : QStringLiteral("(无)");
    }
    case PropertyKind::Picture: {
        const qsizetype bytes = value.toByteArray().size();
        return bytes > 0 ? QStringLiteral("(图片，%1 字节)").arg(bytes) : QStringLiteral("(无)");
    }
    case PropertyKind::Number:
        // Eight significant digits hide binary noise, so 0.1 + 0.2 shows as 0.3.
        return QString::number(value.toDouble(), 'g', 8);
    case PropertyKind::Group:
        return {};
    case PropertyKind::Integer:
    case PropertyKind::Text:
    case PropertyKind::Expression:
    case PropertyKind::DataField:
        break;
    }
    // A line break becomes a visible mark, which keeps the row to one line: a and b on two lines
    // show as a ⏎ b.
    return value.toString().replace(QLatin1Char('\n'), QStringLiteral(" ⏎ "));
}

PropertyInspector::PropertyInspector(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("inspector"));
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("属性"), QStringLiteral("值")});
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    header()->setStretchLastSection(true);
    setColumnWidth(0, 150);
    setAlternatingRowColors(true);
    setUniformRowHeights(true);
    setIndentation(12);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setItemDelegateForColumn(1, new PropertyDelegate(this));
    connect(this, &QTreeWidget::itemChanged, this, &PropertyInspector::OnItemChanged);
    connect(this, &QTreeWidget::itemDoubleClicked, this, &PropertyInspector::OnItemDoubleClicked);
}

// Walks the tree and notes the paths of open rows. Paths are kept instead of item pointers because
// ShowProperties deletes the items. The iterator takes a non-const tree, hence the cast; nothing
// is changed through it.
QStringList PropertyInspector::ExpandedPaths() const
{
    QStringList paths;
    for (QTreeWidgetItemIterator it(const_cast<PropertyInspector *>(this)); *it; ++it)
        if ((*it)->isExpanded())
            paths << (*it)->data(0, PathRole).toString();
    return paths;
}

void PropertyInspector::ShowProperties(const PropertyList &properties)
{
    // Read before clear, which deletes the rows they come from.
    const QStringList expanded = ExpandedPaths();
    const int scrolled = verticalScrollBar() ? verticalScrollBar()->value() : 0;
    // Filling sets texts and check states, which emits itemChanged. The flag keeps OnItemChanged
    // from passing these on as edits by the user.
    filling_ = true;
    clear();
    AddItems(nullptr, properties, QString(), 0);
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (expanded.contains((*it)->data(0, PathRole).toString()))
            (*it)->setExpanded(true);
    filling_ = false;
    // Comes after the expanding, because the bar's range depends on how many rows are open.
    if (verticalScrollBar())
        verticalScrollBar()->setValue(scrolled);
}

// Adds one level of properties and calls itself for groups. Paths join the names with dots: the
// prefix Font and the name Size give Font.Size. Hidden properties are left out together with what
// is under them.
void PropertyInspector::AddItems(QTreeWidgetItem *parent, const PropertyList &properties,
                                 const QString &prefix, int depth)
{
    for (const Property &property : properties) {
        if (!property.visible)
            continue;
        const QString path = prefix.isEmpty() ? property.name : prefix + QLatin1Char('.') + property.name;
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
        item->setText(0, property.name);
        // The path goes on both columns: the walks over the tree read it from column 0, the
        // delegate and the handlers from column 1.
        item->setData(0, PathRole, path);
        item->setData(1, PathRole, path);
        item->setData(1, KindRole, static_cast<int>(property.kind));
        item->setData(1, ChoicesRole, property.choices);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (property.kind == PropertyKind::Group) {
            QFont font = item->font(0);
            font.setBold(depth == 0);
            item->setFont(0, font);
            // The depth limit ends the recursion even if a group leads back to itself. children is
            // tested first because a group may come without it.
            if (property.children && depth < 8)
                AddItems(item, property.children(), path, depth + 1);
        } else {
            QVariant value = property.Value();
            // Rounds to two decimals: 12.3456 goes to 1234.56, 1235 and then 12.35.
            if (property.length) {
                // Lengths in the unit of the page setup and the status bar.
                value = std::round(UnitsToMm(value.toDouble()) * 100) / 100;
                item->setData(1, LengthRole, true);
                item->setText(0, property.name + QStringLiteral(" (mm)"));
            }
            item->setData(1, Qt::EditRole, value);
            item->setText(1, PropertyDisplayText(property.kind, property.choices, value));
            if (property.kind == PropertyKind::Color)
                item->setIcon(1, ColorSwatch(value.value<QColor>()));
            if (!property.ReadOnly()) {
                if (property.kind == PropertyKind::Bool) {
                    flags |= Qt::ItemIsUserCheckable;
                    item->setCheckState(1, value.toBool() ? Qt::Checked : Qt::Unchecked);
                } else if (property.kind != PropertyKind::Color && property.kind != PropertyKind::Picture) {
                    // Colours and pictures have no in-place editor and are changed in
                    // OnItemDoubleClicked.
                    flags |= Qt::ItemIsEditable;
                }
            } else {
                item->setForeground(1, palette().color(QPalette::Disabled, QPalette::Text));
                // A check state is still set so that the box is drawn, but without the checkable
                // flag a click does not change it.
                if (property.kind == PropertyKind::Bool)
                    item->setCheckState(1, value.toBool() ? Qt::Checked : Qt::Unchecked);
            }
        }
        // Set at the end to replace the default flags of a new item, which include the checkable
        // one.
        item->setFlags(flags);
    }
}

QTreeWidgetItem *PropertyInspector::ItemOf(const QString &path) const
{
    for (QTreeWidgetItemIterator it(const_cast<PropertyInspector *>(this)); *it; ++it)
        if ((*it)->data(0, PathRole).toString() == path)
            return *it;
    return nullptr;
}

void PropertyInspector::OnItemChanged(QTreeWidgetItem *item, int column)
{
    if (filling_ || column != 1)
        return;
    const auto kind = static_cast<PropertyKind>(item->data(1, KindRole).toInt());
    // In-place editors do not come through here: the delegate emits ValueEdited by itself.
    if (kind == PropertyKind::Bool && (item->flags() & Qt::ItemIsUserCheckable))
        emit ValueEdited(item->data(1, PathRole).toString(), item->checkState(1) == Qt::Checked);
}

void PropertyInspector::OnItemDoubleClicked(QTreeWidgetItem *item, int)
{
    // Copied before a signal goes out, since a receiver that calls ShowProperties deletes the
    // item.
    const QString path = item->data(1, PathRole).toString();
    const auto kind = static_cast<PropertyKind>(item->data(1, KindRole).toInt());
    const QVariant value = item->data(1, Qt::EditRole);
    if (kind == PropertyKind::Color) {
        QMenu menu(this);
        QAction *choose = menu.addAction(QStringLiteral("选择颜色…"));
        QAction *none = menu.addAction(QStringLiteral("无颜色"));
        QAction *picked = menu.exec(QCursor::pos());
        if (picked == none) {
            emit ValueEdited(path, QColor());
        } else if (picked == choose) {
            // The colour dialog returns an invalid colour on cancel, which must not be taken for
            // the choice of no colour.
            const QColor color = QColorDialog::getColor(value.value<QColor>(), this, item->text(0));
            if (color.isValid())
                emit ValueEdited(path, color);
        }
    } else if (kind == PropertyKind::Picture) {
        QMenu menu(this);
        QAction *load = menu.addAction(QStringLiteral("载入图片…"));
        QAction *clearPicture = menu.addAction(QStringLiteral("清除图片"));
        QAction *picked = menu.exec(QCursor::pos());
        if (picked == clearPicture) {
            emit ValueEdited(path, QByteArray());
        } else if (picked == load) {
            const QString file =
                QFileDialog::getOpenFileName(this, QStringLiteral("载入图片"), QString(),
                                             QStringLiteral("图片(*.png *.jpg *.jpeg *.bmp *.gif)"));
            QFile picture(file);
            // An empty name means that the file dialog was cancelled. A file that cannot be opened
            // leaves the picture as it was.
            if (!file.isEmpty() && picture.open(QIODevice::ReadOnly))
                emit ValueEdited(path, picture.readAll());
        }
    } else if (kind == PropertyKind::Text && path == QLatin1String("Text")) {
        // A memo's text may hold several lines.
        QString text = value.toString();
        // The full path has to be Text, so a nested property of that name does not open this
        // dialog.
        if (EditLongText(this, QStringLiteral("编辑文本"), text))
            emit ValueEdited(path, text);
    }
}

QComboBox *PropertyDelegate::ListEditor(QWidget *parent) const
{
    auto *box = new QComboBox(parent);
    // A value picked from the list is taken at once, not when the editor loses the focus.
    auto *delegate = const_cast<PropertyDelegate *>(this);
    // activated comes from the user's pick, so filling the box in setEditorData commits nothing.
    connect(box, &QComboBox::activated, delegate, [delegate, box] { emit delegate->commitData(box); });
    return box;
}

QWidget *PropertyDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                        const QModelIndex &index) const
{
    const auto kind = static_cast<PropertyKind>(index.data(PropertyInspector::KindRole).toInt());
    switch (kind) {
    case PropertyKind::Enum: {
        auto *box = ListEditor(parent);
        box->addItems(index.data(PropertyInspector::ChoicesRole).toStringList());
        return box;
    }
    case PropertyKind::DataField:
    case PropertyKind::Text:
    case PropertyKind::Expression: {
        const QString path = index.data(PropertyInspector::PathRole).toString();
        // A path that ends in DataSet lists the data sets, whatever its kind among these three; a
        // DataField with another path lists the fields, and the rest get a plain line.
        const bool dataset = path.endsWith(QLatin1String("DataSet"));
        if (kind == PropertyKind::DataField || dataset) {
            auto *box = ListEditor(parent);
            // Names that are not on the list can be typed in, and the empty first entry clears the
            // value.
            box->setEditable(true);
            box->addItem(QString());
            box->addItems(dataset ? inspector_->DatasetNames() : inspector_->FieldNames());
            return box;
        }
        return new QLineEdit(parent);
    }
    case PropertyKind::Integer: {
        auto *spin = new QSpinBox(parent);
        // A new spin box covers 0 to 99 and would cut other values.
        spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        return spin;
    }
    case PropertyKind::Number: {
        auto *spin = new QDoubleSpinBox(parent);
        spin->setRange(-1e9, 1e9);
        // Lengths get the two decimals that AddItems rounds to.
        spin->setDecimals(index.data(PropertyInspector::LengthRole).toBool() ? 2 : 4);
        return spin;
    }
    case PropertyKind::Bool:
    case PropertyKind::Color:
    case PropertyKind::Picture:
    case PropertyKind::Group:
        break;
    }
    // These kinds have no in-place editor: check boxes, double-click dialogs and child rows serve
    // them.
    return nullptr;
}

void PropertyDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant value = index.data(Qt::EditRole);
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        if (box->isEditable()) {
            // A listed value is picked in the list too, so that its popup and the arrow keys start there.
            const int listed = box->findText(value.toString());
            if (listed >= 0)
                box->setCurrentIndex(listed);
            else
                box->setCurrentText(value.toString());
        } else
            box->setCurrentIndex(value.toInt());
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(value.toString());
    } else if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
        spin->setValue(value.toInt());
    } else if (auto *number = qobject_cast<QDoubleSpinBox *>(editor)) {
        number->setValue(value.toDouble());
    }
}

void PropertyDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    QVariant value;
    // A fixed list belongs to an Enum and gives the index of the choice; an editable one gives its
    // text, which may not be on the list.
    if (auto *box = qobject_cast<QComboBox *>(editor))
        value = box->isEditable() ? QVariant(box->currentText()) : QVariant(box->currentIndex());
    else if (auto *line = qobject_cast<QLineEdit *>(editor))
        value = line->text();
    else if (auto *spin = qobject_cast<QSpinBox *>(editor))
        value = spin->value();
    else if (auto *number = qobject_cast<QDoubleSpinBox *>(editor))
        value = number->value();
    if (!value.isValid() || value == index.data(Qt::EditRole))
        return;
    // Undoes the conversion of AddItems: the editor works in millimetres, and ValueEdited carries
    // report units.
    if (index.data(PropertyInspector::LengthRole).toBool())
        value = MmToUnits(value.toDouble());
    // The signal comes last and index is not used after it, since a receiver that calls
    // ShowProperties clears the tree. The tree itself is not written here.
    emit inspector_->ValueEdited(index.data(PropertyInspector::PathRole).toString(), value);
}

QSize PropertyDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Rows are at least 22 pixels high, which leaves room for the editors: 17 becomes 22, 30 stays
    // 30.
    size.setHeight(std::max(size.height(), 22));
    return size;
}

} // namespace report
