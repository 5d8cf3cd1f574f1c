/*
 * Keeps rows in arrival order and sorts a list of positions instead of the rows themselves. Value
 * goes through that list, so order_ must always be as long as rows_; the methods that change rows
 * or sort keys restore this, mostly through Reindex. CompareFieldValues supplies the ordering of
 * two values.
 */
#include "platform/report/TableDataSource.h"

#include <QDateTime>

#include <algorithm>
#include <stdexcept>

namespace report
{

namespace
{

bool IsNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace

int CompareFieldValues(const QVariant &a, const QVariant &b, bool caseInsensitive)
{
    const bool aNull = a.isNull(), bNull = b.isNull();
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    // Numbers compare by value only when both sides are numeric, with true as 1. The number 10
    // against the text "9" compares as text and comes first.
    if (IsNumeric(a) && IsNumeric(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QDateTime || a.typeId() == QMetaType::QDate) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    const int r =
        a.toString().compare(b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

TableDataSource::TableDataSource(QStringList fieldNames) : fields_(std::move(fieldNames)) {}

void TableDataSource::SetFieldNames(QStringList fieldNames)
{
    // Sort keys hold positions in the old field list, so they go together with the rows.
    fields_ = std::move(fieldNames);
    rows_.clear();
    keys_.clear();
    indexFieldNames_.clear();
    Reindex();
}

void TableDataSource::AppendRow(QVariantList values)
{
    rows_.push_back(std::move(values));
    // Without keys the new row simply goes last. With keys each append sorts the whole table
    // again, so set the index after filling a large one.
    if (keys_.empty())
        order_.push_back(static_cast<int>(rows_.size() - 1));
    else
        Reindex();
}

void TableDataSource::Clear()
{
    rows_.clear();
    Reindex();
}

QVariant TableDataSource::Value(int row, int field) const
{
    if (row < 0 || row >= RowCount() || field < 0)
        return {};
    const QVariantList &values = rows_[static_cast<size_t>(order_[static_cast<size_t>(row)])];
    return field < values.size() ? values[field] : QVariant();
}

// Takes entries such as "Code:D;Name:N": Code descending, then Name ascending without regard to
// case. Empty text brings back arrival order.
void TableDataSource::SetIndexFieldNames(const QString &fields)
{
    std::vector<SortKey> keys;
    for (const QString &item : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = item.section(QLatin1Char(':'), 0, 0).trimmed();
        const QString options = item.section(QLatin1Char(':'), 1).trimmed().toUpper();
        if (name.isEmpty())
            continue;
        const int index = FieldIndex(name);
        if (index < 0)
            throw std::invalid_argument(QStringLiteral("字段 %1 不存在").arg(name).toStdString());
        keys.push_back(
            SortKey{index, options.contains(QLatin1Char('D')), options.contains(QLatin1Char('N'))});
    }
    // Assigned only after the whole text is parsed, so an unknown field throws and leaves the old
    // index in force.
    keys_ = std::move(keys);
    indexFieldNames_ = fields;
    Reindex();
}

void TableDataSource::Reindex()
{
    order_.resize(rows_.size());
    for (size_t i = 0; i < order_.size(); ++i)
        order_[i] = static_cast<int>(i);
    if (keys_.empty())
        return;
    auto value = [this](int row, int field) {
        const QVariantList &values = rows_[static_cast<size_t>(row)];
        return field < values.size() ? values[field] : QVariant();
    };
    // Starting from arrival order, the stable sort keeps equal rows in that order. Negating the
    // result for a descending key also moves nulls to the end.
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        for (const SortKey &key : keys_) {
            int r = CompareFieldValues(value(a, key.field), value(b, key.field), key.caseInsensitive);
            if (key.descending)
                r = -r;
            if (r != 0)
                return r < 0;
        }
        return false;
    });
}

} // namespace report
