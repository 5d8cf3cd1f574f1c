#pragma once
// A compound file (the structured storage container of the Excel 97-2003 formats), version 3 with
// 512-byte sectors, holding streams directly under its root storage. Streams below the 4096-byte
// cut-off live in the mini stream, as readers expect.
#include <QByteArray>
#include <QString>

#include <vector>

namespace sheet
{

struct CompoundStream {
    QString name; // at most 31 characters
    QByteArray data;
};

// The bytes of the whole file. Throws sheet::Error for a name that is too long or used twice.
QByteArray BuildCompoundFile(const std::vector<CompoundStream> &streams);

} // namespace sheet
