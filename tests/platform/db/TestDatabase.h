#pragma once
// A database file in a temporary folder, created with the given statements.
#include "platform/db/Connection.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dbtest
{

class TestDatabase
{
  public:
    explicit TestDatabase(const QString &schema = {})
    {
        EXPECT_TRUE(dir_.isValid());
        db::Connection connection;
        connection.OpenFile(Path(), db::Connection::OpenMode::ReadWriteCreate);
        if (!schema.isEmpty())
            connection.ExecSql(schema);
    }
    QString Path() const { return dir_.filePath(QStringLiteral("data.mdb")); }
    QString Folder() const { return dir_.path(); }

  private:
    QTemporaryDir dir_;
};

} // namespace dbtest
