#include "printing/LabelPrintRecord.h"

#include "base/ErrorLog.h"
#include "base/Globals.h"
#include "base/LogCodes.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "records/ProductLog.h"

namespace printing
{

QString LabelPrintLogText(const QString &styleName)
{
    return QStringLiteral("【打印】产品标签【") + styleName + QStringLiteral("】");
}

Outcome RecordLabelPrint(const std::vector<int> &goodsIds, const QString &styleName)
{
    if (goodsIds.empty())
        return Outcome::Success();
    try {
        db::Connection connection(DbPoolName);
        db::Transaction transaction(connection);
        db::Query reading(connection);
        db::Query command(connection);
        db::Query count(connection);
        count.SetSql(QStringLiteral("update aa_goods set printqty=coalesce(printqty,0)+1 where goodsid=?"));
        const QString logText = LabelPrintLogText(styleName);
        for (int goodsId : goodsIds) {
            reading.SetSql(QStringLiteral("select tablecode from aa_goods where goodsid=?"));
            reading.BindInt(1, goodsId);
            reading.Open();
            WriteProductLog({goodsId, reading.AsString(u"tablecode")}, logText, reading, command, 0);
            count.BindInt(1, goodsId);
            count.Exec();
        }
        transaction.Commit();
        return Outcome::Success();
    } catch (const std::exception &failure) {
        WriteErrorLog(QStringLiteral("保存打印记录失败：") + QString::fromStdString(failure.what()),
                      logcode::LabelPrint);
        return Outcome::Failure(QStringLiteral("标签已打印，但保存打印次数和日志失败！"));
    }
}

} // namespace printing
