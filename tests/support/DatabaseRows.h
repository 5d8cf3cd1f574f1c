#pragma once

#include <QString>
#include <QStringList>

// Reading the main database (DbPoolName) back in tests, on a connection of the test's own.
namespace testsupport
{

// The first column of the first row of the statement, as text ("" when there is no row).
QString ScalarText(const QString &sql);

// Every row of the statement as "a|b|c".
QStringList RowTexts(const QString &sql);

// The rows of the table that meet the condition (every row when it is empty).
qint64 CountRows(const QString &table, const QString &condition = QString());

// Runs the statements on the main database (the test's own set-up rows).
void ExecSql(const QString &sql);

} // namespace testsupport
