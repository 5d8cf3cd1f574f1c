#include "printing/LabelRowSource.h"

#include "base/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/report/Expression.h"

#include <QThread>

#include <array>

namespace printing
{

// A block of rows and the statement that read it, which steps on to the next block.
struct LabelRowSource::Window {
    explicit Window(db::Connection &connection) : query(connection) {}
    db::Query query;
    db::MemTable block;
    int start = 0;
    bool more = false; // the statement goes on after the block
    quint64 lastUse = 0;

    int End() const { return start + block.RecordCount(); }
    bool Holds(int row) const { return block.Active() && row >= start && row < End(); }
};

// Two windows: a print reads forward through one while a label that shows the last row of the run (a
// total, a page's last label) reads in the other, so neither starts its statement over.
struct LabelRowSource::Reader {
    Reader()
        : connection(DbPoolName), windows{Window(connection), Window(connection)},
          thread(QThread::currentThread())
    {
    }
    db::Connection connection;
    std::array<Window, 2> windows;
    QThread *thread;
    quint64 uses = 0;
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
    const db::MemTable *block = nullptr;
    int start = 0;
    try {
        const auto &window = WindowWith(row);
        block = &window.block;
        start = window.start;
    } catch (const std::exception &failure) {
        FailReading(failure);
    }
    if (row - start >= block->RecordCount() || field >= block->FieldCount())
        return {}; // the rows changed under a new read
    return block->Value(row - start, field);
}

const LabelRowSource::Window &LabelRowSource::WindowWith(int row) const
{
    if (reader_ && reader_->thread != QThread::currentThread())
        DropReader();
    if (!reader_)
        reader_ = std::make_unique<Reader>();
    Reader &reader = *reader_;
    const quint64 use = ++reader.uses;
    for (Window &window : reader.windows) {
        if (window.Holds(row)) {
            window.lastUse = use;
            return window;
        }
    }
    for (Window &window : reader.windows) {
        if (window.block.Active() && window.more && row >= window.End() && row < window.End() + BlockRows) {
            // The next block, as a print reads: the statement steps on.
            window.start = window.End();
            window.more = window.query.FetchBlock(window.block, BlockRows);
            window.lastUse = use;
            return window;
        }
    }
    // Anywhere else (a preview paging back or jumping ahead): a new read from that row, in the window
    // used least lately.
    Window &window =
        reader.windows[0].lastUse <= reader.windows[1].lastUse ? reader.windows[0] : reader.windows[1];
    window.query.CloseBlocks();
    window.query.SetSql(statement_ + QStringLiteral(" limit -1 offset ?"));
    window.query.BindInt(1, row);
    window.start = row;
    window.lastUse = use;
    window.more = window.query.OpenBlock(window.block, BlockRows);
    return window;
}

void LabelRowSource::SetIndexFieldNames(const QString &fields)
{
    if (!loaded_ && fields.isEmpty())
        return; // the rows already come in their own order
    if (!loaded_) {
        DropReader();
        db::MemTable rows; // the print table keeps its columns when the read fails
        try {
            db::Connection connection(DbPoolName);
            db::Query query(connection);
            query.SetSql(statement_);
            query.OpenInto(rows);
        } catch (const std::exception &failure) {
            FailReading(failure);
        }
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
    readFailure_.clear();
}

void LabelRowSource::DropReader() const
{
    reader_.reset();
}

void LabelRowSource::FailReading(const std::exception &failure) const
{
    DropReader();
    readFailure_ = QStringLiteral("读取标签数据失败：") + QString::fromUtf8(failure.what());
    throw report::ExpressionError(readFailure_);
}

} // namespace printing
