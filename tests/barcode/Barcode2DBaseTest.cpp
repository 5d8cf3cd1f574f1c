/*
 * Checks the base class of the 2D symbols through two small subclasses: one is fed a module matrix
 * directly, the other draws a single bar as tall as its row count. The first tests cover how dark
 * modules become rectangles plus single-module dots, comparing the result with hand-worked cases
 * and with a plain search over random matrices. The later ones check pixel sizes, text bands and
 * rotation, either on a recording canvas that keeps each fill and text or on pixels of a rendered
 * image. Expected values build on one another: a text band of 16 pixels, for instance, shifts the
 * modules by that much when the line is on top.
 */
#include "barcode/Barcode2DBase.h"
#include "barcode/draw/QPainterBarcodeCanvas.h"

#include "RecordingBarcodeCanvas.h"

#include <gtest/gtest.h>

#include <QImage>

#include <random>
#include <string>
#include <vector>

using namespace barcode;

namespace
{

// A symbology whose module matrix the test sets directly.
class MatrixSymbol : public TrptBarcode2DBaseWithUnion
{
  public:
    void SetMatrix(const T2DBooleanArray &matrix, int quietZoneModules = 0)
    {
        // The stored size counts the quiet zone on both sides, so 21 modules with a zone of 2 make
        // 25. The cover call needs this full size together with the zone to place the matrix.
        FWidth = matrix.Columns() + 2 * quietZoneModules;
        FHeight = matrix.Rows() + 2 * quietZoneModules;
        T2DBooleanArrayToVectorPrimitives(matrix, FWidth, FHeight, quietZoneModules);
    }
};

// A scaled symbology: one full-height bar per column, its rows following the object height.
class ScaledSymbol : public TrptBarcode2DBaseWithUnion
{
  public:
    // Returning true is what lets SetHeight change the row count; MatrixSymbol does not override
    // this, and its rows stay as they are.
    bool IsScaled() const override { return true; }
    // Reads FHeight as the row count already worked out by the base and leaves it alone; the text
    // and the flag play no part.
    void RebuildSymbol(const std::string &, bool) override
    {
        // Figures are added, not replaced, so without this a bar from an earlier height would stay
        // beside the new one.
        ClearFigures();
        FWidth = 1;
        FVectorPrimitivesAdd(0, 0, 1, FHeight);
        ++rebuilds;
    }
    int rebuilds = 0;
};

// '#' is a dark module and any other character a light one. The first row sets the column count,
// so there must be at least one row and none may be shorter than the first: the indexing is
// unchecked.
T2DBooleanArray MatrixFromRows(const std::vector<std::string> &rows)
{
    T2DBooleanArray matrix(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (int r = 0; r < matrix.Rows(); ++r)
        for (int c = 0; c < matrix.Columns(); ++c)
            matrix.Set(c, r, rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == '#');
    return matrix;
}

// The search as the label layout describes it, cell by cell, for checking the incremental cover.
std::vector<TrptModuleRect> ReferenceCover(T2DBooleanArray m, std::vector<TrptPoint> &dots)
{
    // Greedy: each pass takes the largest dark rectangle left, clears it from m, which is a copy
    // of the caller's matrix, and searches again.
    std::vector<TrptModuleRect> rects;
    for (;;) {
        // Starts at area 1, so a lone cell never replaces it; an area still below 2 after the scan
        // means only single cells are left, and those become dots.
        TrptModuleRect best{1, 1, 1, 1};
        for (int c = 0; c < m.Columns(); ++c)
            for (int r = 0; r < m.Rows(); ++r) {
                if (!m.Get(c, r))
                    continue;
                // The lowest row still usable for a rectangle whose top-left cell is (c, r). It
                // can only shrink as columns are added, because a rectangle is no taller than its
                // shortest column.
                int limit = m.Rows();
                int width = 0;
                for (int c2 = c; c2 < m.Columns() && m.Get(c2, r); ++c2) {
                    ++width;
                    for (int r2 = r; r2 < limit; ++r2) {
                        if (!m.Get(c2, r2)) {
                            limit = r2;
                            break;
                        }
                        const int height = r2 - r + 1;
                        // Strictly greater, so the first shape found wins a tie. With columns in
                        // the outer loop that is the leftmost cell, then the topmost, then the
                        // narrowest shape: for "##" over "#." the 1 x 2 column is met before the 2
                        // x 1 row.
                        if (width * height > best.Width * best.Height)
                            best = TrptModuleRect{c, r, width, height};
                    }
                }
            }
        if (best.Width * best.Height < 2)
            break;
        rects.push_back(best);
        for (int c = best.Left; c < best.Left + best.Width; ++c)
            for (int r = best.Top; r < best.Top + best.Height; ++r)
                m.Set(c, r, false);
    }
    // Dots are listed column by column, top to bottom; the comparison by index relies on this
    // order.
    for (int c = 0; c < m.Columns(); ++c)
        for (int r = 0; r < m.Rows(); ++r)
            if (m.Get(c, r))
                dots.push_back(TrptPoint{c, r});
    return rects;
}

} // namespace

TEST(Barcode2DUnion, SmallMatricesAndTieBreaks)
{
    struct Case {
        std::vector<std::string> rows;
        std::vector<TrptModuleRect> rects;
        std::vector<int> dotColumns, dotRows;
    };
    const std::vector<Case> cases = {
        {{"#"}, {}, {0}, {0}},
        {{"###", "###"}, {{0, 0, 3, 2}}, {}, {}},
        // equal areas: the leftmost first
        {{"#.##", "#..."}, {{0, 0, 1, 2}, {2, 0, 2, 1}}, {}, {}},
        // one cell with two shapes of the same area: the narrower
        {{"##", "#."}, {{0, 0, 1, 2}}, {1}, {0}},
        // the larger area wins over the earlier cell
        {{"#...", "#.##", "..##"}, {{2, 1, 2, 2}, {0, 0, 1, 2}}, {}, {}},
    };
    for (const Case &test : cases) {
        MatrixSymbol symbol;
        symbol.SetMatrix(MatrixFromRows(test.rows));
        EXPECT_EQ(symbol.VectorPrimitives(), test.rects) << test.rows.front();
        // Dots come as two parallel lists: GetDotsR holds the columns and GetDotsL the rows.
        EXPECT_EQ(symbol.GetDotsR(), test.dotColumns) << test.rows.front();
        EXPECT_EQ(symbol.GetDotsL(), test.dotRows) << test.rows.front();
    }
}

TEST(Barcode2DUnion, QuietZonePlacesTheMatrixInside)
{
    T2DBooleanArray full(21, 21);
    for (int c = 0; c < 21; ++c)
        for (int r = 0; r < 21; ++r)
            full.Set(c, r, true);
    MatrixSymbol symbol;
    symbol.T2DBooleanArrayToVectorPrimitives(full, 25, 25, 2);
    EXPECT_EQ(symbol.VectorPrimitives(), (std::vector<TrptModuleRect>{{2, 2, 21, 21}}));
    // A width of 4 less 2 modules on each side leaves 0. The rectangle from the call before must
    // be gone too.
    symbol.T2DBooleanArrayToVectorPrimitives(full, 4, 25, 2); // no room inside the quiet zone
    EXPECT_TRUE(symbol.VectorPrimitives().empty());
    EXPECT_TRUE(symbol.GetDotsR().empty());
}

TEST(Barcode2DUnion, IncrementalCoverEqualsTheCellByCellSearch)
{
    // A fixed seed, used without a distribution, gives the same matrices on every run, so a
    // failing round can be repeated.
    std::mt19937 random(5);
    for (int round = 0; round < 40; ++round) {
        const int columns = 1 + static_cast<int>(random() % 23);
        const int rows = 1 + static_cast<int>(random() % 23);
        // 30 to 89 percent dark, which mixes scattered dots with large overlapping rectangles.
        const unsigned density = 30 + random() % 60;
        T2DBooleanArray matrix(columns, rows);
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < rows; ++r)
                matrix.Set(c, r, random() % 100 < density);
        std::vector<TrptPoint> dots;
        const std::vector<TrptModuleRect> expected = ReferenceCover(matrix, dots);
        MatrixSymbol symbol;
        symbol.SetMatrix(matrix);
        ASSERT_EQ(symbol.VectorPrimitives(), expected) << "round " << round;
        // Must stop the test on a mismatch, as the loop below indexes the symbol's lists by the
        // expected count.
        ASSERT_EQ(symbol.GetDotsR().size(), dots.size());
        for (std::size_t i = 0; i < dots.size(); ++i) {
            EXPECT_EQ(symbol.GetDotsR()[i], dots[i].X);
            EXPECT_EQ(symbol.GetDotsL()[i], dots[i].Y);
        }
    }
}

TEST(Barcode2DBase, SizesWithTextLines)
{
    MatrixSymbol symbol;
    symbol.SetMatrix(T2DBooleanArray(21, 21));
    symbol.SetPixelWidth(4);
    symbol.SetPixelHeight(4);
    symbol.SetQuietZone(3);
    // 21 modules of 4 pixels, plus the quiet zone of 3, here in pixels, on both sides.
    EXPECT_EQ(symbol.Width(), 84 + 6);
    // 10 pt at 96 dpi is 13 pixels; its band adds a quarter: 16.
    EXPECT_EQ(symbol.GetFooterHeight(), 16);
    EXPECT_EQ(symbol.Height(), 84 + 6 + 16);
    symbol.SetTextSup("sup"); // 7 pt: 9 pixels, band 11, counted even with ShowText off
    symbol.SetShowText(false);
    EXPECT_EQ(symbol.GetFooterHeight(), 0);
    EXPECT_EQ(symbol.Height(), 84 + 6 + 11);
    symbol.SetRotation(90);
    // A quarter turn swaps the sides, so the text band now adds to the width.
    EXPECT_EQ(symbol.GetRotatedWidth(), 84 + 6 + 11);
    EXPECT_EQ(symbol.GetRotatedHeigh(), 84 + 6);
    symbol.SetHeight(500); // not scaled: ignored
    EXPECT_EQ(symbol.SymbolRows(), 21);
}

TEST(Barcode2DBase, ScaledSymbolDerivesItsRowsFromTheObjectHeight)
{
    ScaledSymbol symbol;
    symbol.SetPixelHeight(1);
    symbol.SetHeight(40);
    EXPECT_EQ(symbol.Height(), 24 + 16); // 40 pixels less the 16-pixel text band give 24 rows
    EXPECT_EQ(symbol.SymbolRows(), 24);
    EXPECT_EQ(symbol.VectorPrimitives(), (std::vector<TrptModuleRect>{{0, 0, 1, 24}}));
    // Taken as a baseline because the setters above may already have rebuilt the symbol; only the
    // one rebuild by SetText counts.
    const int before = symbol.rebuilds;
    symbol.SetText("other");
    EXPECT_EQ(symbol.rebuilds, before + 1);
}

TEST(Barcode2DBase, ModulesTurnWithTheRotation)
{
    // One dark module at the top-left of a 3 x 2 symbol, 2 x 2 pixels a module, drawn at (100, 50).
    struct Case {
        int rotation;
        TrptRect rect;
    };
    // The rectangle runs from the module's own top-left corner, after turning, to the opposite
    // one, so left may exceed right. The symbol is 6 x 4 pixels: at 180 degrees that corner lands
    // at (100 + 6, 50 + 4) and the other 2 pixels back, at (104, 52).
    for (const Case &test : {Case{0, {100, 50, 102, 52}}, Case{90, {100, 56, 102, 54}},
                             Case{180, {106, 54, 104, 52}}, Case{270, {104, 50, 102, 52}}}) {
        MatrixSymbol symbol;
        symbol.SetMatrix(MatrixFromRows({"#..", "..."}));
        symbol.SetShowText(false);
        symbol.SetRotation(test.rotation);
        testsupport::RecordingBarcodeCanvas canvas;
        symbol.Draw2DBarcode(canvas, 1.0, 1.0, 100, 50);
        ASSERT_EQ(canvas.fills.size(), 1u);
        EXPECT_EQ(canvas.fills[0].diagonal, test.rect) << test.rotation;
        EXPECT_EQ(canvas.fills[0].color, clBlack);
        EXPECT_TRUE(canvas.texts.empty());
    }
}

TEST(Barcode2DBase, TextLinePlacement)
{
    MatrixSymbol symbol;
    symbol.SetMatrix(MatrixFromRows({"#.........", ".........."})); // 10 x 2 modules, 20 x 4 pixels
    symbol.SetText("AB");                                           // 14 pixels wide on the recording canvas

    testsupport::RecordingBarcodeCanvas bottom;
    symbol.Draw2DBarcode(bottom, 1.0, 1.0, 10, 20);
    ASSERT_EQ(bottom.texts.size(), 1u);
    EXPECT_EQ(bottom.texts[0].x, 10 + 10 - 7); // centred on the symbol width
    EXPECT_EQ(bottom.texts[0].y, 20 + 4);      // below the symbol
    EXPECT_EQ(bottom.texts[0].characterHeight, 13);
    EXPECT_EQ(bottom.fills[0].diagonal, (TrptRect{10, 20, 12, 22}));

    // Centring would put the start to the left of the symbol.
    symbol.SetText("ABCDEFGHIJ"); // wider than the symbol: starts at its left edge
    testsupport::RecordingBarcodeCanvas wide;
    symbol.Draw2DBarcode(wide, 1.0, 1.0, 10, 20);
    EXPECT_EQ(wide.texts[0].x, 10);

    symbol.SetText("AB");
    symbol.BarcodeText().TextSettings.SetBarTextPos(TrptBarTextPos::btpTop);
    // The two text lines keep separate positions: moving the main one leaves the other at the
    // bottom.
    EXPECT_EQ(symbol.BarcodeText().SupSettings.BarTextPos(), TrptBarTextPos::btpBottom);
    testsupport::RecordingBarcodeCanvas top;
    symbol.Draw2DBarcode(top, 1.0, 1.0, 10, 20);
    ASSERT_EQ(top.texts.size(), 1u);
    EXPECT_EQ(top.texts[0].y, 20);                                // the line at the top
    EXPECT_EQ(top.fills[0].diagonal, (TrptRect{10, 36, 12, 38})); // the modules below its 16-pixel band

    // Zoom 2 without a scaled font: the characters keep their size, the band follows the zoom.
    symbol.SetFontScaled(false);
    symbol.SetZoom(2.0);
    testsupport::RecordingBarcodeCanvas zoomed;
    symbol.Draw2DBarcode(zoomed, 1.0, 1.0, 10, 20);
    EXPECT_EQ(zoomed.texts[0].characterHeight, 13);
    // The 16-pixel band doubles to 32, so the modules start at 20 + 32 = 52, and each is 4 pixels
    // wide.
    EXPECT_EQ(zoomed.fills[0].diagonal, (TrptRect{10, 52, 14, 56}));

    // Any other angle: modules as at 0 degrees, the text turned and at the origin.
    symbol.SetZoom(1.0);
    symbol.SetRotation(45);
    symbol.BarcodeText().TextSettings.SetBarTextPos(TrptBarTextPos::btpBottom);
    testsupport::RecordingBarcodeCanvas slanted;
    symbol.Draw2DBarcode(slanted, 1.0, 1.0, 10, 20);
    EXPECT_EQ(slanted.texts[0].x, 10);
    // At 0 degrees the line would sit below the modules, at 24.
    EXPECT_EQ(slanted.texts[0].y, 20);
    EXPECT_DOUBLE_EQ(slanted.texts[0].angle, 45.0);
    EXPECT_EQ(slanted.fills[0].diagonal, (TrptRect{10, 20, 12, 22}));
}

TEST(Barcode2DBase, TextHeightFollowsTheDevice)
{
    MatrixSymbol symbol;
    symbol.SetMatrix(MatrixFromRows({"#"}));
    testsupport::RecordingBarcodeCanvas screen;
    // No text was set, so the line drawn is the one the symbol starts with.
    symbol.Draw2DBarcode(screen, 2.0, 2.0, 0, 0);
    EXPECT_EQ(screen.texts[0].characterHeight, 26); // a screen canvas scales by the ratio
    testsupport::RecordingBarcodeCanvas printer;
    printer.printer = true;
    printer.dpi = 600;
    // 6.25 is 600 / 96. The height already comes from the printer's own resolution, 10 / 72 * 600
    // = 83, so applying the ratio as well would enlarge it twice.
    symbol.Draw2DBarcode(printer, 6.25, 6.25, 0, 0);
    EXPECT_EQ(printer.texts[0].characterHeight, 83); // 10 pt at 600 dpi, no further ratio
}

TEST(Barcode2DBase, RenderedModulesMatchTheMatrixAtEveryRotation)
{
    // Looks different after a half turn, so a wrong direction shows, and its cover holds both
    // rectangles and dots.
    const T2DBooleanArray matrix = MatrixFromRows({"##.#.", "#...#", "..##."});
    for (int rotation : {0, 90, 180, 270}) {
        MatrixSymbol symbol;
        symbol.SetMatrix(matrix);
        symbol.SetShowText(false);
        symbol.SetPixelWidth(3);
        symbol.SetPixelHeight(3);
        symbol.SetRotation(rotation);
        const QImage image = RenderBarcode2D(symbol, 1.0, 2);
        const bool turned = rotation == 90 || rotation == 270;
        // Five columns of 3 pixels make 15 and three rows 9; the 4 is the margin of 2 on both
        // sides.
        ASSERT_EQ(image.width(), (turned ? 9 : 15) + 4) << rotation;
        ASSERT_EQ(image.height(), (turned ? 15 : 9) + 4) << rotation;
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < 3; ++r) {
                // Where module (c, r) lands after turning the symbol counter-clockwise.
                int col = c, row = r;
                // The top-left module (0, 0) goes to column 0, row 4: the bottom-left corner of
                // the turned symbol.
                if (rotation == 90) {
                    col = r;
                    row = 4 - c;
                }
                if (rotation == 180) {
                    col = 4 - c;
                    row = 2 - r;
                }
                if (rotation == 270) {
                    col = 2 - r;
                    row = c;
                }
                // Samples the middle pixel of the 3 x 3 module, past the 2-pixel margin.
                const QColor centre = image.pixelColor(2 + col * 3 + 1, 2 + row * 3 + 1);
                EXPECT_EQ(centre == QColor(Qt::black), matrix.Get(c, r))
                    << "rotation " << rotation << " module " << c << "," << r;
            }
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    }
}
