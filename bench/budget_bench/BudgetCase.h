#pragma once
// A case of budget_bench: one small hostile or everyday file (or peer) fed to one of the program's readers
// through the call the program makes. The parent writes the case's input into a folder of its own and runs
// the reading in a child process, so that the peak memory and processor time it reports are the reading's.

#include <QString>

#include <functional>
#include <vector>

namespace budget
{

// What the reader made of the input: refused (with its message) or read.
struct Outcome {
    bool refused = false;
    QString message; // the refusal's text, or what was read ("3 pictures drawn", "20 000 rows")
};

struct Case {
    QString kind;        // the reader: "picture", "workbook", "archive", "peer", ...
    QString name;        // unique, a word or two: "arith-refine-1200", "xlsx-xfd-3000"
    QString description; // one line for the table
    // Writes the input into `folder` (run in the parent, not measured); returns the bytes it wrote, which the
    // table shows as the file's size.
    std::function<qint64(const QString &folder)> make;
    // Reads it as the program does (run in the child, measured). The child has a QApplication on the
    // offscreen platform and a program folder of its own with the database files (AppPath set).
    std::function<Outcome(const QString &folder)> read;
};

// Adds a case to the bench; used at static initialisation: `const bool registered = budget::Register({...});`
bool Register(Case c);
const std::vector<Case> &Cases();

} // namespace budget
