// Times the lookup frame's search as the operator types, over 100 000 items, beside a plain
// QSortFilterProxyModel that filters the same rows in memory. For each keystroke it prints the time until
// the rows for the new text show and the longest stretch in which the UI thread could not handle input
// (measured by a timer that ticks whenever the event loop is free). Both sides are shown and loaded before
// the typing starts (the frame's first load, the table view's first show); the typed sequence runs five
// times and each keystroke's median and range are printed.
#include "../BenchMedian.h"
#include "base/ConnectionPool.h"
#include "base/DatabaseFiles.h"
#include "base/Globals.h"
#include "base/Pinyin.h"
#include "base/RunIdentity.h"
#include "dictionaries/OneQuery.h"
#include "dictionaries/PopupEdit.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionManager.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/GridView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace
{

constexpr int itemCount = 100'000;
constexpr int Passes = 5;
const QStringList typedTexts{QStringLiteral("棉"),     QStringLiteral("棉布"),    QStringLiteral("棉布1"),
                             QStringLiteral("棉布12"), QStringLiteral("棉布123"), QStringLiteral("m"),
                             QStringLiteral("mb"),     QStringLiteral("mb4"),     QStringLiteral("mb45")};

// Item names: two or three characters of a small stock and a number, as a shop's units, colours and
// materials run when they are numbered variants.
std::vector<std::pair<QString, QString>> MakeItems()
{
    const QString stock = QStringLiteral("棉布麻丝绒皮革塑料钢铁木纸玻璃铜铝红黄蓝绿白黑灰");
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> pick(0, int(stock.size()) - 1);
    std::vector<std::pair<QString, QString>> items;
    items.reserve(itemCount);
    for (int n = 1; n <= itemCount; ++n) {
        QString name;
        for (int c = 0; c < 2 + n % 2; ++c)
            name += stock.at(pick(random));
        name += QString::number(n);
        items.emplace_back(name, GetPinyinInitials(name));
    }
    return items;
}

void WriteItems(const std::vector<std::pair<QString, QString>> &items)
{
    db::Connection connection(DbPoolName);
    connection.ExecSql(
        QStringLiteral("create table aa_texture (textureid integer primary key, name varchar(50) "
                       "collate nocase, namecode varchar(50) collate nocase, defaultflag boolean "
                       "default 0, useflag boolean default 0)"));
    db::Transaction transaction(connection);
    db::Query insert(connection);
    insert.SetSql(QStringLiteral("insert into aa_texture(textureid,name,namecode,defaultflag,useflag) "
                                 "values(?,?,?,0,0)"));
    for (size_t i = 0; i < items.size(); ++i) {
        insert.BindInt(1, qint64(i + 1));
        insert.BindText(2, items[i].first);
        insert.BindText(3, items[i].second);
        insert.Exec();
    }
    transaction.Commit();
}

// The longest time between two ticks of a zero-interval timer: how long input would have waited.
class StallMeter
{
  public:
    StallMeter()
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
    }
    void Start()
    {
        clock_.start();
        last_ = 0;
        longest_ = 0;
        timer_.start();
    }
    double StopMs()
    {
        timer_.stop();
        longest_ = std::max(longest_, clock_.nsecsElapsed() - last_);
        return double(longest_) / 1e6;
    }

  private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// "median [least - most]".
QString Describe(const std::vector<double> &values)
{
    return QStringLiteral("%1 [%2-%3]")
        .arg(Median(values), 0, 'f', 1)
        .arg(*std::min_element(values.begin(), values.end()), 0, 'f', 1)
        .arg(*std::max_element(values.begin(), values.end()), 0, 'f', 1);
}

void WaitUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    AppPath = folder.path();
    SetConnectionDefNames(MakeRunId());
    db::Connection().OpenFile(DatabaseFilePath(DatabaseFile::Data),
                              db::Connection::OpenMode::ReadWriteCreate);
    db::ConnectionManager pool;
    InitConnectionPool(pool);
    LoggedIn = true;
    RightsLabel = QStringLiteral("管理员权限");

    std::printf("making %d items...\n", itemCount);
    const auto items = MakeItems();
    WriteItems(items);

    // The lookup frame in its host, dropped down from a popup box.
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *box = new TPopupEdit(&host);
    layout->addWidget(box);
    auto *panel = new QWidget(&host);
    panel->resize(400, 300);
    auto *frame = new TFrm_AA_OneQuery(panel);
    frame->BindBox(box, QStringLiteral("aa_texture"), QStringLiteral("textureid"));
    host.show();
    box->DropDown();
    WaitUntil([&] { return !frame->Loading(); });

    // The same rows in a plain model, filtered in memory by a proxy, shown in a table view.
    QStandardItemModel model(int(items.size()), 2);
    for (int row = 0; row < int(items.size()); ++row) {
        model.setItem(row, 0, new QStandardItem(items[size_t(row)].first));
        model.setItem(row, 1, new QStandardItem(items[size_t(row)].second));
    }
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setFilterKeyColumn(-1);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    QTableView plainView;
    plainView.setModel(&proxy);
    plainView.resize(400, 300);
    plainView.show();

    // The view's first show (its headers sized over every row) is paid once when it opens, as the frame's
    // first load is: neither is a keystroke's.
    QElapsedTimer firstShow;
    firstShow.start();
    WaitUntil([&] { return plainView.isVisible(); });
    plainView.viewport()->repaint();
    // The view lays out its items and headers in posted events after the show.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("table view's first show and layout (before timing, with 500 ms of idle events): %.1f ms\n",
                double(firstShow.nsecsElapsed()) / 1e6);

    struct Keystroke {
        std::vector<double> lookupMs, lookupStall, proxyMs, proxyStall;
        int lookupRows = 0, proxyRows = 0;
    };
    std::vector<Keystroke> keystrokes(size_t(typedTexts.size()));
    StallMeter stall;
    for (int pass = 0; pass < Passes; ++pass) {
        for (qsizetype k = 0; k < typedTexts.size(); ++k) {
            const QString &text = typedTexts[k];
            Keystroke &keystroke = keystrokes[size_t(k)];
            QElapsedTimer clock;
            stall.Start();
            clock.start();
            frame->Edit1->setText(text);
            WaitUntil([&] { return !frame->Loading(); });
            keystroke.lookupMs.push_back(double(clock.nsecsElapsed()) / 1e6);
            keystroke.lookupStall.push_back(stall.StopMs());
            keystroke.lookupRows = frame->Paging.RecordCount;

            stall.Start();
            clock.restart();
            proxy.setFilterFixedString(text);
            plainView.viewport()->repaint();
            QCoreApplication::processEvents();
            keystroke.proxyMs.push_back(double(clock.nsecsElapsed()) / 1e6);
            keystroke.proxyStall.push_back(stall.StopMs());
            keystroke.proxyRows = proxy.rowCount();
        }
    }

    std::printf("\nms: median [least - most] over %d passes of the typed sequence\n", Passes);
    std::printf("lookup frame: its own paged query over the dictionary table (count + first page), on its "
                "worker\n");
    std::printf("proxy: QSortFilterProxyModel over the rows held in a QStandardItemModel, view repainted\n");
    std::printf("%-8s | %-44s | %-44s\n", "typed", "lookup frame: rows, ms to rows shown, UI held",
                "proxy: rows, ms to rows shown, UI held");
    std::vector<double> lookupMedians, proxyMedians, lookupStalls, proxyStalls;
    for (qsizetype k = 0; k < typedTexts.size(); ++k) {
        const Keystroke &keystroke = keystrokes[size_t(k)];
        std::printf("%-8s | %6d %-20s %-16s | %6d %-20s %-16s\n", typedTexts[k].toLocal8Bit().constData(),
                    keystroke.lookupRows, qPrintable(Describe(keystroke.lookupMs)),
                    qPrintable(Describe(keystroke.lookupStall)), keystroke.proxyRows,
                    qPrintable(Describe(keystroke.proxyMs)), qPrintable(Describe(keystroke.proxyStall)));
        lookupMedians.push_back(Median(keystroke.lookupMs));
        proxyMedians.push_back(Median(keystroke.proxyMs));
        lookupStalls.push_back(Median(keystroke.lookupStall));
        proxyStalls.push_back(Median(keystroke.proxyStall));
    }
    const auto most = [](const std::vector<double> &values) {
        return *std::max_element(values.begin(), values.end());
    };
    std::printf(
        "\nworst keystroke (of the medians): lookup frame %.1f ms to rows, UI held %.1f ms; proxy %.1f ms "
        "to rows, UI held %.1f ms\n",
        most(lookupMedians), most(lookupStalls), most(proxyMedians), most(proxyStalls));
    std::printf(
        "(the frame counts all matches and shows the first page of %d; the proxy filters the rows held "
        "in memory, which the frame never loads)\n",
        PageSize);
    return 0;
}
