/*
 * Implements the node that pages, bands and objects share: common geometry and flags, ownership of
 * children, placement by alignment, and the XML form. WriteXml and Load mirror each other for the
 * common attributes and call the kind's own hooks at fixed points. Load fills a single node and
 * does not create children, whereas WriteXml descends through them. Adding or taking a child
 * updates its parent pointer and the list first, then tells the kind through ChildrenChanged.
 */
#include "platform/report/ReportComponent.h"

#include "platform/report/TemplateError.h"
#include "platform/report/Units.h"
#include "platform/report/XmlNode.h"

#include <algorithm>
#include <cmath>

namespace report
{

namespace
{

// These names are both the file format and the inspector's choices, so changing one makes
// templates that use it unreadable.
const char *AlignName(ObjectAlign align)
{
    switch (align) {
    case ObjectAlign::Left:
        return "left";
    case ObjectAlign::Right:
        return "right";
    case ObjectAlign::Center:
        return "center";
    case ObjectAlign::Width:
        return "width";
    case ObjectAlign::None:
        break;
    }
    return "none";
}

// Searches through AlignName, so reading and writing cannot drift apart. A missing attribute means
// "none"; the comparison is case-sensitive, so "Left" is refused with a TemplateError.
ObjectAlign AlignFromName(const XmlNode &node)
{
    const QString value = node.Attr(QStringLiteral("align"), QStringLiteral("none"));
    for (ObjectAlign align :
         {ObjectAlign::None, ObjectAlign::Left, ObjectAlign::Right, ObjectAlign::Center, ObjectAlign::Width})
        if (value == QLatin1String(AlignName(align)))
            return align;
    throw TemplateError(QStringLiteral("%1 的对齐方式 %2 无效").arg(node.name, value));
}

// Five metres: more than any label roll; a larger place or size is a broken file, not a layout.
constexpr double MaxExtent = MmToUnits(5000);

} // namespace

ReportComponent::~ReportComponent() = default;

// The getters and setters capture this object, so the list must not be used after the object is
// gone.
PropertyList ReportComponent::Properties()
{
    PropertyList list;
    list.push_back(TextProperty(
        QStringLiteral("Name"), [this] { return name; }, [this](const QString &v) { name = v; }));
    list.push_back(LengthProperty(
        QStringLiteral("Left"), [this] { return left; }, [this](double v) { left = v; }));
    list.push_back(LengthProperty(
        QStringLiteral("Top"), [this] { return top; }, [this](double v) { top = v; }));
    // A negative size is raised to 0 here, -5 becoming 0, because Load refuses a template with a
    // negative width or height.
    list.push_back(LengthProperty(
        QStringLiteral("Width"), [this] { return width; }, [this](double v) { width = std::max(0.0, v); }));
    list.push_back(LengthProperty(
        QStringLiteral("Height"), [this] { return height; },
        [this](double v) { height = std::max(0.0, v); }));
    list.push_back(BoolProperty(
        QStringLiteral("Visible"), [this] { return visible; }, [this](bool v) { visible = v; }));
    // The position in this list is the enum's numeric value, which the getter and setter below
    // cast directly. Center must stay at 3, for example, and a new alignment needs the list, the
    // enum and the clamp's upper bound of 4 changed together.
    QStringList aligns;
    for (ObjectAlign a :
         {ObjectAlign::None, ObjectAlign::Left, ObjectAlign::Right, ObjectAlign::Center, ObjectAlign::Width})
        aligns << QLatin1String(AlignName(a));
    list.push_back(EnumProperty(
        QStringLiteral("Align"), aligns, [this] { return static_cast<int>(align); },
        [this](int v) { align = static_cast<ObjectAlign>(std::clamp(v, 0, 4)); }));
    for (Property &p : list)
        p.stored = false; // the element's common attributes, written by WriteXml
    return list;
}

// Take a parent from 10 to 210, a width of 50 and painted margins of 4 left and 6 right. Left
// gives x = 14, Right gives 210 - 50 - 6 = 154, and Center gives 10 + (200 - 50 - 10) / 2 + 4 =
// 84. The centred drawing then spans 80 to 140, whose middle is the parent's middle, 110. Only
// None uses the object's own left; top applies to every alignment.
QRectF ReportComponent::BoundsIn(const QRectF &parentRect, double actualWidth, const QMarginsF &painted) const
{
    double x = parentRect.left() + left;
    double w = actualWidth;
    switch (align) {
    case ObjectAlign::Left:
        x = parentRect.left() + painted.left();
        break;
    case ObjectAlign::Right:
        x = parentRect.right() - w - painted.right();
        break;
    case ObjectAlign::Center:
        x = parentRect.left() + (parentRect.width() - w - painted.left() - painted.right()) / 2 +
            painted.left();
        break;
    case ObjectAlign::Width:
        // Fills the parent from edge to edge, so the width passed in and the margins are both
        // ignored.
        x = parentRect.left();
        w = parentRect.width();
        break;
    case ObjectAlign::None:
        break;
    }
    return QRectF(x, parentRect.top() + top, w, height);
}

ReportComponent *ReportComponent::AddChild(std::unique_ptr<ReportComponent> child)
{
    child->parent_ = this;
    children_.push_back(std::move(child));
    // Called once the child is linked and listed, so an override sees the final state. It must not
    // add or remove children itself, since the return value is read from the end of the list
    // afterwards.
    ChildrenChanged();
    return children_.back().get();
}

ReportComponent *ReportComponent::AddChildFirst(std::unique_ptr<ReportComponent> child)
{
    child->parent_ = this;
    children_.insert(children_.begin(), std::move(child));
    ChildrenChanged();
    return children_.front().get();
}

// Hands ownership back to the caller. Only direct children are searched, and null comes back, with
// no notification, when the child is not among them.
std::unique_ptr<ReportComponent> ReportComponent::TakeChild(ReportComponent *child)
{
    const auto it = std::find_if(children_.begin(), children_.end(),
                                 [child](const auto &owned) { return owned.get() == child; });
    if (it == children_.end())
        return nullptr;
    // Moved out before the erase, which would otherwise destroy the child.
    std::unique_ptr<ReportComponent> taken = std::move(*it);
    children_.erase(it);
    taken->parent_ = nullptr;
    ChildrenChanged();
    return taken;
}

void ReportComponent::CollectAll(std::vector<ReportComponent *> &out)
{
    // Appends without clearing, which lets Report::AllObjects gather several pages in one list.
    out.push_back(this);
    for (const auto &child : children_)
        child->CollectAll(out);
}

void ReportComponent::WriteXml(QXmlStreamWriter &writer) const
{
    writer.writeStartElement(ClassName());
    writer.writeAttribute(QStringLiteral("name"), name);
    WriteNumber(writer, QStringLiteral("left"), left);
    WriteNumber(writer, QStringLiteral("top"), top);
    WriteNumber(writer, QStringLiteral("width"), width);
    WriteNumber(writer, QStringLiteral("height"), height);
    // Visibility and alignment are written only when they differ from the defaults that Load
    // assumes for a missing attribute.
    if (!visible)
        writer.writeAttribute(QStringLiteral("visible"), QStringLiteral("0"));
    if (align != ObjectAlign::None)
        writer.writeAttribute(QStringLiteral("align"), QLatin1String(AlignName(align)));
    // The stream writer accepts attributes only until the element gets content, so this has to
    // precede SaveContent and the children.
    SaveAttributes(writer);
    SaveContent(writer);
    for (const auto &child : children_)
        child->WriteXml(writer);
    writer.writeEndElement();
}

// Overwrites the fields as it goes, so a throw leaves the node partly loaded. Left and top may be
// negative, width and height may not, and exactly 5000 mm, about 18898 units, still passes.
void ReportComponent::Load(const XmlNode &node)
{
    name = node.Attr(QStringLiteral("name"));
    left = node.Number(QStringLiteral("left"), 0);
    top = node.Number(QStringLiteral("top"), 0);
    width = node.Number(QStringLiteral("width"), 0);
    height = node.Number(QStringLiteral("height"), 0);
    visible = node.Flag(QStringLiteral("visible"), true);
    align = AlignFromName(node);
    LoadProperties(node);
    // After the kind's own properties, which may size the object (a barcode sized by its zoom).
    if (std::abs(left) > MaxExtent || std::abs(top) > MaxExtent || width < 0 || height < 0 ||
        width > MaxExtent || height > MaxExtent)
        throw TemplateError(QStringLiteral("%1 %2 的位置或大小无效（最大 5000 毫米，不能为负）")
                                .arg(node.name, node.Attr(QStringLiteral("name"))));
}

} // namespace report
