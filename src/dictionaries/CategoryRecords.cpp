/*
 * Adds, changes and deletes rows of the category tables, which store a tree through parentid and
 * levelcode. An insert reads the codes around the new node, looks for a free level code and hands
 * the row to AddRecord; an update leaves the place in the tree alone. A deletion first looks for
 * what still uses the category. Errors thrown by the checking queries are logged and returned as a
 * failed Outcome with a message for the user.
 */
#include "dictionaries/CategoryRecords.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "base/Pinyin.h"
#include "base/SqlText.h"
#include "dictionaries/LevelCodes.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "records/FailureText.h"
#include "records/RecordWrites.h"

namespace
{

const QString saveFailed = QStringLiteral("保存失败！");

// The statement has to name its count iCnt, as the one built in Used does.
qint64 Count(db::Query &query, const QString &sql)
{
    query.SetSql(sql);
    query.Open();
    return query.AsInteger(u"iCnt");
}

bool Used(db::Query &query, const QString &table, const QString &condition)
{
    return Count(query, QStringLiteral("select count(1) as iCnt from ") + table + QStringLiteral(" where ") +
                            condition) > 0;
}

// The greatest level code among the children of parentKey and the parent's own code.
struct Siblings {
    QString parentCode;
    QString greatest;
};

// A child's level code is its parent's code plus two characters. Children are found by that
// pattern: for parent 01 it is '01__', where each _ stands for one character, so 0103 matches but
// 01 and 010301 do not. The parent's code is escaped first, so that only the two added _ act as
// wildcards.
Siblings ReadSiblings(db::Query &query, const QString &table, const QString &keyField, int parentKey)
{
    Siblings siblings;
    // For the root no parent row is read, and parentCode stays empty.
    if (parentKey == -1) {
        query.SetSql(QStringLiteral("select max(levelcode) as mLV from ") + table +
                     QStringLiteral(" where parentid=-1"));
    } else {
        query.SetSql(QStringLiteral("select levelcode from ") + table + QStringLiteral(" where ") + keyField +
                     u'=' + QString::number(parentKey));
        query.Open();
        siblings.parentCode = query.AsString(u"levelcode");
        query.SetSql(QStringLiteral("select max(levelcode) as mLV from ") + table +
                     QStringLiteral(" where levelcode like '") + QuoteSqlLike(siblings.parentCode) +
                     QStringLiteral("__'") + QString::fromLatin1(SqlLikeEscape));
    }
    query.Open();
    siblings.greatest = query.AsString(u"mLV");
    return siblings;
}

} // namespace

// Tells which records refer to a category table and through which column. For another table the
// texts are empty, which the deletions take as nothing to check.
CategoryUsers CategoryUsersOf(const QString &table)
{
    if (table == QLatin1String("aa_goodstype"))
        return {QStringLiteral("aa_goods"), QStringLiteral("goodstypeid"), QStringLiteral("产品资料")};
    if (table == QLatin1String("aa_companytype"))
        return {QStringLiteral("aa_company"), QStringLiteral("companytypeid"), QStringLiteral("客户资料")};
    return {};
}

Outcome InsertCategory(const QString &table, const QString &keyField, int parentKey, const QString &name,
                       const QString &code)
{
    QString levelCode;
    try {
        db::Connection connection(DbPoolName);
        db::Query query(connection);
        const Siblings siblings = ReadSiblings(query, table, keyField, parentKey);
        std::optional<QString> next = NextLevelCode(siblings.parentCode, siblings.greatest);
        // Past codes that are taken already: by a row that does not follow its parent's code, or, for a
        // blank code, as the typed code of another category.
        const auto taken = [&](const QString &candidate) {
            QString condition = QStringLiteral("levelcode=") + SqlTextLiteral(candidate);
            // A blank code is later stored as the level code, so a candidate such as 0104 must be
            // free in both columns.
            if (code.isEmpty())
                condition += QStringLiteral(" or tablecode=") + SqlTextLiteral(candidate);
            return Used(query, table, condition);
        };
        // Each pass goes on from the code just found taken, until one is free or NextLevelCode has
        // no further one.
        while (next && taken(*next))
            next = NextLevelCode(siblings.parentCode, *next);
        if (!next)
            return Outcome::Failure(QStringLiteral("节点溢出！"));
        levelCode = *next;
        if (!code.isEmpty() && Used(query, table, QStringLiteral("tablecode=") + SqlTextLiteral(code)))
            return Outcome::Failure(QStringLiteral("编号重复，请重新输入！"));
        // Skipped for the root, whose key -1 belongs to no row. Another parent may have been
        // deleted since the user chose it.
        if (parentKey > 0 && !Used(query, table, keyField + u'=' + QString::number(parentKey)))
            return Outcome::Failure(QStringLiteral("您所选择的隶属于(父项)已被其他用户删除，请重新选择！"));
    } catch (const std::exception &failure) {
        WriteErrorLog(FailureText(failure), logcode::Insert);
        return Outcome::Failure(saveFailed);
    }

    // With a blank code and level code 0104, both columns receive 0104.
    const QString storedCode = code.isEmpty() ? levelCode : code;
    // The order must match the column list given to AddRecord below.
    const QString values = SqlTextLiteral(name) + u',' + SqlTextLiteral(GetPinyinInitials(name)) + u',' +
                           QString::number(parentKey) + u',' + SqlTextLiteral(storedCode) + u',' +
                           SqlTextLiteral(levelCode);
    // Checked again inside the insert's transaction: nothing may have taken the code meanwhile.
    const QString duplicate = QStringLiteral("tablecode=") + SqlTextLiteral(storedCode) +
                              QStringLiteral(" or levelcode=") + SqlTextLiteral(levelCode);
    return AddRecord(nullptr, table, QStringLiteral("name,namecode,parentid,tablecode,levelcode"), values,
                     duplicate, QString(), keyField, QString(), QString());
}

// Writes tablecode in every case, so the set list is never empty and the comma after namecode
// always has a successor. The initials are recomputed together with the name, so the two stay in
// step. With an unchanged code the duplicate test asks for a negative key, so a code that is
// already stored twice does not block a rename.
Outcome UpdateCategory(const QString &table, const QString &keyField, int key, const QString &name,
                       const QString &code, bool nameChanged, bool codeChanged)
{
    QString setList;
    if (nameChanged)
        setList = QStringLiteral("name=") + SqlTextLiteral(name) + QStringLiteral(",namecode=") +
                  SqlTextLiteral(GetPinyinInitials(name)) + u',';
    setList += QStringLiteral("tablecode=") + SqlTextLiteral(code);
    const QString self = keyField + u'=' + QString::number(key);
    // The category itself is no duplicate, also when only the letter case of its code changes.
    const QString duplicate = codeChanged ? QStringLiteral("tablecode=") + SqlTextLiteral(code) +
                                                QStringLiteral(" and ") + keyField + QStringLiteral("<>") +
                                                QString::number(key)
                                          : keyField + QStringLiteral("<0");
    return UpdateRows(table, setList, self, duplicate, self, keyField, QString());
}

// Children are looked for first, then records that use the category; the first hit decides the
// message.
Outcome DeleteCategory(const QString &table, const QString &keyField, int key)
{
    const QString keyText = QString::number(key);
    try {
        db::Connection connection(DbPoolName);
        db::Query query(connection);
        if (Used(query, table, QStringLiteral("parentid=") + keyText))
            return Outcome::Failure(QStringLiteral("该类别包含下级分类，请先删除下级分类！"));
        const CategoryUsers users = CategoryUsersOf(table);
        // For key 5 of aa_companytype this looks for rows of aa_company with companytypeid=5.
        if (!users.table.isEmpty() && Used(query, users.table, users.column + u'=' + keyText))
            return Outcome::Failure(QStringLiteral("该类别已被") + users.label +
                                    QStringLiteral("使用，不能删除！"));
    } catch (const std::exception &failure) {
        WriteErrorLog(FailureText(failure), logcode::Delete);
        return Outcome::Failure(QStringLiteral("删除失败！"));
    }
    // Reached only when the queries above ran without an error and found no use.
    return DeleteRecord(table, keyField + u'=' + keyText);
}

// Needs no test for children, because the whole tree goes at once.
Outcome DeleteAllCategories(const QString &table, const QString &keyField)
{
    const CategoryUsers users = CategoryUsersOf(table);
    if (!users.table.isEmpty()) {
        try {
            db::Connection connection(DbPoolName);
            db::Query query(connection);
            // The subquery limits the test to records whose category is stored in this table, so a
            // record with category 0, meaning none, does not stop the deletion.
            if (Used(query, users.table,
                     users.column + QStringLiteral(" in (select ") + keyField + QStringLiteral(" from ") +
                         table + u')'))
                return Outcome::Failure(QStringLiteral("分类已被") + users.label +
                                        QStringLiteral("使用，不能全部删除！"));
        } catch (const std::exception &failure) {
            WriteErrorLog(FailureText(failure), logcode::Delete);
            return Outcome::Failure(QStringLiteral("删除失败！"));
        }
    }
    return DeleteAllRecords(table);
}
