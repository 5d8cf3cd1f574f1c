/*
 * Turns one JSON save request into parsed data and then into SQL with bound values, run in a
 * single transaction. ReadRequest does the parsing through RequestReader and fills a SaveRequest
 * before a connection is opened. SaveRun then writes the master row, the detail sections and the
 * log row in that order, and the later steps use the record key and number that the master step
 * settled. SchemaNames stands between the request's table and column names and the SQL text.
 * Failures travel as exceptions to SaveBillJson, which leaves the transaction uncommitted and
 * turns them into an answer.
 */
#include "billsave/BillSaveEngine.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "billsave/SqlFragments.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "platform/os/Clock.h"
#include "records/BillCode.h"
#include "records/FailureText.h"
#include "records/TableKey.h"

#include <QHash>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace billsave
{

namespace
{

const QString SaveFailedText = QStringLiteral("保存失败！");
// A master key column of this name marks a request with nothing to write: ReadRequest stops early
// on it and SaveBillJson answers before it connects.
const QString NothingToSaveKey = QStringLiteral("u_MyKey");

// ---------------------------------------------------------------- the request, read and checked

struct InsertEntry {
    QString columnList; // as the request wrote it: rows with the same list share one statement
    QStringList columns;
    std::vector<SqlLiteral> values;
    QString keyColumn;
};

struct EditEntry {
    std::vector<ColumnAssignment> assignments;
    SqlCondition condition;
};

struct DetailSection {
    QString table;
    std::vector<SqlCondition> deletes;
    std::vector<InsertEntry> inserts;
    std::vector<EditEntry> edits;
};

enum class MasterAction { None, Insert, Update };

// Holds the request in parsed form. The insert and update fields are filled only for their own
// action, and the sections stay empty when the request has nothing to save.
struct SaveRequest {
    int mode = 0;
    int billKind = 0;
    MasterAction action = MasterAction::None;
    QString masterTable;
    QString masterKeyColumn;
    QStringList masterColumns;               // insert
    std::vector<SqlLiteral> masterValues;    // insert
    std::vector<ColumnAssignment> masterSet; // update
    // Picks the row of a master update. It is also the master key given to new detail rows, unless
    // an insert has replaced it in SaveRun::recordKey_.
    int requestKey = 0;
    QString recordNumber;
    int ruleId = 0;
    // Set only for mode 0 with a master insert or update and a condition that is not blank;
    // without it CheckDuplicate does nothing.
    std::optional<SqlCondition> duplicateCondition;
    std::vector<DetailSection> sections;
    // The three totals run over all sections. While reading they are the number of the next
    // section's first entry, and afterwards WriteLog uses them to choose its words.
    int deleteTotal = 0;
    int insertTotal = 0;
    int editTotal = 0;
};

// The pairs of a request object, each name by its first pair.
class RequestReader
{
  public:
    explicit RequestReader(const json::Value &request) : request_(request)
    {
        if (!request.IsObject())
            throw RequestError(QStringLiteral("请求不是 JSON 对象"));
        firstPair_.reserve(request.Count());
        for (int i = 0; i < request.Count(); ++i) {
            if (!firstPair_.contains(request.NameAt(i)))
                firstPair_.insert(request.NameAt(i), i);
        }
    }

    const json::Value *Find(const QString &name) const
    {
        const auto found = firstPair_.constFind(name);
        return found == firstPair_.cend() ? nullptr : &request_.At(found.value());
    }

    // Takes a text or a number, so 5 and "5" read alike. A missing key throws, which means a
    // caller need not test for one but also that a key without use for this request must still be
    // present.
    QString Text(const QString &name) const
    {
        const json::Value *value = Find(name);
        if (!value)
            throw RequestError(QStringLiteral("缺少键 %1").arg(name));
        if (!value->IsString() && !value->IsNumber())
            throw RequestError(QStringLiteral("键 %1 的值不是文本或数字").arg(name));
        return value->Text();
    }

    int Integer(const QString &name) const
    {
        const QString text = Text(name);
        bool ok = false;
        // An empty text, a fraction such as 1.5 and a number too large for int all fail here, so
        // none of them can pass as 0.
        const int number = text.toInt(&ok);
        if (!ok)
            throw RequestError(QStringLiteral("键 %1 的值不是整数：%2").arg(name, text));
        return number;
    }

    // Entry "<kind><number>": an array whose first `size` elements are texts.
    QStringList Entry(const QString &name, int size) const
    {
        const json::Value *value = Find(name);
        if (!value)
            throw RequestError(QStringLiteral("缺少明细数据 %1").arg(name));
        QStringList texts;
        // A value that is no array skips the loop, and an element that is no text is passed over;
        // either way fewer than size texts are gathered and the check below throws. Elements
        // beyond size are ignored.
        for (int i = 0; value->IsArray() && i < std::min(size, value->Count()); ++i) {
            if (value->At(i).IsString())
                texts << value->At(i).Text();
        }
        if (texts.size() != size)
            throw RequestError(QStringLiteral("明细数据 %1 不是含 %2 个文本的数组").arg(name).arg(size));
        return texts;
    }

  private:
    // Kept by reference, and Find returns pointers into it, so the request must outlive the
    // reader.
    const json::Value &request_;
    QHash<QString, int> firstPair_;
};

// Column lists repeat from row to row: each distinct text is read once.
class ColumnListCache
{
  public:
    // The reference holds only until a later call adds another list, since the hash may then move
    // its values. ReadSection copies the list into its entry at once. A fragment that fails to
    // parse throws and is not stored.
    const QStringList &Get(const QString &fragment)
    {
        auto found = lists_.find(fragment);
        if (found == lists_.end())
            found = lists_.insert(fragment, ParseColumnList(fragment));
        return found.value();
    }

  private:
    QHash<QString, QStringList> lists_;
};

// Reads the section with the given index. Its table and counts carry that index in their names,
// but the entries are numbered through all sections: with delcnt0 = 2 section 0 takes deldata0 and
// deldata1, and section 1 begins at deldata2. The sections must therefore be read in rising order
// with the same request object.
DetailSection ReadSection(const RequestReader &reader, int index, SaveRequest &request,
                          ColumnListCache &columnLists)
{
    const QString suffix = QString::number(index);
    DetailSection section;
    section.table = reader.Text(QStringLiteral("detailtbname") + suffix);

    const int deletes = reader.Integer(QStringLiteral("delcnt") + suffix);
    for (int j = 0; j < deletes; ++j) {
        const QStringList entry =
            reader.Entry(QStringLiteral("deldata") + QString::number(request.deleteTotal + j), 1);
        section.deletes.push_back(ParseCondition(entry[0]));
    }
    // A negative count reads no entries, and max keeps it from moving the numbering of the
    // following sections backwards.
    request.deleteTotal += std::max(deletes, 0);

    const int inserts = reader.Integer(QStringLiteral("insertcnt") + suffix);
    for (int j = 0; j < inserts; ++j) {
        // Of the five texts the first is the column list, the second the values and the fifth the
        // key column.
        const QStringList entry =
            reader.Entry(QStringLiteral("insertdata") + QString::number(request.insertTotal + j), 5);
        InsertEntry insert{entry[0], columnLists.Get(entry[0]), ParseValueList(entry[1]), entry[4]};
        // Each column becomes one placeholder and each value one binding, so unequal numbers would
        // bind values to the wrong parameters.
        if (insert.columns.size() != qsizetype(insert.values.size()))
            throw RequestError(
                QStringLiteral("明细数据 insertdata%1 的列数与值数不同").arg(request.insertTotal + j));
        section.inserts.push_back(std::move(insert));
    }
    request.insertTotal += std::max(inserts, 0);

    const int edits = reader.Integer(QStringLiteral("editcnt") + suffix);
    for (int j = 0; j < edits; ++j) {
        // The first of the four texts holds the assignments and the fourth the condition that
        // picks the rows.
        const QStringList entry =
            reader.Entry(QStringLiteral("editdata") + QString::number(request.editTotal + j), 4);
        section.edits.push_back({ParseSetList(entry[0]), ParseCondition(entry[3])});
    }
    request.editTotal += std::max(edits, 0);
    return section;
}

// Reads and checks the whole request; nothing of it has touched the database yet.
SaveRequest ReadRequest(const RequestReader &reader)
{
    SaveRequest request;
    request.mode = reader.Integer(QStringLiteral("modalflag"));
    request.billKind = reader.Integer(QStringLiteral("billflag"));
    const int action = reader.Integer(QStringLiteral("updateflag"));
    // With any other number no master row is written, but the sections are still carried out,
    // under the request's own key.
    request.action = action == 1   ? MasterAction::Insert
                     : action == 2 ? MasterAction::Update
                                   : MasterAction::None;
    request.masterTable = reader.Text(QStringLiteral("m_tbname"));
    const QString masterColumns = reader.Text(QStringLiteral("m_fldname"));
    const QString masterContent = reader.Text(QStringLiteral("m_content"));
    request.masterKeyColumn = reader.Text(QStringLiteral("m_pkname"));
    request.requestKey = reader.Integer(QStringLiteral("m_pkid"));
    request.recordNumber = reader.Text(QStringLiteral("m_billcodde"));
    request.ruleId = reader.Integer(QStringLiteral("m_billid"));
    const int sectionCount = reader.Integer(QStringLiteral("d_tbcnt"));
    const QString duplicateCondition = reader.Text(QStringLiteral("m_checkfld"));
    // Tested only after the keys above have been read, so even a request with nothing to save is
    // refused when one of them is missing or malformed.
    if (request.masterKeyColumn == NothingToSaveKey)
        return request;

    if (request.action != MasterAction::None) {
        if (request.masterTable.isEmpty() || request.masterKeyColumn.isEmpty())
            throw RequestError(QStringLiteral("保存主记录需要 m_tbname 和 m_pkname"));
        // In other modes the text of m_checkfld is not parsed, so its content cannot make the
        // request fail.
        if (request.mode == 0 && !duplicateCondition.trimmed().isEmpty())
            request.duplicateCondition = ParseCondition(duplicateCondition);
    }
    if (request.action == MasterAction::Insert) {
        request.masterColumns = ParseColumnList(masterColumns);
        request.masterValues = ParseValueList(masterContent);
        if (request.masterColumns.size() != qsizetype(request.masterValues.size()))
            throw RequestError(QStringLiteral("m_fldname 的列数与 m_content 的值数不同"));
    } else if (request.action == MasterAction::Update) {
        // An update takes its column names from the assignments in m_content, not from m_fldname.
        // An empty list is refused because it would give an update statement with nothing after
        // "set".
        request.masterSet = ParseSetList(masterContent);
        if (request.masterSet.empty())
            throw RequestError(QStringLiteral("m_content 没有要修改的列"));
    }

    ColumnListCache columnLists;
    for (int i = 0; i < sectionCount; ++i)
        request.sections.push_back(ReadSection(reader, i, request, columnLists));
    return request;
}

// ---------------------------------------------------------------- carrying it out

// Table and column names of the request as the schema spells them, each table read once.
class SchemaNames
{
  public:
    explicit SchemaNames(db::Connection &connection) : connection_(connection) {}

    // The table's own spelling; RequestError when there is no such table.
    QString Table(const QString &name) { return Columns(name).table; }

    // The column quoted for a statement; RequestError when the table lacks it.
    QString Column(const QString &table, const QString &column)
    {
        const TableColumns &columns = Columns(table);
        // Names match without regard to case, and the result is the schema's own spelling, already
        // quoted. Request text that is not a column of the table never gets into a statement by
        // this way.
        const auto found = columns.quoted.constFind(column.toLower());
        if (found == columns.quoted.cend())
            throw RequestError(QStringLiteral("表 %1 没有列 %2").arg(table, column));
        return found.value();
    }

    QString QuotedTable(const QString &name) { return db::QuoteIdentifier(Table(name)); }

  private:
    struct TableColumns {
        QString table;
        QHash<QString, QString> quoted; // lower-case name -> quoted schema name
    };

    // Loads a table at its first use and answers from the cache afterwards; a table that is not
    // found throws and is not remembered. The reference may go stale when another table is added,
    // so Table and Column copy what they need out of it before they return.
    const TableColumns &Columns(const QString &name)
    {
        const QString lookup = name.toLower();
        auto found = tables_.find(lookup);
        if (found != tables_.end())
            return found.value();
        const std::optional<QString> table = db::FindTable(connection_, name);
        if (!table)
            throw RequestError(QStringLiteral("表 %1 不存在").arg(name));
        TableColumns columns;
        columns.table = *table;
        db::Query query(connection_);
        query.SetSql(QStringLiteral("select name from pragma_table_info(?)"));
        query.BindText(1, *table);
        query.Open();
        for (db::MemTable &rows = query.Data(); !rows.Eof(); rows.Next()) {
            const QString column = rows.FieldByName(u"name").AsString();
            columns.quoted.insert(column.toLower(), db::QuoteIdentifier(column));
        }
        return tables_.insert(lookup, std::move(columns)).value();
    }

    db::Connection &connection_;
    QHash<QString, TableColumns> tables_;
};

// The duplicate found by the check of a base-data record.
struct DuplicateFound {
};

// An empty result means the kind has no message of its own; SaveBillJson then answers with the
// general failure text.
QString DuplicateMessage(int billKind)
{
    switch (billKind) {
    case 200:
        return QStringLiteral("产品编号重复！");
    case 201:
        return QStringLiteral("员工编号重复！");
    case 202:
        return QStringLiteral("房间编号重复！");
    case 203:
        return QStringLiteral("门牌号重复！");
    case 204:
        return QStringLiteral("客户户号重复！");
    default:
        return QString();
    }
}

// Carries out one request on an open connection, inside the transaction its caller has begun; it
// neither commits nor rolls back. It keeps references to the request and the connection, so both
// must outlive it. Use one object for one Run, since the key, the number and the statements are
// the state of that single save.
class SaveRun
{
  public:
    SaveRun(const SaveRequest &request, db::Connection &connection)
        : request_(request), connection_(connection), names_(connection), read_(connection),
          keyLookup_(connection), keyWrite_(connection), recordKey_(request.requestKey),
          recordNumber_(request.recordNumber)
    {
    }

    // The request's key until InsertMaster has written its row, the new row's key from then on.
    int RecordKey() const { return recordKey_; }
    const QString &RecordNumber() const { return recordNumber_; }

    void Run()
    {
        QString logText;
        if (request_.action == MasterAction::Update) {
            CheckDuplicate();
            UpdateMaster();
            if (request_.mode == 1)
                logText = request_.billKind == 100 ? QStringLiteral("【修改】系统设置、")
                                                   : QStringLiteral("【修改】主单据、");
        } else if (request_.action == MasterAction::Insert) {
            // The check has to come before the insert, as the new row could otherwise match the
            // condition itself.
            CheckDuplicate();
            InsertMaster();
        }
        // The sections follow the master step because their new rows take recordKey_, which an
        // insert has only just settled.
        for (const DetailSection &section : request_.sections)
            ApplySection(section);
        if (request_.mode == 1)
            WriteLog(logText);
    }

  private:
    // A write statement, prepared once per text for the whole save.
    db::Query &Statement(const QString &sql)
    {
        // A new text gets an empty pointer here, which is filled below. Entries are never removed,
        // so the returned query stays valid for the whole save, and ApplySection keeps a pointer
        // to one across rows. The same query comes back for the same text, so callers bind all its
        // parameters anew before each Exec.
        std::unique_ptr<db::Query> &query = statements_[sql];
        if (!query) {
            query = std::make_unique<db::Query>(connection_);
            query->SetSql(sql);
        }
        return *query;
    }

    QString MasterTable() { return names_.QuotedTable(request_.masterTable); }

    QString CodeColumn() const
    {
        // Mode 0 stands for base-data records, whose number is in a different column from that of
        // bills.
        return request_.mode == 0 ? QStringLiteral("tablecode") : QStringLiteral("billcode");
    }

    // "<column> <op> ?" terms joined as written; the values are bound from `position` on.
    QString ConditionSql(const QString &table, const SqlCondition &condition)
    {
        // Terms on a and b joined by "and" give "a = ? and b = ?", with both names quoted. joins[i
        // - 1] stands in front of term i. Operators and joins cannot be bound, so they enter the
        // text as ParseCondition left them.
        QString sql;
        for (size_t i = 0; i < condition.terms.size(); ++i) {
            if (i > 0)
                sql += QLatin1Char(' ') + condition.joins[qsizetype(i - 1)] + QLatin1Char(' ');
            sql += names_.Column(table, condition.terms[i].column) + QLatin1Char(' ') +
                   condition.terms[i].op + QStringLiteral(" ?");
        }
        return sql;
    }

    // Binds in the order in which ConditionSql wrote the placeholders and returns the next free
    // position. The two must walk the terms alike, or values land on the wrong column.
    static int BindCondition(db::Query &query, int position, const SqlCondition &condition)
    {
        for (const Comparison &term : condition.terms)
            BindLiteral(query, position++, term.value);
        return position;
    }

    // The statement must name its result iCnt and bind its values through the callback. read_ is
    // shared, so it is closed first and the result of an earlier count is gone.
    int Count(const QString &sql, const std::function<void(db::Query &)> &bind)
    {
        read_.Close();
        read_.SetSql(sql);
        bind(read_);
        read_.Open();
        return int(read_.AsInteger(u"iCnt"));
    }

    void CheckDuplicate()
    {
        if (!request_.duplicateCondition)
            return;
        const QString sql = QStringLiteral("select count(*) as iCnt from ") + MasterTable() +
                            QStringLiteral(" where ") +
                            ConditionSql(request_.masterTable, *request_.duplicateCondition);
        // A type of its own lets SaveBillJson tell a duplicate from a fault and answer it without
        // a log entry.
        if (Count(sql, [&](db::Query &q) { BindCondition(q, 1, *request_.duplicateCondition); }) > 0)
            throw DuplicateFound{};
    }

    void UpdateMaster()
    {
        QString sql = QStringLiteral("update ") + MasterTable() + QStringLiteral(" set ");
        for (size_t i = 0; i < request_.masterSet.size(); ++i)
            sql += (i > 0 ? QStringLiteral(",") : QString()) +
                   names_.Column(request_.masterTable, request_.masterSet[i].column) + QStringLiteral("=?");
        sql += QStringLiteral(" where ") + names_.Column(request_.masterTable, request_.masterKeyColumn) +
               QStringLiteral("=?");
        db::Query &update = Statement(sql);
        // Positions follow the text: the assignments come first and the key last, so with two
        // assignments the key is parameter 3.
        int position = 1;
        for (const ColumnAssignment &assignment : request_.masterSet)
            BindLiteral(update, position++, assignment.value);
        update.BindInt(position, request_.requestKey);
        // Saving details for a record that is gone would leave them without their master.
        if (update.Exec() == 0)
            throw db::Error(QStringLiteral("The record %1=%2 of %3 no longer exists")
                                .arg(request_.masterKeyColumn)
                                .arg(request_.requestKey)
                                .arg(request_.masterTable));
    }

    void InsertMaster()
    {
        const QString table = MasterTable();
        const QString codeColumn = names_.Column(request_.masterTable, CodeColumn());
        const QString keyColumn = names_.Column(request_.masterTable, request_.masterKeyColumn);
        // An empty number needs no lookup. A number already in the table is replaced, not refused,
        // so the one in the answer can differ from the one the request sent.
        bool needsNumber = recordNumber_.isEmpty();
        if (!needsNumber) {
            const QString sql = QStringLiteral("select count(*) as iCnt from ") + table +
                                QStringLiteral(" where ") + codeColumn + QStringLiteral("=?");
            needsNumber = Count(sql, [&](db::Query &q) { q.BindText(1, recordNumber_); }) > 0;
        }
        if (needsNumber)
            recordNumber_ = MakeBillCode(request_.ruleId, read_);

        // The table is passed in the schema's spelling, so requests that write its name in
        // different case ask for keys under one name.
        const int key = NewTableKeys(names_.Table(request_.masterTable), 1, keyLookup_, keyWrite_);
        QString columns;
        for (const QString &column : request_.masterColumns)
            columns += names_.Column(request_.masterTable, column) + QLatin1Char(',');
        // Two columns a and b give "(a,b,code,key)values(?,?,?,?)", where code and key stand for
        // the two columns added here. The bindings below keep that order.
        QString sql = QStringLiteral("insert into ") + table + QLatin1Char('(') + columns + codeColumn +
                      QLatin1Char(',') + keyColumn + QStringLiteral(")values(") +
                      QStringLiteral("?,").repeated(request_.masterColumns.size()) + QStringLiteral("?,?)");
        db::Query &insert = Statement(sql);
        int position = 1;
        for (const SqlLiteral &value : request_.masterValues)
            BindLiteral(insert, position++, value);
        insert.BindText(position++, recordNumber_);
        insert.BindInt(position, key);
        insert.Exec();
        // From here on the detail rows, the log row and the answer refer to the new record.
        recordKey_ = key;
    }

    void ApplySection(const DetailSection &section)
    {
        const QString table = names_.QuotedTable(section.table);
        for (const SqlCondition &condition : section.deletes) {
            // Conditions of the same shape give the same text and so share one prepared statement,
            // with only the values bound afresh.
            db::Query &remove = Statement(QStringLiteral("delete from ") + table + QStringLiteral(" where ") +
                                          ConditionSql(section.table, condition));
            BindCondition(remove, 1, condition);
            remove.Exec();
        }

        // The master key goes into every new detail row, unless the kind of record says otherwise or
        // the request has no master key column.
        const bool withMasterKey = request_.billKind != 205 && !request_.masterKeyColumn.isEmpty();
        // The detail table must have a column with the same name as the master's key column; if it
        // lacks one, Column throws and the whole save is given up, including the deletes above.
        const QString masterKeyColumn =
            withMasterKey ? names_.Column(section.table, request_.masterKeyColumn) + QLatin1Char(',')
                          : QString();
        if (!section.inserts.empty()) {
            // One call asks for as many keys as there are rows, and the result is used as the
            // first of a run: for three rows and a result of 41, the rows get 41, 42 and 43.
            int key =
                NewTableKeys(names_.Table(section.table), int(section.inserts.size()), keyLookup_, keyWrite_);
            const InsertEntry *previous = nullptr;
            db::Query *insert = nullptr;
            for (const InsertEntry &entry : section.inserts) {
                // The text is built again only when the column list or key column differs from the
                // previous row's. A list that returns later in the section gets its earlier query
                // back from Statement.
                if (!previous || entry.columnList != previous->columnList ||
                    entry.keyColumn != previous->keyColumn) {
                    QString columns;
                    for (const QString &column : entry.columns)
                        columns += names_.Column(section.table, column) + QLatin1Char(',');
                    // The order is the entry's columns, the master key if wanted, then the row's
                    // own key. Two columns give four placeholders with the master key and three
                    // without; the bindings below must match.
                    insert = &Statement(QStringLiteral("insert into ") + table + QLatin1Char('(') + columns +
                                        masterKeyColumn + names_.Column(section.table, entry.keyColumn) +
                                        QStringLiteral(")values(") +
                                        QStringLiteral("?,").repeated(entry.columns.size()) +
                                        (withMasterKey ? QStringLiteral("?,?)") : QStringLiteral("?)")));
                }
                previous = &entry;
                int position = 1;
                for (const SqlLiteral &value : entry.values)
                    BindLiteral(*insert, position++, value);
                if (withMasterKey)
                    insert->BindInt(position++, recordKey_);
                insert->BindInt(position, key++);
                insert->Exec();
            }
        }

        for (const EditEntry &entry : section.edits) {
            if (entry.assignments.empty())
                continue; // nothing of the row is written
            QString sql = QStringLiteral("update ") + table + QStringLiteral(" set ");
            for (size_t i = 0; i < entry.assignments.size(); ++i)
                sql += (i > 0 ? QStringLiteral(",") : QString()) +
                       names_.Column(section.table, entry.assignments[i].column) + QStringLiteral("=?");
            sql += QStringLiteral(" where ") + ConditionSql(section.table, entry.condition);
            db::Query &update = Statement(sql);
            int position = 1;
            for (const ColumnAssignment &assignment : entry.assignments)
                BindLiteral(update, position++, assignment.value);
            // The condition's placeholders come after those of the assignments, so with two
            // assignments its first value is parameter 3.
            BindCondition(update, position, entry.condition);
            update.Exec();
        }
    }

    // Builds the log text from pieces that each end in "、". A master update with edited details
    // gives "【修改】主单据、【修改】明细、", which loses its last sign below. For a master insert the text is
    // replaced by a single piece, whatever the details did.
    void WriteLog(QString text)
    {
        if (request_.action == MasterAction::Insert) {
            text = QStringLiteral("【新增】单据、");
        } else {
            if (request_.deleteTotal > 0)
                text += QStringLiteral("【删除】明细、");
            if (request_.insertTotal > 0)
                text += QStringLiteral("【新增】明细、");
            if (request_.editTotal > 0)
                text += request_.billKind == 100 ? QStringLiteral("【修改】系统设置、编号设置、")
                                                 : QStringLiteral("【修改】明细、");
        }
        // Without a master action and without detail entries there is nothing to report, and no
        // log row is written.
        if (text.isEmpty())
            return;
        text.chop(1); // the last "、"
        // The log key and row belong to the same transaction as the data, so a failure here undoes
        // the save, and a save that fails leaves no log row.
        const int logKey = NewTableKeys(QStringLiteral("xt_log"), 1, keyLookup_, keyWrite_);
        db::Query &insert = Statement(
            QStringLiteral("insert into xt_log(op_name,opdate,opcontent,billcode,billid,logflag,logid)"
                           "values(?,?,?,?,?,?,?)"));
        insert.BindText(1, OperatorName);
        insert.BindText(2, os::CurrentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        insert.BindText(3, text);
        insert.BindText(4, recordNumber_);
        insert.BindInt(5, recordKey_);
        insert.BindInt(6, request_.billKind);
        insert.BindInt(7, logKey);
        insert.Exec();
    }

    const SaveRequest &request_;
    db::Connection &connection_;
    SchemaNames names_;
    db::Query read_;
    // Both key queries are lent to each NewTableKeys call and are separate from read_ and the
    // cached write statements, so drawing a key does not disturb those.
    db::Query keyLookup_;
    db::Query keyWrite_;
    std::unordered_map<QString, std::unique_ptr<db::Query>> statements_;
    int recordKey_;
    QString recordNumber_;
};

// The key comes as a ready JSON value because it is a number in most answers but the string "0"
// when there was nothing to save.
json::Value Answer(const QString &message, json::Value masterKey, const QString &recordNumber)
{
    json::Value answer = json::Value::EmptyObject();
    answer.Add(QStringLiteral("msg"), json::Value::String(message));
    answer.Add(QStringLiteral("m_pkid"), std::move(masterKey));
    answer.Add(QStringLiteral("m_billcode"), json::Value::String(recordNumber));
    return answer;
}

// Serves requests that are themselves at fault: the operator sees the same reason that goes to the
// error log, while other failures show only the general text.
json::Value Refused(const QString &reason, const QString &recordNumber)
{
    WriteErrorLog(reason, logcode::BillSave);
    return Answer(SaveFailedText + QStringLiteral("详细信息：") + reason, json::Value::Number(0),
                  recordNumber);
}

} // namespace

json::Value SaveBillJson(const json::Value &request, const WriteCheck &check)
{
    SaveRequest saveRequest;
    try {
        // A failure here happens before any connection is opened. The record number in that answer
        // is empty, since saveRequest has not been assigned yet.
        saveRequest = ReadRequest(RequestReader(request));
    } catch (const RequestError &error) {
        return Refused(error.Reason(), QString());
    }
    if (saveRequest.masterKeyColumn == NothingToSaveKey)
        return Answer(QString(), json::Value::String(QStringLiteral("0")), QString());

    // The connection is declared before run, so run and its queries are destroyed first. Both
    // stand outside the try block, which lets the handlers still read the record number after the
    // transaction has ended.
    db::Connection connection;
    std::optional<SaveRun> run;
    try {
        connection.Connect(DbPoolName);
        db::Transaction transaction(connection);
        if (check) {
            // Returning here leaves the transaction uncommitted, and SaveRun has not been created
            // yet, so nothing of the request has been written.
            if (const QString refusal = check(connection); !refusal.isEmpty())
                return Answer(refusal, json::Value::Number(0), saveRequest.recordNumber);
        }
        run.emplace(saveRequest, connection);
        run->Run();
        // Success is answered only after the commit; if the commit throws, the handlers below
        // report a failure instead.
        transaction.Commit();
        return Answer(QString(), json::Value::Number(run->RecordKey()), run->RecordNumber());
    } catch (const DuplicateFound &) {
        // Only SaveRun throws DuplicateFound, so run holds a value here and needs no test, unlike
        // in the handlers below.
        const QString message = DuplicateMessage(saveRequest.billKind);
        return Answer(message.isEmpty() ? SaveFailedText : message, json::Value::Number(0),
                      run->RecordNumber());
    } catch (const RequestError &error) {
        // run is still empty if the failure came before it was created; the number from the
        // request is used then. Otherwise the answer carries the number reached so far, which may
        // be a newly made one.
        return Refused(error.Reason(), run ? run->RecordNumber() : saveRequest.recordNumber);
    } catch (const std::exception &error) {
        WriteErrorLog(FailureText(error), logcode::BillSave);
        return Answer(SaveFailedText, json::Value::Number(0),
                      run ? run->RecordNumber() : saveRequest.recordNumber);
    }
}

json::Value SaveBillJson(const QByteArray &requestText)
{
    QString error;
    // A text that does not parse is refused with the parser's message. A parsed one goes on
    // without a caller's check, so the save begins directly with the request's own steps.
    const std::optional<json::Value> request = json::Parse(requestText, &error);
    if (!request)
        return Refused(QStringLiteral("请求不是有效的 JSON：") + error, QString());
    return SaveBillJson(*request);
}

} // namespace billsave
