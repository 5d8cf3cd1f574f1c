/*
 * Keeps a table of rows in memory with a cursor, an edit buffer, an optional sort order and a log
 * of changes. Rows stay in natural order in Data::rows, their cells refer into one CellStore, and
 * view maps visible positions to natural indexes while sort keys are set. Edit, Insert and Append
 * prepare the buffer, Field reads and writes it, and Post turns it into stored cells; cursor moves
 * post first. Loading runs from BeginLoad through LoadRow and the Load calls for its columns to
 * EndLoad or AbortLoad. The observer is told of row steps or whole resets.
 */
#include "platform/db/MemTable.h"

#include "platform/db/CellStore.h"
#include "platform/db/Error.h"
#include "platform/os/DateTimeText.h"

#include <QList>
#include <QStringView>

#include <algorithm>
#include <cmath>

namespace db
{

// ---------------------------------------------------------------- value conversions

namespace
{

// Bool counts as integral, so True compares as 1 against numbers.
bool IsIntegral(int type)
{
    return type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Bool ||
           type == QMetaType::UInt || type == QMetaType::ULongLong;
}

bool IsNumeric(int type)
{
    return IsIntegral(type) || type == QMetaType::Double || type == QMetaType::Float;
}

// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 gives '0.3'.
QString FloatText(double value)
{
    return QString::number(value, 'g', 15);
}

[[noreturn]] void ThrowConversion(const QVariant &value, const char *what)
{
    throw Error(
        QStringLiteral("'%1' is not a valid %2 value").arg(ValueAsString(value), QLatin1String(what)));
}

// Orders two values for sorting: null comes first and equals null, numbers go by value, byte
// arrays by their bytes and other pairs by their text. Integers are compared as qint64, because
// double cannot tell 9007199254740993 from 9007199254740992.
int CompareValues(const QVariant &a, const QVariant &b, Qt::CaseSensitivity cs)
{
    const bool aNull = !a.isValid();
    const bool bNull = !b.isValid();
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    const int ta = a.userType();
    const int tb = b.userType();
    if (ta == QMetaType::QString && tb == QMetaType::QString)
        return QString::compare(*static_cast<const QString *>(a.constData()),
                                *static_cast<const QString *>(b.constData()), cs);
    if (IsIntegral(ta) && IsIntegral(tb)) {
        const qint64 x = a.toLongLong();
        const qint64 y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (IsNumeric(ta) && IsNumeric(tb)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ta == QMetaType::QByteArray && tb == QMetaType::QByteArray) {
        const int c = a.toByteArray().compare(b.toByteArray());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return QString::compare(ValueAsString(a), ValueAsString(b), cs);
}

// CompareValues over stored cells, comparing texts where they are stored rather than making a
// QString of each for every comparison of a sort.
int CompareCells(const detail::CellStore &store, const detail::Cell &a, const detail::Cell &b,
                 Qt::CaseSensitivity cs)
{
    const auto *textA = std::get_if<detail::TextRef>(&a);
    const auto *textB = std::get_if<detail::TextRef>(&b);
    if (textA && textB)
        return store.Text(*textA).compare(store.Text(*textB), cs);
    // Nulls are settled before a QVariant is made, in the same order as in CompareValues.
    const bool aNull = std::holds_alternative<std::monostate>(a);
    const bool bNull = std::holds_alternative<std::monostate>(b);
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    return CompareValues(store.Value(a), store.Value(b), cs);
}

} // namespace

// Null gives an empty string, and bytes are read as UTF-8. The other conversions fall back on this
// text for types they do not handle themselves.
QString ValueAsString(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::QString:
        return *static_cast<const QString *>(value.constData());
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        return FloatText(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    case QMetaType::QDate:
        return os::FormatDate(value.toDate());
    case QMetaType::QDateTime:
        return os::FormatDateTime(value.toDateTime());
    default:
        return value.toString();
    }
}

qint64 ValueAsLargeInt(const QVariant &value)
{
    const int type = value.userType();
    if (type == QMetaType::UnknownType)
        return 0;
    if (IsIntegral(type))
        return value.toLongLong();
    if (IsNumeric(type))
        return std::llround(value.toDouble());
    const QString text = ValueAsString(value).trimmed();
    if (text.isEmpty())
        return 0;
    // Whole numbers are tried first, since a detour through double would turn '9007199254740993'
    // into 9007199254740992.
    bool ok = false;
    const qint64 whole = text.toLongLong(&ok);
    if (ok)
        return whole;
    const double real = text.toDouble(&ok);
    if (ok && std::isfinite(real))
        return std::llround(real);
    ThrowConversion(value, "integer");
}

// Treats null and blank text as ValueAsLargeInt does, but without rounding. Text is read in the C
// locale whatever the user's settings, so '1.5' works and '1,5' throws.
double ValueAsFloat(const QVariant &value)
{
    const int type = value.userType();
    if (type == QMetaType::UnknownType)
        return 0;
    if (IsNumeric(type))
        return value.toDouble();
    const QString text = ValueAsString(value).trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const double real = text.toDouble(&ok);
    if (!ok)
        ThrowConversion(value, "floating point");
    return real;
}

// Text may be 'true' or 'false' in upper or lower case, or a number, where nonzero is true: '2'
// gives true, '0.0' gives false and 'yes' throws. Null and blank text are false.
bool ValueAsBoolean(const QVariant &value)
{
    const int type = value.userType();
    if (type == QMetaType::UnknownType)
        return false;
    if (IsNumeric(type))
        return value.toDouble() != 0;
    const QString text = ValueAsString(value).trimmed();
    if (text.isEmpty() || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
        text == QLatin1String("0"))
        return false;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok)
        ThrowConversion(value, "boolean");
    return number != 0;
}

// Text that cannot be parsed gives an invalid QDateTime here; ConvertForField is where that
// becomes an error.
QDateTime ValueAsDateTime(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    default:
        return os::ParseDateTime(ValueAsString(value)).value_or(QDateTime());
    }
}

// Brings a value into the form its column stores; null stays null for each type. Dates are kept as
// text, so a QDate assigned to a Date field ends up as a string.
QVariant ConvertForField(const QVariant &value, FieldType type)
{
    if (!value.isValid())
        return {};
    const int from = value.userType();
    switch (type) {
    case FieldType::String:
        return ValueAsString(value);
    case FieldType::Integer:
        return ValueAsLargeInt(value);
    case FieldType::Float:
        return ValueAsFloat(value);
    case FieldType::Boolean:
        return ValueAsBoolean(value);
    case FieldType::Blob:
        return from == QMetaType::QByteArray ? value : QVariant(ValueAsString(value).toUtf8());
    case FieldType::Date:
    case FieldType::DateTime: {
        // Blank text clears a date field instead of failing as an unreadable date.
        if (from == QMetaType::QString &&
            static_cast<const QString *>(value.constData())->trimmed().isEmpty())
            return {};
        const QDateTime moment = ValueAsDateTime(value);
        if (!moment.isValid())
            ThrowConversion(value, "date");
        return type == FieldType::Date ? os::FormatDate(moment.date()) : os::FormatDateTime(moment);
    }
    }
    return value;
}

// ---------------------------------------------------------------- MemTable internals

using detail::Cell;
using detail::Cells;
using detail::TextRef;

// One row with its change state. Post sets original only when it turns an Unmodified row into a
// Modified one, so an Inserted row has none and later edits keep the first one for CancelUpdates.
struct MemTable::Row {
    Cells values;                    // in the table's CellStore
    std::unique_ptr<Cells> original; // set on the first change of an unmodified row
    RowStatus status = RowStatus::Unmodified;

    Row() = default;
    Row(Cells v, RowStatus s) : values(std::move(v)), status(s) {}
    Row(Row &&) noexcept = default;
    Row &operator=(Row &&) noexcept = default;
    // Written out because unique_ptr cannot be copied; the original is cloned so that each copy
    // can be restored on its own.
    Row(const Row &other)
        : values(other.values), original(other.original ? std::make_unique<Cells>(*other.original) : nullptr),
          status(other.status)
    {
    }
    Row &operator=(const Row &other)
    {
        // The copy is built in full before it is moved in, so a failed allocation leaves this row
        // as it was.
        if (this != &other)
            *this = Row(other);
        return *this;
    }
};

// One part of the sort order. The column indexes Data::fields, so keys fit only the structure they
// were built from and are dropped when it is replaced.
struct MemTable::SortKey {
    int column;
    bool descending;
    bool caseInsensitive;
};

// Holds what a copy, move or swap of a table carries over. The observer and the count of disabled
// controls stay outside it, with the table object.
struct MemTable::Data {
    std::vector<FieldDef> fieldDefs; // definitions for CreateDataSet
    std::vector<FieldDef> fields;    // structure of the open table
    bool active = false;
    std::vector<Row> rows;    // natural order: loading and insertion
    detail::CellStore store;  // the values of rows, deleted rows and originals
    std::vector<int> view;    // current order (natural indexes) while an index is set
    std::vector<Row> deleted; // change log of deleted rows
    // Kept when the table is closed or reloaded, so that EndLoad can build sortKeys from it again.
    QString indexFieldNames;
    // Empty means natural order, and view is then not used.
    std::vector<SortKey> sortKeys;
    // A visible position, not a natural index; -1 when there is no row.
    int current = -1;
    TableState state = TableState::Inactive;
    RowValues buffer;  // edit buffer in the Edit and Insert states
    int insertAt = -1; // natural index an Insert goes to; -1 appends
    bool eof = true;
    bool bof = true;
};

// ---------------------------------------------------------------- Field

const QString &Field::FieldName() const
{
    // A Field holds just its table and a column index, so it is not tied to a row: each read gives
    // the value of the row that is current at that moment. The index must still exist in the
    // table's structure.
    return table_->d_->fields[index_].name;
}
FieldType Field::DataType() const
{
    return table_->d_->fields[index_].type;
}
QVariant Field::Value() const
{
    return table_->CurrentValue(index_);
}
bool Field::IsNull() const
{
    return !table_->CurrentValue(index_).isValid();
}
QString Field::AsString() const
{
    return ValueAsString(table_->CurrentValue(index_));
}
qint64 Field::AsLargeInt() const
{
    return ValueAsLargeInt(table_->CurrentValue(index_));
}
int Field::AsInteger() const
{
    // Narrows to int; values beyond its range need AsLargeInt.
    return int(AsLargeInt());
}
double Field::AsFloat() const
{
    return ValueAsFloat(table_->CurrentValue(index_));
}
bool Field::AsBoolean() const
{
    return ValueAsBoolean(table_->CurrentValue(index_));
}
QDateTime Field::AsDateTime() const
{
    return ValueAsDateTime(table_->CurrentValue(index_));
}
QDate Field::AsDate() const
{
    // A null or unreadable value gives an invalid QDate.
    return AsDateTime().date();
}

QByteArray Field::AsBytes() const
{
    const QVariant value = table_->CurrentValue(index_);
    return value.userType() == QMetaType::QByteArray ? value.toByteArray() : ValueAsString(value).toUtf8();
}

void Field::SetValue(const QVariant &value) const
{
    // The conversion runs first, so an unsuitable value throws before the table's state is checked
    // and leaves the buffer as it was.
    table_->SetBufferValue(index_, ConvertForField(value, DataType()));
}

namespace
{

// Parses "F1;F2:D;F3:N" into field names and their option letters.
std::vector<std::pair<QString, QString>> SplitIndexFieldNames(const QString &names)
{
    // Options are turned to upper case, so ':d' works like ':D'. 'Name; Date:dn' gives the pairs
    // ('Name', '') and ('Date', 'DN').
    std::vector<std::pair<QString, QString>> parts;
    for (const QString &part : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype colon = part.indexOf(QLatin1Char(':'));
        QString name = (colon < 0 ? part : part.left(colon)).trimmed();
        QString options = colon < 0 ? QString() : part.mid(colon + 1).trimmed().toUpper();
        if (!name.isEmpty())
            parts.emplace_back(std::move(name), std::move(options));
    }
    return parts;
}

} // namespace

MemTable::MemTable() : d_(std::make_unique<Data>()) {}
MemTable::~MemTable() = default;
// Copies rows, order, cursor, pending edit and change log; the observer is not taken over.
MemTable::MemTable(const MemTable &other) : d_(std::make_unique<Data>(*other.d_)) {}

MemTable &MemTable::operator=(const MemTable &other)
{
    if (this != &other) {
        NotifyReset(true);
        *d_ = *other.d_;
        NotifyReset(false);
    }
    return *this;
}

// The source receives fresh Data, so it remains usable as a closed table without fields.
MemTable::MemTable(MemTable &&other) noexcept : d_(std::exchange(other.d_, std::make_unique<Data>())) {}

MemTable &MemTable::operator=(MemTable &&other) noexcept
{
    if (this != &other) {
        // Contents are swapped and the source is then overwritten with this empty value, while
        // both tables keep their own Data object and their observer.
        Data emptied;
        NotifyReset(true);
        other.NotifyReset(true);
        std::swap(*d_, *other.d_);
        *other.d_ = std::move(emptied);
        other.NotifyReset(false);
        NotifyReset(false);
    }
    return *this;
}

// Calls come in pairs around a change, true before it and false after it. While controls are
// disabled they only set the flag that EnableControls turns into a single reset.
void MemTable::NotifyReset(bool before)
{
    if (!observer_)
        return;
    if (controlsDisabled_ > 0) {
        changedWhileDisabled_ = true;
        return;
    }
    before ? observer_->TableAboutToReset() : observer_->TableReset();
}

// Takes a position in the current order, which the caller must have checked. The reference holds
// only until rows are added or removed.
MemTable::Row &MemTable::VisibleRow(int row)
{
    return d_->sortKeys.empty() ? d_->rows[size_t(row)] : d_->rows[size_t(d_->view[size_t(row)])];
}

const MemTable::Row &MemTable::VisibleRow(int row) const
{
    return d_->sortKeys.empty() ? d_->rows[size_t(row)] : d_->rows[size_t(d_->view[size_t(row)])];
}

int MemTable::NaturalIndexOfVisible(int row) const
{
    return d_->sortKeys.empty() ? row : d_->view[size_t(row)];
}

QVariant MemTable::CurrentValue(int column) const
{
    // During Edit and Insert the buffer stands for the current row, so fields show values that are
    // not posted yet.
    if (d_->state == TableState::Edit || d_->state == TableState::Insert)
        return d_->buffer[size_t(column)];
    // Without a row the result is null, which the typed getters of Field turn into 0, false or
    // empty text.
    if (d_->current < 0 || d_->current >= RecordCount())
        return {};
    return d_->store.Value(VisibleRow(d_->current).values[size_t(column)]);
}

void MemTable::SetBufferValue(int column, const QVariant &value)
{
    if (d_->state != TableState::Edit && d_->state != TableState::Insert)
        throw Error(QStringLiteral("Field '%1' cannot be changed: the table is not in edit or insert mode")
                        .arg(d_->fields[size_t(column)].name));
    d_->buffer[size_t(column)] = value;
}

void MemTable::CheckActive() const
{
    if (!d_->active)
        throw Error(QStringLiteral("Cannot perform this operation on a closed table"));
}

// Posts a pending edit, as every cursor move does.
void MemTable::CheckBrowse()
{
    CheckActive();
    if (d_->state == TableState::Edit || d_->state == TableState::Insert)
        Post();
}

// The first key that differs decides. Changing the sign for a descending key also moves nulls,
// which come first in ascending order and last in descending order. Rows equal in each key give
// false both ways, as the standard sort requires.
bool MemTable::RowLess(const Row &a, const Row &b) const
{
    for (const SortKey &key : d_->sortKeys) {
        int c = CompareCells(d_->store, a.values[size_t(key.column)], b.values[size_t(key.column)],
                             key.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        if (key.descending)
            c = -c;
        if (c != 0)
            return c < 0;
    }
    return false;
}

void MemTable::RebuildView()
{
    Data &d = *d_;
    d.view.clear();
    if (d.sortKeys.empty())
        return;
    d.view.resize(d.rows.size());
    for (size_t i = 0; i < d.view.size(); ++i)
        d.view[i] = int(i);
    // The indexes start out ascending and the sort is stable, so rows with equal keys stay in
    // natural order.
    std::stable_sort(d.view.begin(), d.view.end(),
                     [this](int a, int b) { return RowLess(d_->rows[size_t(a)], d_->rows[size_t(b)]); });
}

// ---------------------------------------------------------------- structure

void MemTable::SetFieldDefs(std::vector<FieldDef> fields)
{
    d_->fieldDefs = std::move(fields);
}
const std::vector<FieldDef> &MemTable::FieldDefs() const
{
    return d_->fieldDefs;
}

void MemTable::CreateDataSet()
{
    // Works on a copy, so the definitions remain for the next call.
    std::vector<FieldDef> fields = d_->fieldDefs;
    SetData(std::move(fields), {});
}

void MemTable::SetData(std::vector<FieldDef> fields, std::vector<RowValues> rows)
{
    std::vector<FieldType> types;
    for (const FieldDef &field : fields)
        types.push_back(field.type);
    const size_t columns = fields.size();
    BeginLoad(std::move(fields), rows.size());
    for (RowValues &values : rows) {
        // Short rows are filled up with nulls and surplus values are dropped, which gives each row
        // one cell per column. The values are stored as they come, without ConvertForField.
        values.resize(columns);
        d_->rows.emplace_back(d_->store.StoreRow(values), RowStatus::Unmodified);
    }
    EndLoad(types);
}

// Opens a reset that EndLoad or AbortLoad has to close. Rows and store are cleared together
// because cells refer into the store; fieldDefs and indexFieldNames are left alone.
void MemTable::BeginLoad(std::vector<FieldDef> fields, size_t expectedRows)
{
    NotifyReset(true);
    Data &d = *d_;
    d.fields = std::move(fields);
    d.active = false;
    d.rows.clear();
    d.rows.reserve(expectedRows);
    d.store.Clear();
    d.view.clear();
    d.deleted.clear();
    d.buffer.clear();
    d.sortKeys.clear();
    d.state = TableState::Inactive;
    d.current = -1;
    d.eof = d.bof = true;
}

void MemTable::LoadRow()
{
    // Adds the row that the Load calls for single columns write to. They use rows.back(), so they
    // need this call first.
    d_->rows.emplace_back(Cells(d_->fields.size()), RowStatus::Unmodified);
}

void MemTable::LoadInteger(int column, qint64 value)
{
    d_->rows.back().values[size_t(column)] = value;
}
void MemTable::LoadFloat(int column, double value)
{
    d_->rows.back().values[size_t(column)] = value;
}
void MemTable::LoadBoolean(int column, bool value)
{
    d_->rows.back().values[size_t(column)] = value;
}

void MemTable::LoadText(int column, std::string_view utf8)
{
    d_->rows.back().values[size_t(column)] = d_->store.StoreUtf8(utf8);
}

void MemTable::LoadBlob(int column, const QByteArray &bytes)
{
    d_->rows.back().values[size_t(column)] = d_->store.StoreBlob(bytes);
}

void MemTable::EndLoad(const std::vector<FieldType> &types)
{
    Data &d = *d_;
    // The types come at the end, so a loader can settle them after it has gone through the rows.
    // Fields beyond the end of the list keep the type they had.
    for (size_t i = 0; i < d.fields.size() && i < types.size(); ++i)
        d.fields[i].type = types[i];
    d.state = TableState::Browse;
    d.active = true;
    // An index set while closed applies from now on; names the new columns lack are dropped.
    for (const auto &[name, options] : SplitIndexFieldNames(d.indexFieldNames)) {
        const int column = FindField(name);
        if (column >= 0)
            d.sortKeys.push_back(
                {column, options.contains(QLatin1Char('D')), options.contains(QLatin1Char('N'))});
    }
    RebuildView();
    // The cursor starts on the first visible row; an empty table is at both ends at once.
    d.current = d.rows.empty() ? -1 : 0;
    d.bof = true;
    d.eof = d.rows.empty();
    NotifyReset(false);
}

// BeginLoad has already made the table inactive and reset the cursor. This drops the partly loaded
// rows and closes the reset, which leaves a closed table.
void MemTable::AbortLoad()
{
    Data &d = *d_;
    d.fields.clear();
    d.rows.clear();
    d.store.Clear();
    NotifyReset(false);
}

// Takes the source's rows in their visible order, which becomes the natural order here, and marks
// them Unmodified. Deleted rows, originals and a pending edit of the source stay behind, and the
// order applied at the end is this table's own index.
void MemTable::CopyFrom(const MemTable &source)
{
    if (this == &source)
        return;
    if (!source.Active()) {
        Close();
        return;
    }
    // The rows' cells point into the source's store, so the store comes along whole.
    std::vector<FieldDef> fields = source.d_->fields;
    std::vector<FieldType> types;
    for (const FieldDef &field : fields)
        types.push_back(field.type);
    // Copied before BeginLoad clears this table, so a failed allocation here leaves the old
    // contents in place.
    detail::CellStore store = source.d_->store;
    BeginLoad(std::move(fields), size_t(source.RecordCount()));
    // Has to follow BeginLoad, which empties the store.
    d_->store = std::move(store);
    for (int i = 0; i < source.RecordCount(); ++i)
        d_->rows.emplace_back(source.VisibleRow(i).values, RowStatus::Unmodified);
    EndLoad(types);
}

void MemTable::Swap(MemTable &other)
{
    if (this == &other)
        return;
    NotifyReset(true);
    other.NotifyReset(true);
    // Exchanging the pointers moves no rows, and each observer stays with its table object.
    std::swap(d_, other.d_);
    other.NotifyReset(false);
    NotifyReset(false);
}

// Keeps fieldDefs and indexFieldNames, so the table can be opened again with the same structure
// and order. The change log is lost with the rows.
void MemTable::Close()
{
    NotifyReset(true);
    Data &d = *d_;
    d.active = false;
    d.fields.clear();
    d.rows.clear();
    d.store.Clear();
    d.view.clear();
    d.deleted.clear();
    d.buffer.clear();
    d.sortKeys.clear();
    d.state = TableState::Inactive;
    d.current = -1;
    d.eof = d.bof = true;
    NotifyReset(false);
}

bool MemTable::Active() const
{
    return d_->active;
}
TableState MemTable::State() const
{
    return d_->state;
}
int MemTable::FieldCount() const
{
    return int(d_->fields.size());
}
const std::vector<FieldDef> &MemTable::Structure() const
{
    return d_->fields;
}

// Ignores case, and of columns with the same name the first one wins. An unknown name gives -1
// here, while FieldByName throws.
int MemTable::FindField(QStringView name) const
{
    const auto &fields = d_->fields;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (QStringView(fields[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

Field MemTable::FieldByName(QStringView name)
{
    const int index = FindField(name);
    if (index < 0)
        throw Error(QStringLiteral("Field '%1' not found").arg(name.toString()));
    return Field(this, index);
}

Field MemTable::Fields(int index)
{
    if (index < 0 || index >= FieldCount())
        throw Error(QStringLiteral("Field index %1 out of range").arg(index));
    return Field(this, index);
}

// ---------------------------------------------------------------- rows and cursor

int MemTable::RecordCount() const
{
    return int(d_->rows.size());
}
bool MemTable::IsEmpty() const
{
    return d_->rows.empty();
}
QVariant MemTable::Value(int row, int column) const
{
    // Reads the stored cell even during an edit; values not yet posted are seen only through
    // Field. Row and column must be in range, as neither is checked.
    return d_->store.Value(VisibleRow(row).values[size_t(column)]);
}
RowStatus MemTable::Status(int row) const
{
    return VisibleRow(row).status;
}
int MemTable::RecNo() const
{
    return d_->current;
}
bool MemTable::Eof() const
{
    // A closed or empty table is at both ends, so a loop that runs until Eof does not start.
    return !d_->active || d_->rows.empty() || d_->eof;
}
bool MemTable::Bof() const
{
    return !d_->active || d_->rows.empty() || d_->bof;
}

void MemTable::First()
{
    CheckBrowse();
    d_->current = d_->rows.empty() ? -1 : 0;
    d_->bof = true;
    d_->eof = d_->rows.empty();
}

void MemTable::Last()
{
    CheckBrowse();
    d_->current = RecordCount() - 1;
    d_->eof = true;
    d_->bof = d_->rows.empty();
}

// Beyond the last row the cursor stays where it is and only eof changes. With two rows, First sets
// current to 0 and one Next sets it to 1; a second Next leaves 1 and sets eof, which ends a loop
// that runs until Eof.
void MemTable::Next()
{
    CheckBrowse();
    d_->bof = false;
    if (d_->current + 1 < RecordCount())
        ++d_->current;
    else
        d_->eof = true;
}

// The mirror of Next: on row 0 the cursor stays and bof is set.
void MemTable::Prior()
{
    CheckBrowse();
    d_->eof = false;
    if (d_->current > 0)
        --d_->current;
    else
        d_->bof = true;
}

void MemTable::MoveTo(int row)
{
    // Posting comes before the range check because it can add a row or move one, so the row number
    // counts in the order after the post.
    CheckBrowse();
    if (row < 0 || row >= RecordCount())
        throw Error(QStringLiteral("Row %1 out of range").arg(row));
    d_->current = row;
    d_->bof = d_->eof = false;
}

// ---------------------------------------------------------------- editing

void MemTable::Append()
{
    CheckBrowse();
    // No row exists until Post. The cursor stays on its old row, so Cancel only has to drop the
    // buffer.
    d_->buffer.assign(d_->fields.size(), QVariant());
    d_->insertAt = -1;
    d_->state = TableState::Insert;
}

void MemTable::Insert()
{
    CheckBrowse();
    d_->buffer.assign(d_->fields.size(), QVariant());
    // Read after CheckBrowse, since posting may move the cursor. It is a natural index: with an
    // index set, the new row goes before the current one only in natural order, and its visible
    // place follows from the keys.
    d_->insertAt = d_->current >= 0 ? NaturalIndexOfVisible(d_->current) : -1;
    d_->state = TableState::Insert;
}

// Copies the current row into the buffer and leaves the stored cells alone until Post. A call
// while already editing or inserting returns at once, so pending values are not overwritten.
void MemTable::Edit()
{
    CheckActive();
    if (d_->state == TableState::Edit || d_->state == TableState::Insert)
        return;
    if (d_->current < 0) { // like any dataset: editing an empty table inserts
        Insert();
        return;
    }
    d_->buffer = d_->store.Values(VisibleRow(d_->current).values);
    d_->state = TableState::Edit;
}

// Writes the buffer into the rows and returns to Browse; in other states it changes no data. An
// insert creates a row, an edit replaces the cells that differ. With an index set the row goes to
// its sorted place and the cursor follows it.
void MemTable::Post()
{
    Data &d = *d_;
    const bool notify = observer_ && controlsDisabled_ == 0;
    if (observer_ && controlsDisabled_ > 0)
        changedWhileDisabled_ = true;
    if (d.state == TableState::Insert) {
        const int natural = d.insertAt < 0 ? int(d.rows.size()) : d.insertAt;
        Row inserted(d.store.StoreRow(d.buffer), RowStatus::Inserted);
        int visible = natural;
        if (!d.sortKeys.empty()) {
            // The 0 is only a placeholder for the searched value, as the comparison uses the new
            // row instead. The result is the position after the rows with equal keys.
            visible = int(
                std::upper_bound(d.view.begin(), d.view.end(), 0,
                                 [&](int, int other) { return RowLess(inserted, d.rows[size_t(other)]); }) -
                d.view.begin());
        }
        // The observer hears the position while rows and view are still unchanged; RowsInserted
        // comes once both agree again.
        if (notify)
            observer_->RowsAboutToInsert(visible, visible);
        d.rows.emplace(d.rows.begin() + natural, std::move(inserted));
        if (!d.sortKeys.empty()) {
            // Rows from natural on move up by one, so their indexes are raised before the new one
            // is entered. With view [1, 0] and natural 0 the entries become [2, 1], and then 0
            // goes in at the visible position.
            for (int &index : d.view)
                index += index >= natural ? 1 : 0;
            d.view.insert(d.view.begin() + visible, natural);
        }
        d.buffer.clear();
        d.state = TableState::Browse;
        d.current = visible;
        d.bof = d.eof = false;
        if (notify)
            observer_->RowsInserted();
        return;
    }
    if (d.state != TableState::Edit)
        return;
    Row &row = VisibleRow(d.current);
    d.state = TableState::Browse;
    // A value equal to the stored one in type and content keeps its cell; any other is stored
    // anew. Values that compare equal (qint64 2 and 2.0) make no change.
    Cells updated = row.values;
    bool changed = false;
    for (size_t column = 0; column < updated.size(); ++column) {
        const QVariant stored = d.store.Value(updated[column]);
        const QVariant &posted = d.buffer[column];
        if (stored.userType() == posted.userType() && stored == posted)
            continue;
        changed = changed || stored != posted;
        updated[column] = d.store.Store(posted);
    }
    d.buffer.clear();
    if (!changed)
        return;
    // Only the first change saves the original, so after several edits it still holds the values
    // from before all of them. An Inserted row keeps its status and is logged as one insertion
    // with its latest values.
    if (row.status == RowStatus::Unmodified) {
        row.original = std::make_unique<Cells>(std::move(row.values));
        row.status = RowStatus::Modified;
    }
    row.values = std::move(updated);
    if (d.sortKeys.empty()) {
        if (notify)
            observer_->RowChanged(d.current);
        return;
    }
    // Keep the index: the row moves to where its new values belong, after its equals.
    const int old = d.current;
    const int natural = d.view[size_t(old)];
    // Taken out first, because the changed row would break the sorted order that upper_bound
    // relies on. With keys 10, 20, 30 and the 10 changed to 25, the search runs over 20, 30 and
    // gives 1, for the order 20, 25, 30.
    d.view.erase(d.view.begin() + old);
    const int placed =
        int(std::upper_bound(d.view.begin(), d.view.end(), 0,
                             [&](int, int other) { return RowLess(row, d.rows[size_t(other)]); }) -
            d.view.begin());
    d.current = placed;
    if (placed == old || !notify) {
        d.view.insert(d.view.begin() + placed, natural);
        if (notify)
            observer_->RowChanged(old);
        return;
    }
    // Views learn the move as a removal and an insertion.
    d.view.insert(d.view.begin() + old, natural);
    // The row is back at its old position for this call, as the observer is told before the
    // removal takes place.
    observer_->RowsAboutToRemove(old, old);
    d.view.erase(d.view.begin() + old);
    observer_->RowsRemoved();
    observer_->RowsAboutToInsert(placed, placed);
    d.view.insert(d.view.begin() + placed, natural);
    observer_->RowsInserted();
}

// Edit and Insert change only buffer, insertAt and state, so dropping the buffer brings the
// current row back without a call to the observer.
void MemTable::Cancel()
{
    if (d_->state == TableState::Edit || d_->state == TableState::Insert) {
        d_->buffer.clear();
        d_->state = TableState::Browse;
    }
}

// Drops a pending edit and removes the current row. During an insert there is no row yet, so it
// only cancels. Afterwards the cursor is on the row that followed, or on the new last row.
void MemTable::Delete()
{
    CheckActive();
    Data &d = *d_;
    if (d.state == TableState::Insert) {
        Cancel();
        return;
    }
    Cancel();
    if (d.current < 0)
        throw Error(QStringLiteral("Cannot delete from an empty table"));
    const int visible = d.current;
    const int natural = NaturalIndexOfVisible(visible);
    const bool notify = observer_ && controlsDisabled_ == 0;
    if (observer_ && !notify)
        changedWhileDisabled_ = true;
    if (notify)
        observer_->RowsAboutToRemove(visible, visible);
    Row &row = d.rows[size_t(natural)];
    // An Inserted row leaves no trace in the log, since neither Changes nor CancelUpdates needs it
    // any more. Other rows move to the deleted list together with their original, if they have
    // one.
    if (row.status != RowStatus::Inserted) {
        row.status = RowStatus::Deleted;
        d.deleted.push_back(std::move(row));
    }
    d.rows.erase(d.rows.begin() + natural);
    if (!d.sortKeys.empty()) {
        d.view.erase(d.view.begin() + visible);
        // Closes the gap in the natural indexes. With view [2, 0, 1] and visible 1 the natural
        // index is 0; the view becomes [2, 1] and then [1, 0].
        for (int &index : d.view)
            index -= index > natural ? 1 : 0;
    }
    if (d.current >= RecordCount())
        d.current = RecordCount() - 1;
    d.eof = d.rows.empty();
    if (notify)
        observer_->RowsRemoved();
}

// Leaves the table open with its structure and sort keys. The change log is emptied too, so the
// removed rows are not reported as deleted.
void MemTable::EmptyDataSet()
{
    CheckActive();
    NotifyReset(true);
    d_->rows.clear();
    d_->store.Clear();
    d_->view.clear();
    d_->deleted.clear();
    d_->buffer.clear();
    d_->state = TableState::Browse;
    d_->current = -1;
    d_->eof = d_->bof = true;
    NotifyReset(false);
}

// ---------------------------------------------------------------- order and search

void MemTable::SetIndexFieldNames(const QString &names)
{
    Data &d = *d_;
    if (!d.active) {
        // A closed table has no columns to check the names against; EndLoad applies them later and
        // skips unknown ones instead of throwing.
        d.indexFieldNames = names;
        return;
    }
    // The keys are complete before anything is changed, so an unknown field throws with the old
    // order and a pending edit still in place.
    std::vector<SortKey> keys;
    for (const auto &[name, options] : SplitIndexFieldNames(names)) {
        const int column = FindField(name);
        if (column < 0)
            throw Error(QStringLiteral("Field '%1' not found").arg(name));
        keys.push_back({column, options.contains(QLatin1Char('D')), options.contains(QLatin1Char('N'))});
    }
    CheckBrowse();
    NotifyReset(true);
    // A new order does not change natural indexes, so the current row is remembered by its own and
    // looked up in the new view. This must follow CheckBrowse, which may move the cursor.
    const int currentNatural = d.current >= 0 ? NaturalIndexOfVisible(d.current) : -1;
    d.indexFieldNames = names;
    d.sortKeys = std::move(keys);
    RebuildView();
    if (currentNatural >= 0 && !d.sortKeys.empty())
        d.current = int(std::find(d.view.begin(), d.view.end(), currentNatural) - d.view.begin());
    else if (currentNatural >= 0)
        d.current = currentNatural;
    NotifyReset(false);
}

const QString &MemTable::IndexFieldNames() const
{
    return d_->indexFieldNames;
}

// Scans the rows in visible order and stops at the first one that matches in each field. If none
// does, the cursor stays, but a pending edit has been posted by then.
bool MemTable::Locate(const QString &fieldNames, const QVariantList &values, LocateOptions options)
{
    CheckBrowse();
    std::vector<int> columns;
    for (const QString &name : fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        columns.push_back(FieldByName(name.trimmed()).Index());
    if (columns.empty() || size_t(values.size()) != columns.size())
        throw Error(QStringLiteral("Locate needs one value per field of '%1'").arg(fieldNames));
    const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    auto matches = [&](const Cell &cell, const QVariant &wanted, FieldType type) {
        const bool storedNull = std::holds_alternative<std::monostate>(cell);
        // Null matches only null, so a search for an empty string does not find a null cell.
        if (storedNull || !wanted.isValid())
            return storedNull == !wanted.isValid();
        switch (type) {
        case FieldType::Integer:
        case FieldType::Float: {
            bool ok = false;
            const double key = wanted.toDouble(&ok);
            // A key that is not a number matches no row instead of throwing.
            return ok && ValueAsFloat(d_->store.Value(cell)) == key;
        }
        case FieldType::Boolean:
            return ValueAsBoolean(d_->store.Value(cell)) == ValueAsBoolean(wanted);
        default: {
            // A stored text is compared where it is; other values as their text.
            const TextRef *storedText = std::get_if<TextRef>(&cell);
            const QString converted = storedText ? QString() : ValueAsString(d_->store.Value(cell));
            const QStringView text = storedText ? d_->store.Text(*storedText) : QStringView(converted);
            const QString key = ValueAsString(wanted);
            // With partialKey the key only has to begin the text: 'Mei' finds 'Meier', and an
            // empty key matches each cell that is not null.
            return options.partialKey ? text.startsWith(key, cs) : text.compare(key, cs) == 0;
        }
        }
    };
    for (int row = 0; row < RecordCount(); ++row) {
        const Cells &rowValues = VisibleRow(row).values;
        bool all = true;
        for (size_t k = 0; k < columns.size() && all; ++k)
            all = matches(rowValues[size_t(columns[k])], values[qsizetype(k)],
                          d_->fields[size_t(columns[k])].type);
        if (all) {
            MoveTo(row);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- change log

int MemTable::ChangeCount() const
{
    // Agrees with the size of Changes(): deleted rows are kept outside rows, so they have to be
    // added here.
    const auto changed = std::count_if(d_->rows.begin(), d_->rows.end(),
                                       [](const Row &row) { return row.status != RowStatus::Unmodified; });
    return int(changed + qsizetype(d_->deleted.size()));
}

// Lists inserted and modified rows in natural order, then deletions in the order they were made.
// An insertion has no old values. For a deleted row the old values are those from before its first
// change, or its last values when it was never modified.
std::vector<RowChange> MemTable::Changes() const
{
    const detail::CellStore &store = d_->store;
    std::vector<RowChange> changes;
    for (const Row &row : d_->rows) {
        if (row.status == RowStatus::Inserted)
            changes.push_back({RowStatus::Inserted, store.Values(row.values), {}});
        else if (row.status == RowStatus::Modified)
            changes.push_back({RowStatus::Modified, store.Values(row.values), store.Values(*row.original)});
    }
    for (const Row &row : d_->deleted) {
        changes.push_back({RowStatus::Deleted, store.Values(row.values),
                           store.Values(row.original ? *row.original : row.values)});
    }
    return changes;
}

// Makes the current values the new base, so CancelUpdates has nothing to take back afterwards. No
// value or position changes, and the observer is not called.
void MemTable::MergeChangeLog()
{
    for (Row &row : d_->rows) {
        row.status = RowStatus::Unmodified;
        row.original.reset();
    }
    d_->deleted.clear();
}

// Goes back to the values of the last load or MergeChangeLog. Deleted rows return at the end of
// the natural order, not at their former place.
void MemTable::CancelUpdates()
{
    CheckActive();
    Cancel();
    NotifyReset(true);
    Data &d = *d_;
    std::erase_if(d.rows, [](const Row &row) { return row.status == RowStatus::Inserted; });
    for (Row &row : d.deleted)
        d.rows.push_back(std::move(row));
    d.deleted.clear();
    // Runs after the deleted rows are back, because they may have been modified before their
    // deletion and need their originals as well.
    for (Row &row : d.rows) {
        if (row.original)
            row.values = std::move(*row.original);
        row.original.reset();
        row.status = RowStatus::Unmodified;
    }
    // Has to follow the restoring, as the sort reads the restored values.
    RebuildView();
    // Keeps the cursor within the rows that are left: position 4 with three rows becomes 2, and
    // with no rows it becomes -1.
    d.current = std::min(std::max(d.current, 0), RecordCount() - 1);
    d.eof = d.rows.empty();
    NotifyReset(false);
}

// ---------------------------------------------------------------- views

void MemTable::SetObserver(MemTableObserver *observer)
{
    // The pointer must stay valid until it is replaced or cleared with nullptr. Setting it sends
    // no reset for rows already there.
    observer_ = observer;
}

void MemTable::DisableControls()
{
    // A count rather than a flag, so an inner pair of calls does not switch reporting on again too
    // early.
    ++controlsDisabled_;
}

void MemTable::EnableControls()
{
    // A surplus call is ignored, and only the call that brings the count to 0 goes on to report.
    if (controlsDisabled_ == 0 || --controlsDisabled_ > 0)
        return;
    if (changedWhileDisabled_ && observer_) {
        changedWhileDisabled_ = false;
        // The single steps were not recorded, so one reset stands for all changes made in the
        // meantime.
        observer_->TableAboutToReset();
        observer_->TableReset();
    }
}

} // namespace db
