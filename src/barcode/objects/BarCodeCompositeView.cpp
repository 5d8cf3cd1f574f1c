/*
 * Keeps a row of child barcodes in place while their texts, types and sizes change. Edits reach a
 * part through wrapped property setters or NotifyChanged, and both end in the parent's Layout,
 * which sets tops and heights first, then lefts, then the composite's own width. The flag
 * layingOut_ stops a resize made by Layout from starting another one, and holds layouts back while
 * a template loads. Values written straight through Position() trigger nothing, so such code must
 * call Layout itself, as the preset does. Text and SupText have no field here: they are joined
 * from the parts and split back by one delimiter.
 */
#include "barcode/objects/BarCodeCompositeView.h"

#include "platform/report/XmlNode.h"

#include <QPainter>
#include <QRegularExpression>

#include <set>

namespace barcode
{

using report::Property;
using report::PropertyList;

namespace
{

// Null while the part has no parent or has one of another class, as when it is still being built
// or loaded; callers test for that and skip the layout.
TrptBarCodeCompositeView *CompositeOf(report::ReportComponent &part)
{
    return dynamic_cast<TrptBarCodeCompositeView *>(part.Parent());
}

// Runs the composite's layout after any setter of a part: a part never keeps a place of its own.
void WrapForLayout(PropertyList &list, report::ReportComponent &part)
{
    // The parent is looked up when a setter runs, so a list built before the part joined a
    // composite still finds it. The lambda holds a reference, so the list must not outlive the
    // part.
    WrapSetters(list, [&part] {
        if (TrptBarCodeCompositeView *composite = CompositeOf(part))
            composite->Layout();
    });
}

} // namespace

PropertyList TrptLeftToRightPosition::Properties()
{
    using namespace report;
    return {
        NumberProperty(
            QStringLiteral("LeftPadding"), [this] { return LeftPadding; },
            [this](double v) { LeftPadding = v; }),
        GroupProperty(QStringLiteral("RelativityPositions"),
                      [this] {
                          // The names stand in the order of the enumerators because the index is
                          // cast to the enum; reordering one side alone would pair a name with
                          // another rule.
                          return PropertyList{
                              EnumProperty(
                                  QStringLiteral("RelativityTopPosition"),
                                  {QStringLiteral("rtAllAvailable"), QStringLiteral("rtTextPos"),
                                   QStringLiteral("rtPrevPos")},
                                  [this] { return static_cast<int>(RelativityTopPosition); },
                                  [this](int v) {
                                      // An index outside the list is pulled to its nearest end
                                      // before the cast: 7 becomes 2, rtPrevPos, and -1 becomes 0,
                                      // rtAllAvailable.
                                      RelativityTopPosition =
                                          static_cast<TRelativityTopPosition>(std::clamp(v, 0, 2));
                                  }),
                              EnumProperty(
                                  QStringLiteral("RelativityBootomPosition"),
                                  {QStringLiteral("rbAllAvailable"), QStringLiteral("rbTextPos"),
                                   QStringLiteral("rbPrevPos")},
                                  [this] { return static_cast<int>(RelativityBootomPosition); },
                                  [this](int v) {
                                      RelativityBootomPosition =
                                          static_cast<TRelativityBootomPosition>(std::clamp(v, 0, 2));
                                  }),
                          };
                      }),
    };
}

// Layout does not look at these flags, so a part hidden on screen or in print still takes up its
// width in the row.
PropertyList TrptPartVisibility::Properties()
{
    return {report::BoolProperty(
                QStringLiteral("vsPreview"), [this] { return preview; }, [this](bool v) { preview = v; }),
            report::BoolProperty(
                QStringLiteral("vsPrint"), [this] { return print; }, [this](bool v) { print = v; })};
}

PropertyList TrptBarCodeInternalView::OwnProperties()
{
    PropertyList list = TrptBarCodeView::OwnProperties();
    list.push_back(
        report::GroupProperty(QStringLiteral("Position"), [this] { return position_.Properties(); }));
    list.push_back(
        report::GroupProperty(QStringLiteral("Visibility"), [this] { return visibility_.Properties(); }));
    // Wrapped after the two groups are added, so that they are in the list WrapSetters receives.
    WrapForLayout(list, *this);
    return list;
}

PropertyList TrptBarCodeInternalView::Properties()
{
    // The base builds its list through the virtual OwnProperties, so the part's own entries arrive
    // wrapped already; the wrap below is for the entries of ReportComponent, such as Width and
    // Height.
    PropertyList list = TrptBarCodeView::Properties();
    WrapForLayout(list, *this);
    return list;
}

void TrptBarCodeInternalView::NotifyChanged()
{
    // The base goes first: it brings the part's width up to date, and Layout then reads that width
    // to place the parts that follow.
    TrptBarCodeView::NotifyChanged();
    if (TrptBarCodeCompositeView *composite = CompositeOf(*this))
        composite->Layout();
}

// Called by Layout. It goes to UpdateSize and not to NotifyChanged, so it asks for no new layout.
// In a part turned by 90 or 270 the height runs along the symbol: UpdateSize then refits the zoom
// to it or, with AutoSize, sets the height back to modules times zoom.
void TrptBarCodeInternalView::SetPartHeight(double value)
{
    height = std::max(0.0, value);
    UpdateSize();
}

PropertyList TrptBarCodeInternal2DView::OwnProperties()
{
    PropertyList list = TrptBarcode2DView::OwnProperties();
    list.push_back(
        report::GroupProperty(QStringLiteral("Position"), [this] { return position_.Properties(); }));
    list.push_back(
        report::GroupProperty(QStringLiteral("Visibility"), [this] { return visibility_.Properties(); }));
    WrapForLayout(list, *this);
    return list;
}

PropertyList TrptBarCodeInternal2DView::Properties()
{
    PropertyList list = TrptBarcode2DView::Properties();
    WrapForLayout(list, *this);
    return list;
}

// Layout resizes this kind through SetHeight; should that call lead back here, layingOut_ makes
// the nested Layout return at once.
void TrptBarCodeInternal2DView::NotifyChanged()
{
    TrptBarcode2DView::NotifyChanged();
    if (TrptBarCodeCompositeView *composite = CompositeOf(*this))
        composite->Layout();
}

TrptBarCodeCompositeView::TrptBarCodeCompositeView()
{
    width = height = EmptySize;
}

// The order of the children is the order of the row; children of other kinds are passed over. The
// vector is a snapshot of non-owning pointers, so a caller may take children out while walking it,
// but a pointer must not be used once its part is gone.
std::vector<IrptBarCodeInternal *> TrptBarCodeCompositeView::Parts() const
{
    std::vector<IrptBarCodeInternal *> parts;
    for (const auto &child : Children())
        if (auto *part = dynamic_cast<IrptBarCodeInternal *>(child.get()))
            parts.push_back(part);
    return parts;
}

IrptBarCodeInternal *TrptBarCodeCompositeView::GetFirstBar() const
{
    const auto parts = Parts();
    return parts.empty() ? nullptr : parts.front();
}

IrptBarCodeInternal *TrptBarCodeCompositeView::GetLastBar() const
{
    const auto parts = Parts();
    return parts.empty() ? nullptr : parts.back();
}

template <typename Part> Part *TrptBarCodeCompositeView::AddPart(std::unique_ptr<Part> part)
{
    // Read before the new part joins, since afterwards the list would never be empty. The first
    // part starts at the left edge without a gap.
    const bool hadParts = !Parts().empty();
    // "BarCodeInternal" and the lowest number no object of the template uses.
    report::ReportComponent *root = this;
    while (root->Parent())
        root = root->Parent();
    std::vector<report::ReportComponent *> all;
    root->CollectAll(all);
    std::set<int> used;
    static const QRegularExpression pattern(QStringLiteral("^BarCodeInternal(\\d+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (report::ReportComponent *component : all)
        if (const auto match = pattern.match(component->name); match.hasMatch())
            used.insert(match.captured(1).toInt());
    // Gaps are filled first: with 1, 2 and 4 in use the new part gets 3. A number too large for
    // int was read as 0 and blocks nothing, because the count starts at 1.
    int number = 1;
    while (used.count(number))
        ++number;
    part->name = QStringLiteral("BarCodeInternal%1").arg(number);
    if (hadParts)
        part->Position().LeftPadding = 3;
    // Ownership passes to the composite; the returned pointer is for setting the part up and is
    // valid as long as the part stays a child.
    Part *added = static_cast<Part *>(AddChild(std::move(part)));
    Layout();
    return added;
}

TrptBarCodeInternalView *TrptBarCodeCompositeView::AddLinearBarcode(TrptBarcodeType type)
{
    // The type is set while the part has no parent, so its NotifyChanged finds no composite and
    // the row is laid out once the part is named and added.
    auto part = std::make_unique<TrptBarCodeInternalView>();
    part->SetBarType(type);
    return AddPart(std::move(part));
}

TrptBarCodeInternal2DView *TrptBarCodeCompositeView::Add2DBarcode(TrptBarcode2DType type)
{
    auto part = std::make_unique<TrptBarCodeInternal2DView>();
    part->SetBarType(type);
    return AddPart(std::move(part));
}

void TrptBarCodeCompositeView::Clear()
{
    // The loop walks the snapshot made by Parts, so taking children out does not disturb it. With
    // no parts left, Layout puts the composite back to EmptySize.
    for (IrptBarCodeInternal *part : Parts())
        TakeChild(&part->Component());
    Layout();
}

void TrptBarCodeCompositeView::SetBarCount(int count)
{
    count = std::max(0, count);
    std::vector<IrptBarCodeInternal *> parts = Parts();
    // Parts go from the end, so the first ones keep their settings: 4 parts and a count of 2 take
    // out index 3, then 2. The size of the snapshot also starts the second loop, so 1 part and a
    // count of 3 add two.
    for (int i = static_cast<int>(parts.size()) - 1; i >= count; --i)
        TakeChild(&parts[static_cast<size_t>(i)]->Component());
    for (int i = static_cast<int>(parts.size()); i < count; ++i)
        AddLinearBarcode(bcCodeEAN8);
    Layout();
}

// Passed on to the parts present now; a part added later keeps its own colour until the next call.
// An invalid colour means no fill behind the row.
void TrptBarCodeCompositeView::SetColor(const QColor &value)
{
    color_ = value;
    for (IrptBarCodeInternal *part : Parts()) {
        if (auto *linear = dynamic_cast<TrptBarCodeView *>(&part->Component()))
            linear->SetFillColor(value);
        else if (auto *matrix = dynamic_cast<TrptBarcode2DView *>(&part->Component()))
            matrix->SetFillColor(value);
    }
}

QStringList TrptBarCodeCompositeView::Split(const QString &value, const QString &delimiter)
{
    // QString::split would give one empty piece for an empty string, and SetText would then blank
    // the first part. With no pieces, the parts keep their texts.
    if (value.isEmpty())
        return {};
    // An empty delimiter would split between the characters; here the whole value goes to the
    // first part.
    if (delimiter.isEmpty())
        return {value};
    return value.split(delimiter);
}

// A part without a text still adds an empty piece, so the positions match those SetText hands out.
QString TrptBarCodeCompositeView::Text() const
{
    QStringList texts;
    for (IrptBarCodeInternal *part : Parts())
        texts << part->View().GetText();
    return texts.join(dataDelimiter_);
}

void TrptBarCodeCompositeView::SetText(const QString &value)
{
    const QStringList pieces = Split(value, dataDelimiter_);
    const auto parts = Parts();
    // The shorter list ends the loop: surplus pieces are dropped and surplus parts keep their
    // texts. An empty piece counts, so "1;;3" blanks the second of three parts.
    for (size_t i = 0; i < parts.size() && i < static_cast<size_t>(pieces.size()); ++i)
        parts[i]->View().SetText(pieces[static_cast<qsizetype>(i)]);
    Layout();
}

QString TrptBarCodeCompositeView::SupText() const
{
    QStringList texts;
    for (IrptBarCodeInternal *part : Parts())
        texts << part->View().GetTextSup();
    return texts.join(dataDelimiter_);
}

void TrptBarCodeCompositeView::SetSupText(const QString &value)
{
    const QStringList pieces = Split(value, dataDelimiter_);
    const auto parts = Parts();
    for (size_t i = 0; i < parts.size() && i < static_cast<size_t>(pieces.size()); ++i)
        parts[i]->View().SetTextSup(pieces[static_cast<qsizetype>(i)]);
    Layout();
}

// The height of a composite with parts is taken as given, while its width is a result and
// overwrites whatever was set.
void TrptBarCodeCompositeView::Layout()
{
    if (layingOut_)
        return;
    layingOut_ = true;
    const std::vector<IrptBarCodeInternal *> parts = Parts();
    if (parts.empty()) {
        width = height = EmptySize;
        layingOut_ = false;
        return;
    }
    // Tops and heights: each part against the one before it, or against the whole composite. The height is
    // taken as a saved template gives it back, so that parts fitted to a height just set are the parts the
    // read template fits: fitted to the exact height, they would differ in the last digit and be saved so.
    const double available = report::ReadBackNumber(height);
    IrptBarCodeInternal *previous = nullptr;
    // A part can lean on the one before it because that one's top and height are final by then.
    // For a height of 60 and a first part with 12 of text above and 10 below, a second part set to
    // rtTextPos and rbTextPos gets top 12 and height 60 - 12 - 10 = 38. The first part has no
    // predecessor and spans the full height whatever its settings.
    for (IrptBarCodeInternal *part : parts) {
        report::ReportComponent &p = part->Component();
        const TrptLeftToRightPosition &position = part->Position();
        double top = 0;
        if (previous) {
            const report::ReportComponent &q = previous->Component();
            if (position.RelativityTopPosition == TRelativityTopPosition::rtPrevPos)
                top = q.top;
            else if (position.RelativityTopPosition == TRelativityTopPosition::rtTextPos)
                top = q.top + previous->View().GetFontHeightTop();
        }
        p.top = top;
        double partHeight = available - top;
        if (previous && position.RelativityBootomPosition != TRelativityBootomPosition::rbAllAvailable) {
            const report::ReportComponent &q = previous->Component();
            partHeight = q.top + q.height - top;
            if (position.RelativityBootomPosition == TRelativityBootomPosition::rbTextPos)
                partHeight -= previous->View().GetFontHeightBottom();
        }
        part->SetPartHeight(std::max(0.0, partHeight));
        previous = part;
    }
    // Left to right with the gap before each part.
    double x = 0;
    // A second pass, since setting heights may have resized or moved parts. With widths 80 and 30
    // and a 3 mm gap before the second, that part starts at 80 + 3 * 3.77953 = 91.34 and the
    // composite becomes 121.34 wide.
    for (IrptBarCodeInternal *part : parts) {
        report::ReportComponent &p = part->Component();
        p.left = part->Position().LeftPadding * TrptLeftToRightPosition::PixelsPerMm + x;
        x = p.left + p.width;
    }
    width = x;
    layingOut_ = false;
}

void TrptBarCodeCompositeView::Draw(report::DrawContext &context) const
{
    const QRectF rect = BoundsIn(context.parentRect);
    const std::vector<IrptBarCodeInternal *> parts = Parts();
    if (color_.isValid())
        context.painter.fillRect(rect, color_);
    else if (context.designing && parts.empty())
        context.painter.fillRect(rect, QColor(0x80, 0x80, 0x80, 0x80));
    // Parts hold positions relative to the composite, so its rectangle is made the parent
    // rectangle anew for each one. Saving and restoring the painter keeps one part's pen, brush or
    // rotation from reaching the next.
    for (IrptBarCodeInternal *part : parts) {
        const report::ReportComponent &component = part->Component();
        if (!component.visible || !part->Visibility().ShownIn(context))
            continue;
        context.parentRect = rect;
        context.painter.save();
        component.Draw(context);
        context.painter.restore();
    }
}

// The union starts from the composite's own rectangle, so no margin is negative: a text starting
// at -5 gives a left margin of 0 - (-5) = 5.
QMarginsF TrptBarCodeCompositeView::PaintedMargins() const
{
    const QRectF own(0, 0, width, height);
    QRectF painted = own;
    for (IrptBarCodeInternal *part : Parts())
        painted |= part->Component().PaintedBounds(own);
    return QMarginsF(own.left() - painted.left(), own.top() - painted.top(), painted.right() - own.right(),
                     painted.bottom() - own.bottom());
}

report::SheetContent TrptBarCodeCompositeView::Sheet(report::DrawContext &context) const
{
    QStringList texts;
    for (IrptBarCodeInternal *part : Parts())
        texts << part->Component().Sheet(context).text;
    return report::SheetContent{texts.join(dataDelimiter_), true, true};
}

PropertyList TrptBarCodeCompositeView::Properties()
{
    using namespace report;
    PropertyList list = ReportComponent::Properties();
    list.push_back(EnumProperty(
        QStringLiteral("ContentType"), {QStringLiteral("ctRightToLeft")}, [] { return 0; }, [](int) {}));
    list.push_back(ColorProperty(
        QStringLiteral("Color"), [this] { return color_; }, [this](const QColor &v) { SetColor(v); }));
    list.push_back(TextProperty(
        QStringLiteral("DataDelimiter"), [this] { return dataDelimiter_; },
        [this](const QString &v) { SetDataDelimiter(v); }));
    Property count = IntegerProperty(
        QStringLiteral("BarCount"), [this] { return BarCount(); }, [this](int v) { SetBarCount(v); });
    Property text = TextProperty(
        QStringLiteral("Text"), [this] { return Text(); }, [this](const QString &v) { SetText(v); });
    Property supText = TextProperty(
        QStringLiteral("SupText"), [this] { return SupText(); }, [this](const QString &v) { SetSupText(v); });
    // Works as an action: it reads as 0, the empty name, whatever was chosen before. Names are one
    // ahead of presets, so 1 picks index 0, and 0 changes nothing.
    Property preset = EnumProperty(
        QStringLiteral("BarPreset"), BarPresetNames(), [] { return 0; },
        [this](int v) {
            if (v > 0 && v <= static_cast<int>(BarPresets().size()))
                BarPresets()[static_cast<size_t>(v - 1)]->SetPresset(*this);
        });
    // Built when the group is opened, so it shows the parts of that moment. The entries hold plain
    // pointers and must be dropped once a part is removed, for instance through BarCount.
    Property partsGroup = GroupProperty(QStringLiteral("Parts"), [this] {
        PropertyList parts;
        for (IrptBarCodeInternal *part : Parts()) {
            report::ReportComponent *component = &part->Component();
            parts.push_back(GroupProperty(component->name, [component] { return component->Properties(); }));
        }
        return parts;
    });
    // These values follow from the parts, which LoadProperties reads as child nodes. The flag is
    // set before the copy goes into the list, since later changes to the local would not reach it.
    for (Property *unstored : {&count, &text, &supText, &preset, &partsGroup}) {
        unstored->stored = false;
        list.push_back(*unstored);
    }
    // Setting Height thus refits the parts, and a Width set by hand gives way to the sum of the
    // parts.
    WrapSetters(list, [this] { Layout(); });
    return list;
}

void TrptBarCodeCompositeView::SaveAttributes(QXmlStreamWriter &writer) const
{
    writer.writeAttribute(QStringLiteral("ContentType"), QStringLiteral("ctRightToLeft"));
    if (color_.isValid())
        writer.writeAttribute(QStringLiteral("Color"), report::ColorToText(color_));
    writer.writeAttribute(QStringLiteral("DataDelimiter"), dataDelimiter_);
}

void TrptBarCodeCompositeView::LoadProperties(const report::XmlNode &node)
{
    color_ = report::ColorFromText(node.Attr(QStringLiteral("Color")), QStringLiteral("Color"));
    dataDelimiter_ = node.Attr(QStringLiteral("DataDelimiter"), QStringLiteral(";"));
    std::vector<std::unique_ptr<report::ReportComponent>> parts;
    for (const report::XmlNode &child : node.children) {
        std::unique_ptr<report::ReportComponent> part;
        if (child.name == TrptBarCodeInternalView::kClassName)
            part = std::make_unique<TrptBarCodeInternalView>();
        else if (child.name == TrptBarCodeInternal2DView::kClassName)
            part = std::make_unique<TrptBarCodeInternal2DView>();
        else
            continue;
        // Loaded while it has no parent, so its setters cannot reach the composite. Nodes of other
        // names are skipped, and the order of the nodes becomes the order of the row.
        part->Load(child);
        parts.push_back(std::move(part));
    }
    // One layout for all the parts: laying out after each added part made loading quadratic.
    layingOut_ = true;
    for (auto &part : parts)
        AddChild(std::move(part));
    layingOut_ = false;
    Layout();
}

// Clearing first also means that the preset's first part is added to an empty row and so gets no
// gap.
void TrptBaseBarPreset::SetPresset(TrptBarCodeCompositeView &composite) const
{
    composite.Clear();
    Apply(composite);
}

// FType holds two choices: below 2 is EAN-8, from 2 on EAN-13, and even is the two-digit
// supplement, odd the five-digit one. Type 2 is thus EAN-13 with two digits.
void TrptBarPresetEANUPCSupp::Apply(TrptBarCodeCompositeView &composite) const
{
    TrptBarCodeInternalView *main = composite.AddLinearBarcode(FType < 2 ? bcCodeEAN8 : bcCodeEAN13);
    main->SetTextSup(QStringLiteral("ISBN 000-0-01234-567-8"));
    TrptBarCodeInternalView *supplement =
        composite.AddLinearBarcode(FType % 2 == 0 ? bcCodeUPC_Supp2 : bcCodeUPC_Supp5);
    // Set after the type, because SetBarType replaces the text with a sample.
    supplement->SetText(QStringLiteral("12345"));
    supplement->GetBarcodeText().TextSettings.SetBarTextPos(TrptBarTextPos::btpTop);
    supplement->Position().LeftPadding = 3;
    supplement->Position().RelativityTopPosition = TRelativityTopPosition::rtTextPos;
    supplement->Position().RelativityBootomPosition = TRelativityBootomPosition::rbTextPos;
    // The lines above change the text position and the placement directly, without a notification,
    // so the row has to be laid out here.
    composite.Layout();
}

const std::vector<std::unique_ptr<TrptBaseBarPreset>> &BarPresets()
{
    // Built on the first call and kept for the program's life. A lambda fills it because an
    // initializer list cannot hand over unique_ptr elements. The order is what the BarPreset
    // property counts by.
    static const std::vector<std::unique_ptr<TrptBaseBarPreset>> presets = [] {
        std::vector<std::unique_ptr<TrptBaseBarPreset>> list;
        list.push_back(std::make_unique<TrptBarPresetEANUPCSupp>(QStringLiteral("EAN8 + UPC_Supp2"), 0));
        list.push_back(std::make_unique<TrptBarPresetEANUPCSupp>(QStringLiteral("EAN8 + UPC_Supp5"), 1));
        list.push_back(std::make_unique<TrptBarPresetEANUPCSupp>(QStringLiteral("EAN13 + UPC_Supp2"), 2));
        list.push_back(std::make_unique<TrptBarPresetEANUPCSupp>(QStringLiteral("EAN13 + UPC_Supp5"), 3));
        return list;
    }();
    return presets;
}

QStringList BarPresetNames()
{
    // The empty first name stands for no choice and shifts the presets by one, which the BarPreset
    // setter takes off again.
    QStringList names{QString()};
    for (const auto &preset : BarPresets())
        names << preset->Name();
    return names;
}

} // namespace barcode
