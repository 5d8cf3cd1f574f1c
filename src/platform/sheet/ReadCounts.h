#pragma once
// What a workbook reader has kept so far, counted against its limits (ReadLimits): sheets, number
// formats, shared strings, characters of text and cells. Each Add answers false once a count passes its
// limit, and Refusal() then names the limit for the operator.
#include "platform/sheet/WorkbookReader.h"

#include <QString>

namespace sheet
{

class ReadCounts
{
  public:
    explicit ReadCounts(const ReadLimits &limits) : limits_(limits) {}

    bool AddSheet(qint64 nameCharacters);
    // A worksheet part that the workbook's relationships name (an xlsx names one for each sheet), with
    // the characters of its id and part name.
    bool AddSheetPart(qint64 characters);
    bool AddNumberFormat();
    bool AddSharedString(qint64 characters);
    // Characters of text the reader keeps beside the shared strings (text cells, names, part names).
    bool AddText(qint64 characters);
    bool AddCell();
    // How many more shared strings may be kept.
    qint64 SharedStringsLeft() const { return limits_.maxSharedStrings - sharedStrings_; }

    const QString &Refusal() const { return refusal_; }

  private:
    bool Within(qint64 count, qint64 limit, const QString &refusal);

    const ReadLimits limits_;
    qint64 sheets_ = 0;
    qint64 sheetParts_ = 0;
    qint64 numberFormats_ = 0;
    qint64 sharedStrings_ = 0;
    qint64 characters_ = 0;
    qint64 cells_ = 0;
    QString refusal_;
};

} // namespace sheet
