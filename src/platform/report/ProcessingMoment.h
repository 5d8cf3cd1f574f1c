#pragma once

#include <memory>

// Objects whose value is taken at a later moment than their own label (a barcode that carries what is
// known only at the end of the page or of the report).
namespace report
{

class RowScope;

// The moments, in the order templates store them (paDefault ... paCustom).
enum class ProcessAt {
    Default,            // as each label is printed
    ReportFinished,     // the end of the report: its last label
    ReportPageFinished, // the end of the page the object is on
    PageFinished,
    ColumnFinished, // labels fill one column a page: as the page
    DataFinished,   // the end of the master data: as the report
    GroupFinished,  // the engine groups no labels: as each label
    Custom,         // the moment the template sets itself: as each label
};

// A scope standing at the moment for an object drawn in `current` (its page and row), or null when the
// moment is the current label itself.
std::unique_ptr<RowScope> ScopeAtMoment(RowScope &current, ProcessAt moment);

} // namespace report
