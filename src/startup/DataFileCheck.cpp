#include "startup/DataFileCheck.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Schema.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace
{

// Tables that the login, the rights and the numbering need, in every version of the data file.
const char *const OwnTables[] = {"aa_goods", "aa_staff", "xt_accountset", "xt_authoritydetail",
                                 "xt_tablekey"};

} // namespace

std::optional<QString> DataFileRefusal(const QString &path)
{
    QStringList tables;
    try {
        db::Connection connection;
        connection.OpenFile(path, db::Connection::OpenMode::ReadOnly);
        tables = db::TableNames(connection);
    } catch (const db::Error &error) {
        // The message names the file again, which the operator sees beside it: SQLite's own words suffice.
        const QString named = QStringLiteral("Cannot open database file \"%1\": ").arg(path);
        return error.Message().startsWith(named) ? error.Message().mid(named.size()) : error.Message();
    }
    QStringList missing;
    for (const char *table : OwnTables)
        if (!tables.contains(QLatin1String(table), Qt::CaseInsensitive))
            missing << QLatin1String(table);
    if (missing.isEmpty())
        return std::nullopt;
    return QStringLiteral("不是本软件的数据文件（缺少数据表 %1）").arg(missing.join(QStringLiteral("、")));
}

QString DataFileRefusalMessage(const QString &path, const QString &reason)
{
    return QStringLiteral(
               "数据文件无法打开！\r\n文件：%1\r\n原因：%2\r\n"
               "可用备份恢复：从备份压缩包（默认在程序文件夹的“自动备份数据”中）取出 *_data.bak 文件，"
               "改名为 %3 替换程序文件夹中的同名文件，再启动软件。")
        .arg(QDir::toNativeSeparators(path), reason, QFileInfo(path).fileName());
}
