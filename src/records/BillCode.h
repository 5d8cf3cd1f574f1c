#pragma once
// Record numbers from the numbering rules (rows of xt_billconfig; rule 1 numbers products, rule 2
// customers, rule 3 staff).
//
// A number is: the operator's department mark and the joiner (when the rule limits by department and the
// department has a mark), the bill mark, the separator, the date part with the separator after it (when
// the code type names one), and the serial zero-padded to the length of startno (a longer serial is
// written whole). The joiner is the separator when the rule joins the date pieces with it, else nothing.
//
// The serial is one more than the highest serial already stored in the rule's table: the digits that end
// the codes starting with the prefix, after the prefix (with "当日日期连续流水" set the prefix includes
// today's date part, so the serial starts again every day; otherwise the date part of stored codes is
// skipped, whatever date it holds, and the serial runs on). Codes that end in anything but a digit are
// not counted. The comparison is numeric, so 0099 is followed by 0100 and then 0101.

#include <QString>

class QDate;

namespace db
{
class Query;
}

// The next number of the rule, read with the query on the caller's connection inside its transaction
// (so that concurrent writers never get the same number). Writes nothing and reserves nothing. Throws
// (db::Error or std::runtime_error with the cause) when the rule is missing or unusable or a statement
// fails; it never returns an empty number.
QString MakeBillCode(int ruleId, db::Query &query);

// How a rule writes its numbers (the columns of an xt_billconfig row that shape them).
struct BillCodeFormat {
    QString billMark;
    QString codeType; // "年", "年月", "月年", "年月日", "月日年"; anything else has no date part
    QString separator;
    bool dateSeparator = false; // the date pieces are joined with the separator
};

// The number a rule writes on `date` for `serial`, without a department mark: the bill mark, the
// separator, then the date part and the separator again when the code type names one, then the serial.
// The year has two digits with `twoYear`, else four. The numbers made by MakeBillCode and the example
// the settings show are both written by it.
QString FormatBillCode(const BillCodeFormat &format, const QDate &date, bool twoYear, const QString &serial);

// The template's leading characters followed by the number, as long as the template; the number whole
// when it is at least as long.
QString PadNumber(const QString &templateText, qint64 number);
