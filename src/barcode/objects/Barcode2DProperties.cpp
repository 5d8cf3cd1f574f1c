/*
 * Makes the 2D encoders by type and gives each kind a set of named properties through which a
 * template or the inspector reads and changes it. The factory for encoders and the one for
 * property sets switch over the same type value, so an encoder and its set must be made with the
 * same one. A set holds no settings of its own: its getters and setters work straight on the
 * encoder it was bound to with SetWhose, which therefore comes before any other use. Values from
 * outside are clamped or checked on their way in, while cloning copies from encoder to encoder
 * without the property lists.
 */
#include "barcode/objects/Barcode2DProperties.h"

#include "barcode/AztecSymbol.h"
#include "barcode/BarcodeError.h"
#include "barcode/DataMatrix.h"
#include "barcode/DatabarSymbol.h"
#include "barcode/MaxiCodeSymbol.h"
#include "barcode/PDF417.h"
#include "barcode/PharmacodeTwoTrack.h"
#include "barcode/QRSymbol.h"
#include "barcode/draw/LogoPicture.h"
#include "platform/report/Picture.h"
#include "platform/report/PictureView.h"

namespace barcode
{

using report::BoolProperty;
using report::EnumProperty;
using report::GroupProperty;
using report::IntegerProperty;
using report::NumberProperty;
using report::Property;
using report::PropertyList;
using report::TextProperty;

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. Position carries the meaning: an entry here and the entry at the same index in
// Barcode2DTypeCaptions belong to the same type, so a new type goes into both lists at the same
// place.
const QStringList &Barcode2DTypeNames()
{
    static const QStringList names{QStringLiteral("bcCodePDF417"),   QStringLiteral("bcCodeDataMatrix"),
                                   QStringLiteral("bcCodeQR"),       QStringLiteral("bcCodeAztec"),
                                   QStringLiteral("bcCodeMaxiCode"), QStringLiteral("bcGS1DatabarE"),
                                   QStringLiteral("bcGS1DatabarES"), QStringLiteral("bcPharmacodeTT")};
    return names;
}

// Runs in the order of Barcode2DTypeNames; index 2, for example, is "QRCode" here and "bcCodeQR"
// there.
const QStringList &Barcode2DTypeCaptions()
{
    static const QStringList captions{
        QStringLiteral("PDF417"),           QStringLiteral("DataMatrix"),
        QStringLiteral("QRCode"),           QStringLiteral("Aztec"),
        QStringLiteral("MaxiCode"),         QStringLiteral("GS1 Databar E."),
        QStringLiteral("GS1 Databar E.S."), QStringLiteral("Pharmacode Two-Track")};
    return captions;
}

// Gives a new encoder with its default settings, owned by the caller. A value that matches no
// case, such as a number cast to the enumeration, yields null, which CloneEncoder2D checks for.
std::unique_ptr<TrptBarcode2DBase> CreateEncoder2D(TrptBarcode2DType type)
{
    // There is no default branch, so a compiler that warns about unhandled enumerators can point
    // here when a type is added.
    switch (type) {
    case TrptBarcode2DType::bcCodePDF417:
        return std::make_unique<TrptBarcodePDF417>();
    case TrptBarcode2DType::bcCodeQR:
        return std::make_unique<TrptBarcodeQR>();
    case TrptBarcode2DType::bcGS1DatabarE:
        return std::make_unique<TrptGS1DatabarE>();
    case TrptBarcode2DType::bcGS1DatabarES:
        return std::make_unique<TrptGS1DatabarES>();
    case TrptBarcode2DType::bcPharmacodeTT:
        return std::make_unique<TrptPTTDatabar>();
    case TrptBarcode2DType::bcCodeDataMatrix:
        return std::make_unique<TrptBarcodeDataMatrix>();
    case TrptBarcode2DType::bcCodeAztec:
        return std::make_unique<TrptBarcodeAztec>();
    case TrptBarcode2DType::bcCodeMaxiCode:
        return std::make_unique<TrptBarcodeMaxiCode>();
    }
    return nullptr;
}

namespace
{

// The logo of a picture file's bytes, kept as they are in whichever format Qt reads; null for no bytes.
// Throws PropertyError for bytes that are no picture or declare more pixels than a picture may have.
std::shared_ptr<const report::Picture> LogoFromBytes(const QByteArray &bytes)
{
    // No bytes stand for no logo, not for a failed read. The picture property's getter returns an
    // empty array for a missing logo, so an encoder without one survives being saved and loaded.
    if (bytes.isEmpty())
        return nullptr;
    QString refused;
    // Read reports a failure by returning null and leaves the reason in refused, which becomes the
    // text of the exception.
    std::shared_ptr<const report::Picture> picture = report::Picture::Read(bytes, {}, refused);
    if (!picture)
        throw report::PropertyError(refused);
    return picture;
}

// fromStdString reads the bytes as UTF-8, and the setters below write with toStdString, which
// produces UTF-8, so text outside ASCII comes back unchanged.
QString Text(const std::string &text)
{
    return QString::fromStdString(text);
}

// Builds the choice list of an enumeration property. The position of a name is the integer that
// the property's getter and setter exchange, so the order must follow the enumerators. Names are
// read as Latin-1, one character to a byte.
QStringList Names(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *name : names)
        list << QLatin1String(name);
    return list;
}

// Module sizes from a template or the inspector: a module larger than this is no label symbol, and the
// bound keeps every symbol's size in pixels far from integer overflow.
constexpr int kMaxPixelSize = 100;

// Pulls a module size into the range from smallest to kMaxPixelSize instead of refusing it: with a
// smallest of 2, 0 becomes 2 and 250 becomes 100. std::clamp needs smallest to be no greater than
// the maximum, which holds for the 1 and 2 passed here.
int PixelSizeFrom(int value, int smallest)
{
    return std::clamp(value, smallest, kMaxPixelSize);
}

// Applies a setting whose setter also encodes the text again. A value the setter refuses is raised (the
// template is damaged); a kept value with which the text does not fit leaves the message on the label,
// as a text that is too long does, so a template saved with it loads again.
template <typename Setter, typename Getter> void SetKeepingDataErrors(int value, Setter set, Getter get)
{
    // Only BarcodeError is caught; any other exception passes through whatever the getter says.
    try {
        set(value);
    } catch (const BarcodeError &) {
        // Reading the value back tells the two failures apart. If 50 was asked for and the getter
        // now gives 50, the setting was kept and only the encoding failed, so the error ends here.
        // If it still gives 30, the value was refused and the same exception goes on to the
        // caller. This relies on the setter storing an accepted value before it encodes.
        if (get() != value)
            throw;
    }
}

// Common base of the sets that read or write an encoder, giving them the bound encoder under its
// concrete type.
template <typename Encoder> class TypedProperties : public TrptBarcode2DProperties
{
  protected:
    // The cast is unchecked, so FWhose must already be set and must point to an Encoder;
    // CreateProperties2D binds it before handing a set out. The method is const but returns a
    // changeable encoder, because constness of the set does not extend to the object it points to.
    Encoder &W() const { return static_cast<Encoder &>(*FWhose); }
};

// Properties of PDF417, including the nested macro groups. Module width and height are separate
// settings here, where the other kinds with a module size have a single PixelSize.
class TrptPDF417Properties : public TypedProperties<TrptBarcodePDF417>
{
  public:
    void Assign(const TrptBarcode2DProperties &source) override
    {
        // A set of another kind leaves this one untouched, so a caller can assign between sets
        // without first comparing types. Assigning a set to itself does nothing.
        const auto *other = dynamic_cast<const TrptPDF417Properties *>(&source);
        if (!other || other == this)
            return;
        const TrptBarcodePDF417 &from = other->W();
        TrptBarcodePDF417 &to = W();
        to.SetAspectRatio(from.AspectRatio());
        to.SetColumns(from.Columns());
        to.SetRows(from.Rows());
        to.SetErrorCorrection(from.ErrorCorrection());
        to.SetCodePage(from.CodePage());
        to.SetCompactionMode(from.CompactionMode());
        to.SetPixelWidth(from.PixelWidth());
        to.SetPixelHeight(from.PixelHeight());
        // The macro fields sit in an object of their own inside the encoder, so they are copied by
        // that object's Assign and the two encoders do not come to share it.
        to.MacroInfo().Assign(other->W().MacroInfo());
    }

    // The lambdas hold plain pointers into the encoder, so the returned list may be used only
    // while that encoder lives. A setter takes effect at once; there is no later step that applies
    // the list. Enumerations and module sizes are limited here, while the other numbers reach the
    // encoder's setters as they come.
    PropertyList Properties() override
    {
        TrptBarcodePDF417 *w = &W();
        TrptMacroInfo *macro = &w->MacroInfo();
        return {
            NumberProperty(
                QStringLiteral("AspectRatio"), [w] { return w->AspectRatio(); },
                [w](double v) { w->SetAspectRatio(v); }),
            IntegerProperty(
                QStringLiteral("Columns"), [w] { return w->Columns(); }, [w](int v) { w->SetColumns(v); }),
            IntegerProperty(
                QStringLiteral("Rows"), [w] { return w->Rows(); }, [w](int v) { w->SetRows(v); }),
            EnumProperty(
                QStringLiteral("ErrorCorrection"),
                Names({"AutoCorr", "Level0", "Level1", "Level2", "Level3", "Level4", "Level5", "Level6",
                       "Level7", "Level8"}),
                [w] { return static_cast<int>(w->ErrorCorrection()); },
                [w](int v) {
                    // The clamp keeps a number from a template within the ten names above before
                    // it is cast. AutoCorr is 0 and Level0 is 1, so a stored 12 is taken as 9,
                    // which is Level8. Adding a name means raising this bound too.
                    w->SetErrorCorrection(static_cast<PDF417ErrorCorrection>(std::clamp(v, 0, 9)));
                }),
            IntegerProperty(
                QStringLiteral("CodePage"), [w] { return w->CodePage(); }, [w](int v) { w->SetCodePage(v); }),
            EnumProperty(
                QStringLiteral("CompactionMode"), Names({"AutoCompaction", "TextComp", "Numeric", "Binary"}),
                [w] { return static_cast<int>(w->CompactionMode()); },
                [w](int v) { w->SetCompactionMode(static_cast<PDF417CompactionMode>(std::clamp(v, 0, 3))); }),
            IntegerProperty(
                QStringLiteral("PixelWidth"), [w] { return w->PixelWidth(); },
                [w](int v) { w->SetPixelWidth(PixelSizeFrom(v, 1)); }),
            IntegerProperty(
                QStringLiteral("PixelHeight"), [w] { return w->PixelHeight(); },
                [w](int v) { w->SetPixelHeight(PixelSizeFrom(v, 1)); }),
            GroupProperty(
                QStringLiteral("MacroInfo"),
                [macro] {
                    // These pointers are locals, but the lambdas below copy them, and the objects
                    // they point to belong to the macro info. The getters and setters therefore
                    // still work after this function has returned.
                    TrptMacroRequiredFields *required = &macro->RequiredFields();
                    TrptMacroOptionalFields *optional = &macro->OptionalFields();
                    return PropertyList{
                        BoolProperty(
                            QStringLiteral("MacroPDF"), [macro] { return macro->MacroPDF(); },
                            [macro](bool v) { macro->SetMacroPDF(v); }),
                        GroupProperty(QStringLiteral("RequiredFields"),
                                      [required] {
                                          // The nested list is made by a function handed to the
                                          // group, so its values are read from the encoder through
                                          // the getters and not stored when the outer list is
                                          // built.
                                          return PropertyList{
                                              IntegerProperty(
                                                  QStringLiteral("SegmentIndex"),
                                                  [required] { return required->SegmentIndex(); },
                                                  [required](int v) { required->SetSegmentIndex(v); }),
                                              TextProperty(
                                                  QStringLiteral("FileID"),
                                                  [required] { return Text(required->FileID()); },
                                                  [required](const QString &v) {
                                                      required->SetFileID(v.toStdString());
                                                  }),
                                              BoolProperty(
                                                  QStringLiteral("LastSegment"),
                                                  [required] { return required->LastSegment(); },
                                                  [required](bool v) { required->SetLastSegment(v); }),
                                          };
                                      }),
                        GroupProperty(QStringLiteral("OptionalFields"),
                                      [optional] {
                                          return PropertyList{
                                              TextProperty(
                                                  QStringLiteral("FileName"),
                                                  [optional] { return Text(optional->FileName()); },
                                                  [optional](const QString &v) {
                                                      optional->SetFileName(v.toStdString());
                                                  }),
                                              IntegerProperty(
                                                  QStringLiteral("SegmentCount"),
                                                  [optional] { return optional->SegmentCount(); },
                                                  [optional](int v) { optional->SetSegmentCount(v); }),
                                              TextProperty(
                                                  QStringLiteral("Sender"),
                                                  [optional] { return Text(optional->Sender()); },
                                                  [optional](const QString &v) {
                                                      optional->SetSender(v.toStdString());
                                                  }),
                                              TextProperty(
                                                  QStringLiteral("Addressee"),
                                                  [optional] { return Text(optional->Addressee()); },
                                                  [optional](const QString &v) {
                                                      optional->SetAddressee(v.toStdString());
                                                  }),
                                          };
                                      }),
                    };
                }),
        };
    }
};

// Properties of the QR encoder. Besides plain values it has two groups that edit objects inside
// the encoder, the logo and the graphic marker.
class TrptQRProperties : public TypedProperties<TrptBarcodeQR>
{
  public:
    void Assign(const TrptBarcode2DProperties &source) override
    {
        // Same rule as for PDF417: a source of another kind, or this set itself, changes nothing.
        const auto *other = dynamic_cast<const TrptQRProperties *>(&source);
        if (!other || other == this)
            return;
        const TrptBarcodeQR &from = other->W();
        TrptBarcodeQR &to = W();
        to.SetEncoding(from.Encoding());
        to.SetQuietZone(from.QuietZone());
        to.SetErrorLevels(from.ErrorLevels());
        to.SetCodepage(from.Codepage());
        to.Logo().Assign(other->W().Logo());
        to.SetGS1Rule(from.GS1Rule());
    }

    PropertyList Properties() override
    {
        // One pointer serves all the lambdas, including those inside the groups, so the encoder
        // must stay where it is for as long as the list is in use.
        TrptBarcodeQR *w = &W();
        return {
            EnumProperty(
                QStringLiteral("Encoding"),
                Names({"qrAuto", "qrNumeric", "qrAlphanumeric", "qrISO88591", "qrUTF8NoBOM", "qrUTF8BOM",
                       "qrShift_JIS"}),
                [w] { return static_cast<int>(w->Encoding()); },
                [w](int v) { w->SetEncoding(static_cast<TQRCodeEncoding>(std::clamp(v, 0, 6))); }),
            IntegerProperty(
                QStringLiteral("QuietZone"), [w] { return w->QuietZone(); },
                [w](int v) { w->SetQuietZone(v); }),
            EnumProperty(
                QStringLiteral("ErrorLevels"), Names({"ecL", "ecM", "ecQ", "ecH"}),
                [w] { return static_cast<int>(w->ErrorLevels()); },
                [w](int v) { w->SetErrorLevels(static_cast<TQRErrorLevels>(std::clamp(v, 0, 3))); }),
            IntegerProperty(
                QStringLiteral("PixelSize"), [w] { return w->PixelSize(); },
                [w](int v) { w->SetPixelSize(PixelSizeFrom(v, 2)); }),
            IntegerProperty(
                QStringLiteral("CodePage"), [w] { return w->Codepage(); }, [w](int v) { w->SetCodepage(v); }),
            GroupProperty(QStringLiteral("Logo"),
                          [w] {
                              TrptBarcodeLogo *logo = &w->Logo();
                              // The picture property is filled in by hand because it needs more
                              // than a getter and a setter: it can also be exchanged as a shared
                              // picture, and it can tell how large it is drawn.
                              Property picture{QStringLiteral("Logo"), report::PropertyKind::Picture};
                              picture.get = [logo] {
                                  // The shared pointer is held in a local so that the picture
                                  // stays alive while its bytes are taken.
                                  const std::shared_ptr<const report::Picture> shared = LogoPicture(*logo);
                                  return QVariant(shared ? shared->Bytes() : QByteArray());
                              };
                              picture.set = [logo](const QVariant &v) {
                                  // The bytes are read before the logo is touched, so a
                                  // PropertyError from LogoFromBytes leaves the present logo in
                                  // place.
                                  SetLogoPicture(*logo, LogoFromBytes(v.toByteArray()));
                              };
                              // This pair passes the already read picture itself, which saves
                              // going through its bytes and reading them again.
                              picture.picture = [logo] { return LogoPicture(*logo); };
                              picture.setPicture = [logo](std::shared_ptr<const report::Picture> shared) {
                                  SetLogoPicture(*logo, std::move(shared));
                              };
                              // Report pixels at zoom 1 are 1/96 inch.
                              picture.drawnSize = [w, logo] {
                                  // Gives the pixels the logo needs at the finest drawing
                                  // resolution, never more than the picture has. Without a logo
                                  // the size is taken as 1 by 1, which makes the result 1 by 1 as
                                  // well.
                                  const std::shared_ptr<const report::Picture> shared = LogoPicture(*logo);
                                  const QSize own = shared ? shared->Size() : QSize(1, 1);
                                  const double scale =
                                      std::abs(w->Zoom()) * report::FinestDrawResolution / 96;
                                  // Rounds up, then limits the side to between 1 and the picture's
                                  // own. At a scale of 6, a width of 50 needs 300 pixels; a
                                  // picture 200 wide gives 200, one 400 wide gives 300. A width of
                                  // 0 gives 1, and a negative one counts by its absolute value.
                                  // The inner max keeps the upper limit from falling below 1,
                                  // since std::clamp is undefined when its limits are reversed.
                                  const auto side = [scale](int reportPixels, int most) {
                                      return int(std::clamp(std::ceil(std::abs(reportPixels) * scale), 1.0,
                                                            double(std::max(1, most))));
                                  };
                                  return QSize(side(logo->Width(), own.width()),
                                               side(logo->Height(), own.height()));
                              };
                              return PropertyList{
                                  picture,
                                  IntegerProperty(
                                      QStringLiteral("Width"), [logo] { return logo->Width(); },
                                      [logo](int v) { logo->SetWidth(v); }),
                                  IntegerProperty(
                                      QStringLiteral("Height"), [logo] { return logo->Height(); },
                                      [logo](int v) { logo->SetHeight(v); }),
                              };
                          }),
            GroupProperty(QStringLiteral("GraphicMarker"),
                          [w] {
                              // The marker is part of the encoder, so its setters change the
                              // encoder's own object and nothing has to be written back.
                              TrptBarcodeGraphicMarker *marker = &w->GraphicMarker();
                              return PropertyList{
                                  BoolProperty(
                                      QStringLiteral("ShowGraphicMarker"),
                                      [marker] { return marker->ShowGraphicMarker(); },
                                      [marker](bool v) { marker->SetShowGraphicMarker(v); }),
                                  IntegerProperty(
                                      QStringLiteral("WidthLine"), [marker] { return marker->WidthLine(); },
                                      [marker](int v) { marker->SetWidthLine(v); }),
                                  IntegerProperty(
                                      QStringLiteral("Distance"), [marker] { return marker->Distance(); },
                                      [marker](int v) { marker->SetDistance(v); }),
                              };
                          }),
            BoolProperty(
                QStringLiteral("GS1Rule"), [w] { return w->GS1Rule(); }, [w](bool v) { w->SetGS1Rule(v); }),
        };
    }
};

// Names for the symbol sizes, in the order of the enumerators they are cast to: AutoSize is 0,
// Size10x10 is 1 and Size8x18 is 3. The 27 sizes after AutoSize make 27 the highest index, which
// is the bound used by the SymbolSize setter, so list and bound change together.
QStringList DataMatrixSizeNames()
{
    QStringList names{QStringLiteral("AutoSize")};
    for (const char *size :
         {"10x10", "12x12", "8x18",  "14x14", "8x32",  "16x16", "12x26", "18x18", "20x20",
          "12x36", "22x22", "16x36", "24x24", "26x26", "16x48", "32x32", "36x36", "40x40",
          "44x44", "48x48", "52x52", "64x64", "72x72", "80x80", "88x88", "96x96", "104x104"})
        names << QStringLiteral("Size") + QLatin1String(size);
    return names;
}

// Properties of the DataMatrix encoder, all of them plain values without groups.
class TrptDataMatrixProperties : public TypedProperties<TrptBarcodeDataMatrix>
{
  public:
    void Assign(const TrptBarcode2DProperties &source) override
    {
        // The pointer form of dynamic_cast gives null for a set of another kind, which ends the
        // assignment without an exception.
        const auto *other = dynamic_cast<const TrptDataMatrixProperties *>(&source);
        if (!other || other == this)
            return;
        const TrptBarcodeDataMatrix &from = other->W();
        TrptBarcodeDataMatrix &to = W();
        to.SetCodePage(from.CodePage());
        to.SetPixelSize(from.PixelSize());
        to.SetSymbolSize(from.SymbolSize());
        to.SetEncoding(from.Encoding());
        to.SetGS1Rule(from.GS1Rule());
    }

    PropertyList Properties() override
    {
        TrptBarcodeDataMatrix *w = &W();
        // Built once and shared by later calls, because the list is the same for every encoder.
        static const QStringList sizes = DataMatrixSizeNames();
        return {
            IntegerProperty(
                QStringLiteral("CodePage"), [w] { return w->CodePage(); }, [w](int v) { w->SetCodePage(v); }),
            IntegerProperty(
                QStringLiteral("PixelSize"), [w] { return w->PixelSize(); },
                [w](int v) { w->SetPixelSize(PixelSizeFrom(v, 2)); }),
            EnumProperty(
                QStringLiteral("SymbolSize"), sizes, [w] { return static_cast<int>(w->SymbolSize()); },
                [w](int v) { w->SetSymbolSize(static_cast<DatamatrixSymbolSize>(std::clamp(v, 0, 27))); }),
            EnumProperty(
                QStringLiteral("Encoding"),
                Names({"Auto", "Ascii", "C40", "Txt", "Base256", "X12", "Edifact"}),
                [w] { return static_cast<int>(w->Encoding()); },
                [w](int v) { w->SetEncoding(static_cast<DatamatrixEncoding>(std::clamp(v, 0, 6))); }),
            BoolProperty(
                QStringLiteral("GS1Rule"), [w] { return w->GS1Rule(); }, [w](bool v) { w->SetGS1Rule(v); }),
        };
    }
};

// Properties of the Aztec encoder. Its error correction share can make the text no longer fit,
// which is why that setter is wrapped.
class TrptAztecProperties : public TypedProperties<TrptBarcodeAztec>
{
  public:
    void Assign(const TrptBarcode2DProperties &source) override
    {
        // The setter is called directly here, without SetKeepingDataErrors, so a BarcodeError it
        // raises reaches the caller of Assign.
        if (const auto *other = dynamic_cast<const TrptAztecProperties *>(&source); other && other != this)
            W().SetMinECCPercent(other->W().MinECCPercent());
    }

    PropertyList Properties() override
    {
        TrptBarcodeAztec *w = &W();
        return {
            IntegerProperty(
                QStringLiteral("MinECCPercent"), [w] { return w->MinECCPercent(); },
                [w](int v) {
                    // The value goes in without a clamp, so that a percentage the encoder refuses
                    // is raised as an error and not silently replaced by a near one. A percentage
                    // it keeps stays set even when the present text does not fit with it.
                    SetKeepingDataErrors(
                        v, [w](int value) { w->SetMinECCPercent(value); },
                        [w] { return w->MinECCPercent(); });
                }),
            IntegerProperty(
                QStringLiteral("PixelSize"), [w] { return w->PixelSize(); },
                [w](int v) { w->SetPixelSize(PixelSizeFrom(v, 1)); }),
        };
    }
};

// Properties of the MaxiCode encoder, whose single entry is the mode; no module size is offered.
class TrptMaxiCodeProperties : public TypedProperties<TrptBarcodeMaxiCode>
{
  public:
    void Assign(const TrptBarcode2DProperties &source) override
    {
        if (const auto *other = dynamic_cast<const TrptMaxiCodeProperties *>(&source); other && other != this)
            W().SetMode(other->W().Mode());
    }

    PropertyList Properties() override
    {
        TrptBarcodeMaxiCode *w = &W();
        return {IntegerProperty(
            QStringLiteral("Mode"), [w] { return w->Mode(); },
            [w](int v) {
                // Handled like Aztec's percentage: a refused mode is raised, while a mode that is
                // kept but does not suit the present text stays set.
                SetKeepingDataErrors(
                    v, [w](int value) { w->SetMode(value); }, [w] { return w->Mode(); });
            })};
    }
};

// The empty set, used for both bcGS1DatabarE and bcPharmacodeTT. It never looks at its encoder, so
// it derives from the plain base and not from TypedProperties. Having it spares callers a special
// case for types with nothing to edit.
class TrptGS1DatabarProperties : public TrptBarcode2DProperties
{
  public:
    void Assign(const TrptBarcode2DProperties &) override {}
    PropertyList Properties() override { return {}; }
};

// Offers the column count of the stacked symbol. Assign takes nothing over from another set;
// CloneEncoder2D copies the count itself.
class TrptGS1DatabarESProperties : public TypedProperties<TrptGS1DatabarES>
{
  public:
    void Assign(const TrptBarcode2DProperties &) override {}
    PropertyList Properties() override
    {
        // Only the lower end is limited: 0 or a negative count becomes 1, and larger numbers go to
        // the encoder as they are.
        TrptGS1DatabarES *w = &W();
        return {IntegerProperty(
            QStringLiteral("Columns"), [w] { return w->Columns(); },
            [w](int v) { w->SetColumns(std::max(1, v)); })};
    }
};

} // namespace

// Makes the property set for a type and binds it to the encoder. The type must be one of those
// listed, and whose must be the kind of encoder that CreateEncoder2D makes for it, because the
// sets cast it without a check. The caller keeps ownership of the encoder and must let it outlive
// the set.
std::unique_ptr<TrptBarcode2DProperties> CreateProperties2D(TrptBarcode2DType type, TrptBarcode2DBase *whose)
{
    std::unique_ptr<TrptBarcode2DProperties> set;
    switch (type) {
    case TrptBarcode2DType::bcCodePDF417:
        set = std::make_unique<TrptPDF417Properties>();
        break;
    case TrptBarcode2DType::bcCodeQR:
        set = std::make_unique<TrptQRProperties>();
        break;
    case TrptBarcode2DType::bcGS1DatabarES:
        set = std::make_unique<TrptGS1DatabarESProperties>();
        break;
    // Neither of these two types has settings to show, so they share the empty set.
    case TrptBarcode2DType::bcGS1DatabarE:
    case TrptBarcode2DType::bcPharmacodeTT:
        set = std::make_unique<TrptGS1DatabarProperties>();
        break;
    case TrptBarcode2DType::bcCodeDataMatrix:
        set = std::make_unique<TrptDataMatrixProperties>();
        break;
    case TrptBarcode2DType::bcCodeAztec:
        set = std::make_unique<TrptAztecProperties>();
        break;
    case TrptBarcode2DType::bcCodeMaxiCode:
        set = std::make_unique<TrptMaxiCodeProperties>();
        break;
    }
    // Binding comes last and in one place for all types; until then W() has no encoder to return.
    set->SetWhose(whose);
    return set;
}

// Makes an independent encoder with the settings of source, or null when the type is unknown. The
// type must match the real class of source: for QR and the stacked Databar a mismatch ends in
// std::bad_cast from the reference casts below.
std::unique_ptr<TrptBarcode2DBase> CloneEncoder2D(TrptBarcode2DType type, const TrptBarcode2DBase &source)
{
    std::unique_ptr<TrptBarcode2DBase> copy = CreateEncoder2D(type);
    if (!copy)
        return nullptr;
    // The general Assign runs first, through the base class, and the parts particular to a kind
    // are added after it.
    copy->Assign(source);
    // The new encoder's own class decides which extra parts are copied, so types without any fall
    // through both tests.
    if (auto *qr = dynamic_cast<TrptBarcodeQR *>(copy.get())) {
        const auto &from = dynamic_cast<const TrptBarcodeQR &>(source);
        qr->Logo().Assign(from.Logo());
        qr->GraphicMarker().Assign(from.GraphicMarker());
    } else if (auto *stacked = dynamic_cast<TrptGS1DatabarES *>(copy.get())) {
        // The column count is set explicitly, so a copy of a symbol stacked in 4 columns is laid
        // out in 4 columns too.
        stacked->SetColumns(dynamic_cast<const TrptGS1DatabarES &>(source).Columns());
    }
    return copy;
}

} // namespace barcode
