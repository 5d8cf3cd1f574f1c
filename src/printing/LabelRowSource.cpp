#include "printing/LabelRowSource.h"

#include "base/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/report/Expression.h"

#include <QThread>

namespace printing
{

struct LabelRowSource::Reader {
    Reader() : connection(DbPoolName), query(connection), thread(QThread::currentThread()) {}
    db::Connection connection;
    db::Query query;
    QThread *thread;
};

LabelRowSource::LabelRowSource(QString statement, int rowCount, db::MemTable &printTable)
    : statement_(std::move(statement)), rowCount_(rowCount), printTable_(printTable),
      printTableSource_(printTable)
{
}

LabelRowSource::~LabelRowSource() = default;

QStringList LabelRowSource::FieldNames() const
{
    return printTableSource_.FieldNames();
}

int LabelRowSource::RowCount() const
{
    return loaded_ ? printTableSource_.RowCount() : rowCount_;
}

QVariant LabelRowSource::Value(int row, int field) const
{
    if (loaded_)
        return printTableSource_.Value(row, field);
    if (row < 0 || row >= rowCount_ || field < 0)
        return {};
    if (!block_.Active() || row < blockStart_ || row >= blockStart_ + block_.RecordCount()) {
        try {
            ReadBlockWith(row);
        } catch (const std::exception &failure) {
            DropReader();
            throw report::ExpressionError(QStringLiteral("读取标签数据失败：") +
                                          QString::fromUtf8(failure.what()));
        }
    }
    const int inBlock = row - blockStart_;
    if (inBlock >= block_.RecordCount() || field >= block_.FieldCount())
        return {}; // the rows changed under a new read
    return block_.Value(inBlock, field);
}

void LabelRowSource::ReadBlockWith(int row) const
{
    if (reader_ && reader_->thread != QThread::currentThread())
        DropReader();
    if (!reader_)
        reader_ = std::make_unique<Reader>();
    const int blockEnd = blockStart_ + block_.RecordCount();
    if (block_.Active() && more_ && row >= blockEnd && row < blockEnd + BlockRows) {
        // The next block, as a print reads: the statement steps on.
        blockStart_ = blockEnd;
        more_ = reader_->query.FetchBlock(block_, BlockRows);
        return;
    }
    // Anywhere else (a preview paging back or jumping ahead): a new read from that row.
    db::Query &query = reader_->query;
    query.CloseBlocks();
    query.SetSql(statement_ + QStringLiteral(" limit -1 offset ?"));
    query.BindInt(1, row);
    blockStart_ = row;
    more_ = query.OpenBlock(block_, BlockRows);
}

void LabelRowSource::SetIndexFieldNames(const QString &fields)
{
    if (!loaded_ && fields.isEmpty())
        return; // the rows already come in their own order
    if (!loaded_) {
        DropReader();
        db::MemTable rows; // the print table keeps its columns when the read fails
        db::Connection connection(DbPoolName);
        db::Query query(connection);
        query.SetSql(statement_);
        query.OpenInto(rows);
        printTable_.Swap(rows);
        loaded_ = true;
    }
    printTableSource_.SetIndexFieldNames(fields);
}

QString LabelRowSource::IndexFieldNames() const
{
    return loaded_ ? printTableSource_.IndexFieldNames() : QString();
}

void LabelRowSource::ReleaseReading()
{
    DropReader();
}

void LabelRowSource::DropReader() const
{
    reader_.reset();
    block_.Close();
    blockStart_ = 0;
    more_ = false;
}

} // namespace printing
