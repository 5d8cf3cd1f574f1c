/*
 * Shows and edits the cells of a grid column according to the kind in its column spec. For
 * painting, initStyleOption() sets font, colours, icon and alignment from the view's styles and
 * the spec, and CellText() gives the text; check boxes, images and progress bars are drawn over
 * the bare cell. For editing, createEditor() picks a widget by kind, while setEditorData() and
 * setModelData() go by the widget's class, so the three must agree. Changes, a click on a check
 * box included, go through Store(), which fits flags and dates to the type of the table's field.
 */
#include "platform/ui/GridCellDelegates.h"

#include "platform/ui/GridProxyModel.h"
#include "platform/ui/GridView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>

namespace ui
{

namespace
{

QDate DateOf(const QVariant &value)
{
    return GridStoredDateTime(value).date();
}

bool IsNumberKind(GridEditorKind kind)
{
    return kind == GridEditorKind::Currency || kind == GridEditorKind::Calc;
}

} // namespace

// Keeps the date and clock time as they stand and only marks them as UTC, without converting:
// 02:30 stays 02:30 whatever zone the value carries. A value that cannot be read gives an invalid
// QDateTime.
QDateTime GridStoredDateTime(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);
    case QMetaType::QDateTime: {
        const QDateTime when = value.toDateTime();
        return QDateTime(when.date(), when.time(), Qt::UTC);
    }
    case QMetaType::QString: {
        // Two exact forms are read here: "2024-05-06" as midnight and "2024-05-06 07:08:09". Other
        // text is left to db::ValueAsDateTime.
        const QString text = value.toString().trimmed();
        const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
        // Only the first 10 characters were parsed, so without the length test a longer text would
        // lose its time.
        if (date.isValid() && text.size() == 10)
            return QDateTime(date, QTime(0, 0), Qt::UTC);
        const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
        if (date.isValid() && time.isValid() && text.size() == 19 && text.at(10) == u' ')
            return QDateTime(date, time, Qt::UTC);
        break;
    }
    default:
        break;
    }
    const QDateTime when = db::ValueAsDateTime(value);
    return when.isValid() ? QDateTime(when.date(), when.time(), Qt::UTC) : QDateTime();
}

bool GridValueIsChecked(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString: {
        // Any other text, "2" or "Y" for instance, counts as unchecked. Numbers follow another
        // rule: all but 0 are checked, and a value that does not convert counts as 0.
        const QString text = value.toString().trimmed();
        return text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 ||
               text == QStringLiteral("1") || text == QStringLiteral("是") ||
               text.compare(QStringLiteral("-1")) == 0;
    }
    default:
        return value.toDouble() != 0;
    }
}

// The view is also the QObject parent, so the delegate is deleted along with it.
GridCellDelegate::GridCellDelegate(const GridColumnSpec &columnSpec, GridView *view)
    : QStyledItemDelegate(view), spec_(columnSpec), view_(view)
{
}

QString GridCellDelegate::CellText(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (spec_.kind) {
    // paint() draws these kinds itself, so they have no text.
    case GridEditorKind::CheckBox:
    case GridEditorKind::Image:
    case GridEditorKind::ProgressBar:
        return {};
    case GridEditorKind::Currency:
    case GridEditorKind::Calc: {
        bool ok = false;
        // Text that is no number is shown as it stands and not as 0.
        const double number = value.toDouble(&ok);
        return ok ? FormatGridNumber(number, spec_.displayFormat, spec_.decimalPlaces)
                  : db::ValueAsString(value);
    }
    case GridEditorKind::Date: {
        const QDate date = DateOf(value);
        return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : db::ValueAsString(value);
    }
    case GridEditorKind::ImageCombo: {
        const qint64 number = db::ValueAsLargeInt(value);
        for (const ImageComboItem &item : view_->ImageComboItems(spec_.fieldName))
            if (item.value == number)
                return item.description;
        return {}; // a value without an item shows nothing, as the image combo editor does
    }
    case GridEditorKind::Memo: {
        QString text = db::ValueAsString(value);
        // CR LF must go first: replacing the LF alone would leave the CR behind. "a", CR LF, "b"
        // becomes "a b", so the cell keeps to one line.
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text.replace(u'\n', u' ');
        return text;
    }
    default:
        return db::ValueAsString(value);
    }
}

// The base class asks here for the text it paints. The locale it passes plays no part.
QString GridCellDelegate::displayText(const QVariant &value, const QLocale &) const
{
    return CellText(value);
}

// Builds the look in layers, where a later one replaces an earlier: content style, even or odd
// row, column spec, then the colour from the view's hook. An invalid colour means not set and
// leaves the layer below in force.
void GridCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const GridViewStyles &styles = view_->Styles();
    // Rows count from 0, so the first row takes contentEven.
    const GridCellStyle &rowStyle = index.row() % 2 == 0 ? styles.contentEven : styles.contentOdd;
    const bool selected = option->state & QStyle::State_Selected;
    const GridCellStyle &textStyle = selected ? styles.selection : styles.content;

    // QFont needs a point size above 0, so the content and selection styles must both have one.
    option->font.setPointSize(textStyle.pointSize);
    option->font.setBold(textStyle.bold);
    QColor background = styles.content.background;
    if (rowStyle.background.isValid())
        background = rowStyle.background;
    if (background.isValid())
        option->backgroundBrush = background;
    QColor text = rowStyle.text.isValid() ? rowStyle.text : styles.content.text;
    if (text.isValid())
        option->palette.setColor(QPalette::Text, text);
    // The column's bold holds for selected cells too, while its two colours below give way to the
    // selection.
    if (spec_.cellBold)
        option->font.setBold(true);
    if (!selected && spec_.cellBackground.isValid())
        option->backgroundBrush = spec_.cellBackground;
    if (!selected && spec_.cellText.isValid())
        option->palette.setColor(QPalette::Text, spec_.cellText);
    if (selected) {
        // Qt's styles take the colours of a selected item from these palette roles, so the brush
        // and Text colour set above do not serve for it.
        if (styles.selection.background.isValid())
            option->palette.setColor(QPalette::Highlight, styles.selection.background);
        if (styles.selection.text.isValid())
            option->palette.setColor(QPalette::HighlightedText, styles.selection.text);
    }
    if (const GridView::CustomDrawCell &hook = view_->CustomDrawCellHook()) {
        // The colour starts invalid, so a hook that leaves it alone keeps the one chosen above.
        // The hook gets the edit value, not the text shown.
        QColor colour;
        hook(spec_.fieldName, index.data(Qt::EditRole), option->font, colour);
        if (colour.isValid())
            option->palette.setColor(QPalette::Text, colour);
    }
    if (IsNumberKind(spec_.kind))
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    if (spec_.kind == GridEditorKind::ImageCombo) {
        const qint64 number = db::ValueAsLargeInt(index.data(Qt::EditRole));
        for (const ImageComboItem &item : view_->ImageComboItems(spec_.fieldName))
            if (item.value == number && !item.image.isNull()) {
                // The style draws the icon only with the feature flag set. An item without an
                // image leaves the description alone in the cell.
                option->icon = item.image;
                option->features |= QStyleOptionViewItem::HasDecoration;
            }
    }
    // Check boxes are drawn by the column itself, from any stored flag.
    option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
}

void GridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    switch (spec_.kind) {
    case GridEditorKind::CheckBox:
        PaintCheckBox(painter, option, index);
        return;
    case GridEditorKind::Image:
        PaintImage(painter, option, index);
        return;
    case GridEditorKind::ProgressBar:
        PaintProgress(painter, option, index);
        return;
    default:
        // The base class calls initStyleOption() itself; the three Paint methods have to call it
        // on their own copy of the option.
        QStyledItemDelegate::paint(painter, option, index);
    }
}

void GridCellDelegate::PaintCheckBox(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    cell.text.clear();
    QStyle *style = cell.widget != nullptr ? cell.widget->style() : QApplication::style();
    // The cell without text goes first, for its background and selection; the box is then drawn
    // over it.
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
    QStyleOptionButton box;
    const int side = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, cell.widget);
    // Centres the box: a cell 41 wide from x = 100 has its centre at 120, so a box of 13 starts at
    // 120 - 6 = 114.
    box.rect = QRect(cell.rect.center().x() - side / 2, cell.rect.center().y() - side / 2, side, side);
    // The box looks enabled even in a cell that cannot be edited.
    box.state = QStyle::State_Enabled |
                (GridValueIsChecked(index.data(Qt::EditRole)) ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, cell.widget);
}

void GridCellDelegate::PaintImage(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    cell.text.clear();
    QStyle *style = cell.widget != nullptr ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
    QPixmap image;
    // The bytes are decoded again at each paint, so large images cost time on every redraw. Empty
    // or unreadable data leaves the bare cell.
    if (!image.loadFromData(index.data(Qt::EditRole).toByteArray()))
        return;
    // A 200 by 100 image in a cell of 102 by 32 has 100 by 30 to fit into and becomes 60 by 30.
    // Smaller images are enlarged by the same rule.
    const QPixmap fitted =
        image.scaled(cell.rect.size() - QSize(2, 2), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QPoint at(cell.rect.center().x() - fitted.width() / 2,
                    cell.rect.center().y() - fitted.height() / 2);
    painter->drawPixmap(at, fitted);
}

void GridCellDelegate::PaintProgress(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    cell.text.clear();
    QStyle *style = cell.widget != nullptr ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
    QStyleOptionProgressBar bar;
    bar.rect = cell.rect.adjusted(1, 1, -1, -1);
    bar.minimum = 0;
    bar.maximum = 100;
    // The fraction is cut off before the range is applied: 37.9 shows 37%, 150 shows 100% and -5
    // shows 0%.
    bar.progress = std::clamp(int(db::ValueAsFloat(index.data(Qt::EditRole))), 0, 100);
    bar.text = QString::number(bar.progress) + u'%';
    bar.textVisible = true;
    bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    style->drawControl(QStyle::CE_ProgressBar, &bar, painter, cell.widget);
}

// An editable check box needs no editor: releasing the left button anywhere in the cell, not just
// on the box, flips the flag. Returning true marks the event as handled; all else goes to the base
// class.
bool GridCellDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                   const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (spec_.kind == GridEditorKind::CheckBox && (model->flags(index) & Qt::ItemIsEditable) &&
        event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
        option.rect.contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        Store(model, index, !GridValueIsChecked(index.data(Qt::EditRole)));
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QWidget *GridCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    switch (spec_.kind) {
    case GridEditorKind::Image:
    case GridEditorKind::ProgressBar:
    case GridEditorKind::CheckBox:
        // A null editor means that none opens; check boxes change through editorEvent() instead.
        return nullptr;
    case GridEditorKind::Currency:
    case GridEditorKind::Calc: {
        auto *editor = new QDoubleSpinBox(parent);
        // A spec with 0 decimals or fewer gets 2 here. The spin box rounds to its decimals, and
        // the rounded number is what setModelData() stores.
        editor->setDecimals(spec_.decimalPlaces > 0 ? spec_.decimalPlaces : 2);
        // The default range of a QDoubleSpinBox, 0 to 99.99, would cut off larger and negative
        // amounts.
        editor->setRange(-1e12, 1e12);
        editor->setButtonSymbols(spec_.kind == GridEditorKind::Calc ? QAbstractSpinBox::NoButtons
                                                                    : QAbstractSpinBox::UpDownArrows);
        editor->setAlignment(Qt::AlignRight);
        return editor;
    }
    case GridEditorKind::Date: {
        auto *editor = new QDateEdit(parent);
        editor->setCalendarPopup(true);
        editor->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return editor;
    }
    case GridEditorKind::ImageCombo: {
        auto *editor = new QComboBox(parent);
        // The number of each item goes along as user data: setEditorData() finds the entry by it,
        // and setModelData() stores it in place of the description.
        for (const ImageComboItem &item : view_->ImageComboItems(spec_.fieldName))
            editor->addItem(item.image, item.description, item.value);
        return editor;
    }
    case GridEditorKind::Combo: {
        auto *editor = new QComboBox(parent);
        // This lets the user type text outside the list, and it is also how setEditorData() and
        // setModelData() tell this combo from the image combo.
        editor->setEditable(true);
        editor->addItems(view_->ComboItems(spec_.fieldName));
        return editor;
    }
    case GridEditorKind::Popup:
    case GridEditorKind::Memo: {
        // Multi-line text, opened over the cell and below it.
        auto *editor = new QPlainTextEdit(parent);
        // Five times the cell's height: a cell of 20 pixels gives at least 100.
        editor->setMinimumHeight(option.rect.height() * 5);
        return editor;
    }
    case GridEditorKind::ButtonEdit: {
        auto *editor = new QLineEdit(parent);
        QAction *button = editor->addAction(editor->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                            QLineEdit::TrailingPosition);
        // Field and row are copied because the lambda runs long after this call, when index may no
        // longer hold. The row is the one the cell had when the editor was made, in the model of
        // index and not in the table.
        const QString field = spec_.fieldName;
        const int row = index.row();
        connect(button, &QAction::triggered, view_,
                [view = view_, row, field] { emit view->ButtonEditClicked(row, field); });
        return editor;
    }
    case GridEditorKind::Text:
        break;
    }
    return new QLineEdit(parent);
}

void GridCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant value = index.data(Qt::EditRole);
    // The casts go by widget class, so kinds that share a widget share a branch: Currency and
    // Calc, Popup and Memo, Text and ButtonEdit.
    if (auto *number = qobject_cast<QDoubleSpinBox *>(editor)) {
        number->setValue(db::ValueAsFloat(value));
    } else if (auto *date = qobject_cast<QDateEdit *>(editor)) {
        const QDate shown = DateOf(value);
        // A date edit cannot be empty, so a missing or unreadable date starts at today.
        date->setDate(shown.isValid() ? shown : QDate::currentDate());
    } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // The image combo is searched by number; when no item has it, findData() gives -1 and
        // nothing is selected.
        if (combo->isEditable())
            combo->setCurrentText(db::ValueAsString(value));
        else
            combo->setCurrentIndex(combo->findData(db::ValueAsLargeInt(value)));
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(editor)) {
        text->setPlainText(db::ValueAsString(value));
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(db::ValueAsString(value));
    }
}

// Reads the value back with the same casts as setEditorData(), so a new editor class needs a
// branch in both; without one nothing is stored.
void GridCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const
{
    if (auto *number = qobject_cast<QDoubleSpinBox *>(editor)) {
        Store(model, index, number->value());
    } else if (auto *date = qobject_cast<QDateEdit *>(editor)) {
        Store(model, index, date->date());
    } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        Store(model, index, combo->isEditable() ? QVariant(combo->currentText()) : combo->currentData());
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(editor)) {
        Store(model, index, text->toPlainText());
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        Store(model, index, line->text());
    }
}

void GridCellDelegate::Store(QAbstractItemModel *model, const QModelIndex &index, const QVariant &value) const
{
    // The field keeps its own type: a flag in a number field is 1 or 0, a date in a text field its text.
    const db::MemTable *table = view_->Table();
    // The table's structure goes by source column, while index belongs to the model shown, so a
    // proxy index is mapped first. With another kind of model the two columns are taken as equal.
    const auto *proxy = qobject_cast<GridProxyModel *>(model);
    const int column = proxy != nullptr ? proxy->mapToSource(index).column() : index.column();
    QVariant stored = value;
    // Without an active table, or with a column outside its fields, the value is stored as it
    // came.
    if (table != nullptr && table->Active() && column >= 0 && column < table->FieldCount()) {
        const db::FieldType type = table->Structure()[size_t(column)].type;
        // A flag for any field that is not Boolean, text included, becomes the integer 1 or 0. A
        // date for a text field becomes text like "2024-05-06", which GridStoredDateTime() can
        // read again.
        if (value.metaType().id() == QMetaType::Bool && type != db::FieldType::Boolean)
            stored = value.toBool() ? 1 : 0;
        else if (value.metaType().id() == QMetaType::QDate && type == db::FieldType::String)
            stored = value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    }
    // The write uses the index as it came in, not the mapped one, because it has to belong to this
    // model.
    model->setData(index, stored, Qt::EditRole);
}

} // namespace ui
