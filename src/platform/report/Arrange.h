#pragma once

#include <QString>

#include <vector>

// The designer's arrangement of selected objects: aligning their edges, spreading them evenly, their
// drawing order, and finding the objects that lie outside their label. Places are the objects' own
// (relative to the band or page that holds them).
namespace report
{

class Page;
class Report;
class ReportComponent;

enum class AlignEdge { Left, HorizontalCenter, Right, Top, VerticalCenter, Bottom };
enum class SpreadAxis { Horizontal, Vertical };

// Lines the objects up on the edge (or centre line) of the box around all of them.
void AlignObjects(const std::vector<ReportComponent *> &objects, AlignEdge edge);
// Leaves the first and the last object (in order along the axis) where they are and spaces the others so
// that the gaps between neighbours are equal. Needs three objects or more.
void SpreadObjects(const std::vector<ReportComponent *> &objects, SpreadAxis axis);
// Draws the objects above (or below) the others of their band, keeping their own order.
void BringToFront(const std::vector<ReportComponent *> &objects);
void SendToBack(const std::vector<ReportComponent *> &objects);

// The visible objects of the page that reach outside the band or page area that holds them (outside the
// label on label stock): they would be cut off when printed.
std::vector<ReportComponent *> ObjectsOutside(const Page &page);

// A name for a pasted copy: the original's name without its number, numbered anew.
QString CopyName(const Report &report, const QString &originalName);

} // namespace report
