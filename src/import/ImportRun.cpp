#include "import/ImportRun.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "base/Pinyin.h"
#include "base/SqlText.h"
#include "import/ImportCells.h"
#include "import/ImportRowInsert.h"
#include "platform/db/MemTable.h"
#include "platform/os/Clock.h"
#include "platform/os/DateTimeText.h"
#include "records/RecordQuery.h"

#include <QHash>

#include <stdexcept>

namespace
{

// Drops the NUL characters of a text: the database stores none, as they would end the text in other
// readers. True when there were any.
bool DropNulCharacters(QString &text)
{
    const qsizetype size = text.size();
    text.remove(QChar(0));
    return text.size() != size;
}

QVariant StoredText(QString text)
{
    DropNulCharacters(text);
    return text;
}

// A number as its literal would store it: a whole number of up to 15 digits as an integer, else a real
// of 15 significant digits.
QVariant StoredNumber(double number)
{
    const QString literal = NumberLiteral(number);
    bool whole = false;
    const qint64 integer = literal.toLongLong(&whole);
    return whole ? QVariant(integer) : QVariant(literal.toDouble());
}

// A record that cannot be stored as it stands; the text is the reason shown after the row number.
class RowRefused : public std::runtime_error
{
  public:
    explicit RowRefused(const QString &reason) : std::runtime_error("row refused"), reason_(reason) {}
    const QString &Reason() const { return reason_; }

  private:
    QString reason_;
};

// The caption without the required mark, for the reasons.
QString FieldLabel(const FieldMapping &field)
{
    QString label = field.caption;
    label.remove(QLatin1Char('*'));
    return label;
}

QString ShownCell(const sheet::Cell &cell)
{
    return TrimCellText(sheet::CellText(cell));
}

// The keys of category names, looked up once per name and run (the categories do not change while
// the import runs: it never writes them).
class CategoryKeys
{
  public:
    explicit CategoryKeys(const ImportKindTable &kind) : kind_(kind) {}

    // The key of the first category of that name in name order; 0 for an empty name that names no
    // category; nothing for any other name that names none.
    std::optional<int> KeyOf(const QString &name)
    {
        const auto known = keys_.constFind(name);
        if (known != keys_.constEnd())
            return *known;
        db::MemTable found;
        QueryToMemTable(found, kind_.categoryTable, kind_.categoryKey, QStringLiteral("name asc"), QString(),
                        QStringLiteral("name='") + QuoteSqlText(name) + QLatin1Char('\''));
        if (!found.Active())
            throw std::runtime_error("category lookup failed"); // logged by QueryToMemTable
        std::optional<int> key;
        if (!found.IsEmpty())
            key = int(found.FieldByName(kind_.categoryKey).AsInteger());
        else if (name.isEmpty())
            key = 0;
        keys_.insert(name, key);
        return key;
    }

  private:
    const ImportKindTable &kind_;
    QHash<QString, std::optional<int>> keys_;
};

// The start date, time of change and operator a record is stamped with when it is stored, formatted
// once per second.
class RecordStamps
{
  public:
    const std::vector<BoundColumn> &Now()
    {
        const QDateTime now = os::CurrentSecond();
        if (stamps_.empty() || now != second_) {
            second_ = now;
            stamps_ = {{QStringLiteral("startdate"), os::FormatDate(now.date())},
                       {QStringLiteral("updatetime"), os::FormatDateTime(now)},
                       {QStringLiteral("updateop"), StoredText(OperatorName)}};
        }
        return stamps_;
    }

  private:
    QDateTime second_;
    std::vector<BoundColumn> stamps_;
};

struct PreparedRow {
    std::vector<BoundColumn> columns;
    QString code;
    bool autoCode = false;
    QString note; // what was changed on the way in, shown after the row's success line
};

PreparedRow PrepareRow(ImportKind kind, const std::vector<FieldMapping> &mapping, const ImportRecord &record,
                       CategoryKeys &categories, RecordStamps &stamps)
{
    PreparedRow row;
    row.columns.reserve(mapping.size() + 5);
    QStringList notes;
    QStringList nulFields;
    for (const FieldMapping &field : mapping) {
        if (field.sheetColumn < 0)
            continue;
        const sheet::Cell &cell = record.At(field.sheetColumn);
        const auto refuse = [&](const QString &what) {
            throw RowRefused(FieldLabel(field) + what + QStringLiteral("：") + ShownCell(cell) +
                             QStringLiteral("！"));
        };
        switch (RuleOfColumn(field.column)) {
        case FieldRule::Number: {
            const std::optional<double> number = ImportNumber(cell);
            if (!number)
                refuse(QStringLiteral("不是数字"));
            row.columns.push_back({field.column, StoredNumber(*number)});
            continue;
        }
        case FieldRule::Date: {
            const std::optional<QString> date = ImportDateText(cell);
            if (!date)
                refuse(QStringLiteral("不是日期"));
            if (!date->isEmpty())
                row.columns.push_back({field.column, *date});
            continue;
        }
        default:
            break;
        }
        const std::optional<QString> cellText = ImportCellText(cell);
        if (!cellText)
            refuse(QStringLiteral("是错误值"));
        QString text = *cellText;
        if (DropNulCharacters(text))
            nulFields << FieldLabel(field);
        switch (RuleOfColumn(field.column)) {
        case FieldRule::Code:
            row.code = text;
            if (text.isEmpty())
                row.autoCode = true;
            else
                row.columns.push_back({field.column, text});
            break;
        case FieldRule::Name:
            if (kind == ImportKind::Customers)
                text = UpperAsciiLetters(text);
            row.columns.push_back({field.column, text});
            row.columns.push_back({QStringLiteral("namecode"), GetPinyinInitials(text)});
            break;
        case FieldRule::Category: {
            // A name that names no category leaves the record without one, as a category of 0.
            const std::optional<int> key = categories.KeyOf(text);
            if (!key)
                notes << FieldLabel(field) + QStringLiteral("不存在：") + text + QStringLiteral("，未设") +
                             FieldLabel(field);
            row.columns.push_back({field.column, key.value_or(0)});
            break;
        }
        default:
            row.columns.push_back({field.column, text});
            break;
        }
    }
    if (!nulFields.isEmpty())
        notes << nulFields.join(QStringLiteral("、")) + QStringLiteral("含有空字符（NUL），已删除");
    row.note = notes.join(QStringLiteral("；"));
    const std::vector<BoundColumn> &now = stamps.Now();
    row.columns.insert(row.columns.end(), now.begin(), now.end());
    if (row.autoCode)
        row.columns.push_back({QStringLiteral("tablecode"), QVariant()}); // the record number goes here
    return row;
}

// The rows written since the last commit and their result lines, handed to the observer once the batch
// is committed, so that a row is never shown as imported before it is stored.
struct ImportWriterBatch {
    explicit ImportWriterBatch(const ImportObserver &observer) : observer(observer) {}

    // `result`: empty when the row was written, else why not; `note`: what the success line adds.
    void Add(int sheetRow, const QString &result, const QString &note)
    {
        pending.push_back({sheetRow, result, note});
    }

    void Flush()
    {
        const bool committed = writer.Commit();
        for (const PendingRow &row : pending) {
            if (!row.result.isEmpty())
                Report(true, row.sheetRow, row.result);
            else if (!committed)
                Report(true, row.sheetRow, QStringLiteral("保存失败！"));
            else
                Report(false, row.sheetRow, row.note);
        }
        pending.clear();
    }

    void Report(bool failed, int sheetRow, const QString &text)
    {
        if (failed) {
            ++summary.failed;
            summary.failedLines << ImportResultLine(true, sheetRow, text);
        } else {
            ++summary.imported;
        }
        if (observer.rowDone)
            observer.rowDone(failed, sheetRow, text);
    }

    const ImportObserver &observer;
    ImportRowWriter writer;
    struct PendingRow {
        int sheetRow;
        QString result;
        QString note;
    };
    std::vector<PendingRow> pending;
    ImportSummary summary;
};

} // namespace

QString ImportResultLine(bool failed, int sheetRow, const QString &text)
{
    return (failed ? QStringLiteral("导入失败！行(%1)") : QStringLiteral("导入成功！行(%1)")).arg(sheetRow) +
           text;
}

std::vector<FieldMapping> MappingFor(ImportKind kind, const std::vector<int> &sheetColumns)
{
    const QStringList captions = ImportFieldCaptions(kind);
    const QStringList names = ImportFieldNames(kind);
    std::vector<FieldMapping> mapping;
    for (qsizetype i = 0; i < captions.size(); ++i)
        mapping.push_back(
            {captions[i], names[i], std::size_t(i) < sheetColumns.size() ? sheetColumns[i] : -1});
    return mapping;
}

ImportSummary RunImport(ImportKind kind, const std::vector<FieldMapping> &mapping, const ImportSheet &sheet,
                        const ImportObserver &observer, const std::atomic<bool> *cancel)
{
    const ImportKindTable &table = KindTable(kind);
    CategoryKeys categories(table);
    RecordStamps stamps;
    ImportWriterBatch batch(observer);
    if (observer.started)
        observer.started(int(sheet.records.size()));
    std::size_t index = 0;
    QString stopReason;
    for (; index < sheet.records.size(); ++index) {
        const ImportRecord &record = sheet.records[index];
        if (cancel != nullptr && cancel->load()) {
            stopReason = QStringLiteral("导入已取消，");
            break;
        }
        QString result;
        QString note;
        try {
            const PreparedRow row = PrepareRow(kind, mapping, record, categories, stamps);
            note = row.note;
            result = batch.writer.Insert(table.targetTable, row.columns,
                                         {QStringLiteral("tablecode"), row.code}, table.codeCaption,
                                         table.keyColumn, row.autoCode ? 1 : 0, table.numberingRule);
        } catch (const RowRefused &refusal) {
            result = refusal.Reason();
        } catch (const std::exception &) {
            stopReason = QStringLiteral("读取数据失败，导入已中止，");
            break;
        }
        batch.Add(record.sheetRow, result, note);
        if (observer.stepped)
            observer.stepped();
        if (batch.writer.BatchDue())
            batch.Flush();
    }
    batch.Flush();
    if (index < sheet.records.size()) {
        batch.summary.cancelled = cancel != nullptr && cancel->load();
        batch.Report(true, sheet.records[index].sheetRow,
                     stopReason + QStringLiteral("此行起共%1行未导入！").arg(sheet.records.size() - index));
    }
    for (const QString &line : batch.summary.failedLines)
        WriteErrorLog(line, logcode::ImportRow, -1, -1);
    if (observer.finished)
        observer.finished();
    return batch.summary;
}
