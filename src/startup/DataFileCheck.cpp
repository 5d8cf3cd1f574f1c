/*
 * Decides whether a data file is usable and words the refusal. The probe connection is local to
 * the try block, so it is gone before the caller acts on the answer.
 */
#include "startup/DataFileCheck.h"

#include "base/DataFileSchema.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

std::optional<QString> DataFileRefusal(const QString &path)
{
    QStringList missing;
    try {
        db::Connection connection;
        connection.OpenFile(path, db::Connection::OpenMode::ReadOnly);
        missing = MissingBaseTables(connection);
    } catch (const db::Error &error) {
        // The message names the file again, which the operator sees beside it: SQLite's own words suffice.
        const QString named = QStringLiteral("Cannot open database file \"%1\": ").arg(path);
        // Only an exact prefix is cut; a message worded differently is returned whole.
        return error.Message().startsWith(named) ? error.Message().mid(named.size()) : error.Message();
    }
    if (missing.isEmpty())
        return std::nullopt;
    return QStringLiteral("不是本软件的数据文件（缺少数据表 %1）").arg(missing.join(QStringLiteral("、")));
}

QString DataFileRefusalMessage(const QString &path, const QString &reason)
{
    // One arg call with three values fills the places in a single pass, so a "%2" inside the path
    // is not taken for a placeholder.
    return QStringLiteral(
               "数据文件无法打开！\r\n文件：%1\r\n原因：%2\r\n"
               "可用备份恢复：从备份压缩包（默认在程序文件夹的“自动备份数据”中）取出 *_data.bak 文件，"
               "改名为 %3 替换程序文件夹中的同名文件，再启动软件。")
        .arg(QDir::toNativeSeparators(path), reason, QFileInfo(path).fileName());
}
