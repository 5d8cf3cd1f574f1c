#pragma once
// What the backup log list asks of the database and the disk: the condition of its date tree on bakdate,
// and the removal of a deleted row's archive. Widget-free; the dialog (BackupLogDialog.h) is thin over it.

#include <QHash>
#include <QString>

#include <functional>

// The question before a delete: the archives go with their rows.
inline const QString BackupLogDeleteQuestion = QStringLiteral("是否确定删除？备份文件将同时被删除，请慎重！");

// The where text of a load for the selected node of the date tree: "1=1", and the node's range on
// bakdate unless the node is the root "全部" or none is selected (empty text).
QString BackupLogCondition(const QString &nodeText);

// The step that follows each committed row delete: the archive that the row named (archiveByKey: key as
// text -> bakfile) is removed when it is a file; a missing or empty name, a folder, or a file that cannot
// be removed leaves the row deleted without a message. A link is removed itself, never what it points to.
std::function<void(const QString &key)> RemoveArchiveOfRow(QHash<QString, QString> archiveByKey);
