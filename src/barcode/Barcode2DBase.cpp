/*
 * Keeps the settings of a two-dimensional symbol and draws it with its text lines at four
 * rotations. Draw2DBarcode works out the scaled sizes, places the text, moves the origin past it
 * and calls InternalDraw, where the derived classes turn modules into rectangles through
 * ModuleRect. One class draws rectangles merged beforehand by T2DBooleanArrayToVectorPrimitives,
 * the other reads a packed bit image while drawing. Scaled symbols derive their rows when Height
 * is called, and HoldEncoding with ReleaseEncoding gathers several changes into one encoding.
 */
#include "barcode/Barcode2DBase.h"

#include "barcode/BarcodeMath.h"

#include <algorithm>
#include <array>
#include <queue>
#include <tuple>

namespace barcode
{

TrptBarcode2DBase::TrptBarcode2DBase()
{
    FBarcodeText.TextSettings.Font.Size = 10;
}

// Copies settings, text and error text but not the symbol's size in modules or its original
// height, and encodes nothing; a derived class has to build its symbol afterwards.
void TrptBarcode2DBase::Assign(const TrptBarcode2DBase &source)
{
    if (&source == this)
        return;
    FShowText = source.FShowText;
    FRotation = source.FRotation;
    FText = source.FText;
    FTextSup = source.FTextSup;
    FZoom = source.FZoom;
    FPixelWidth = source.FPixelWidth;
    FPixelHeight = source.FPixelHeight;
    FFontScaled = source.FFontScaled;
    FColor = source.FColor;
    FColorBar = source.FColorBar;
    FErrorText = source.FErrorText;
    FQuietZone = source.FQuietZone;
    FBarcodeText.Assign(source.FBarcodeText);
}

// Does nothing unless overridden. The flag is true when the text is to be encoded after a change
// and false when Height has just derived a new row count.
void TrptBarcode2DBase::RebuildSymbol(const std::string &, bool) {}

// Holds nest: only the outermost one resets the flags, so an inner hold keeps a request already
// noted.
void TrptBarcode2DBase::HoldEncoding()
{
    if (FEncodingHolds++ == 0) {
        FEncodingPending = false;
        FErrorTextSetLast = false;
    }
}

// Only the release matching the outermost hold encodes, and only if an encoding was asked for
// meanwhile. A release without a hold is ignored.
void TrptBarcode2DBase::ReleaseEncoding()
{
    if (FEncodingHolds == 0 || --FEncodingHolds > 0 || !FEncodingPending)
        return;
    FEncodingPending = false;
    // Encoding may replace the error text. If a caller set one after the last request, it would
    // also have stood last without the hold, so it is put back.
    const std::string errorText = FErrorText;
    EncodeAfterHold();
    if (FErrorTextSetLast)
        FErrorText = errorText;
}

// Tells the caller whether to encode at once. Under a hold it notes the request instead, and
// forgets that an error text came last, because this request is now the later of the two.
bool TrptBarcode2DBase::EncodeNow()
{
    if (FEncodingHolds == 0)
        return true;
    FEncodingPending = true;
    FErrorTextSetLast = false;
    return false;
}

void TrptBarcode2DBase::EncodeAfterHold()
{
    if (IsScaled())
        RebuildSymbol(FText, true);
}

void TrptBarcode2DBase::SetShowText(bool value)
{
    FShowText = value;
}

void TrptBarcode2DBase::SetRotation(int value)
{
    FRotation = value;
}

void TrptBarcode2DBase::SetText(const std::string &value)
{
    if (value != FText)
        FText = value;
    // EncodeNow comes second because it has a side effect: an unscaled symbol must not leave a
    // request pending here. The rebuild also runs when the text is unchanged.
    if (IsScaled() && EncodeNow())
        RebuildSymbol(FText, true);
}

void TrptBarcode2DBase::SetZoom(double value)
{
    FZoom = value;
}

void TrptBarcode2DBase::SetFontScaled(bool value)
{
    FFontScaled = value;
}

void TrptBarcode2DBase::SetColor(TColor value)
{
    FColor = value;
}

void TrptBarcode2DBase::SetColorBar(TColor value)
{
    FColorBar = value;
}

void TrptBarcode2DBase::SetErrorText(const std::string &value)
{
    FErrorText = value;
    // Matters only under a hold, where ReleaseEncoding needs to know whether this text or an
    // encoding request came last.
    FErrorTextSetLast = FEncodingHolds > 0;
}

void TrptBarcode2DBase::SetHeight(int value)
{
    if (!IsScaled())
        return;
    FOriginalHeight = value;
    FHeight = 0; // the rows are derived when the height is next read
}

// In pixels before zoom and scale: 21 modules of 4 pixels with a quiet zone of 2 make 88.
int TrptBarcode2DBase::Width()
{
    return FWidth * FPixelWidth + 2 * FQuietZone;
}

namespace
{

// The band a text line takes: its character height and a quarter of it.
int LineBand(const TrptFont &font)
{
    // The font height is negated to get a positive character height: -13 gives 13, and with a
    // quarter of it a band of 16.
    const int characterHeight = -font.Height();
    return characterHeight + characterHeight / 4;
}

} // namespace

int TrptBarcode2DBase::Height()
{
    // A zero row count marks a scaled symbol whose rows are not yet derived, so reading the height
    // can rebuild the symbol. The test of the pixel height avoids a division by zero.
    if (IsScaled() && FHeight == 0) {
        FHeight = (FPixelHeight != 0 ? FOriginalHeight / FPixelHeight : 0) - GetFooterHeight();
        RebuildSymbol(FText, false);
    }
    int height = FHeight * FPixelHeight + 2 * FQuietZone;
    if (FShowText)
        height += LineBand(FBarcodeText.TextSettings.Font);
    if (!FTextSup.empty())
        height += LineBand(FBarcodeText.SupSettings.Font);
    return height;
}

// Width and height change places only at exactly 90 and 270; other angles count as upright.
int TrptBarcode2DBase::GetRotatedWidth()
{
    return FRotation == 90 || FRotation == 270 ? Height() : Width();
}

int TrptBarcode2DBase::GetRotatedHeigh()
{
    return FRotation == 90 || FRotation == 270 ? Width() : Height();
}

int TrptBarcode2DBase::GetFooterHeight() const
{
    return FShowText ? LineBand(FBarcodeText.TextSettings.Font) : 0;
}

void TrptBarcode2DBase::FillRect(TrptBarcodeCanvas &canvas, const TrptRect &rect)
{
    // The corners run round the outline, so the figure stays whole when right lies before left or
    // bottom above top, as ModuleRect returns for turned symbols.
    const std::array<TrptPoint, 4> corners = {
        TrptPoint{rect.Left, rect.Top}, TrptPoint{rect.Left, rect.Bottom}, TrptPoint{rect.Right, rect.Bottom},
        TrptPoint{rect.Right, rect.Top}};
    canvas.FillPolygon(corners);
}

void TrptBarcode2DBase::Draw2DBarcode(TrptBarcodeCanvas &g, double scalex, double scaley, int x, int y)
{
    const double kx = scalex * FZoom;
    const double ky = scaley * FZoom;
    int footer = 0;
    if (IsScaled()) {
        // Zeroing the rows makes Height derive them again, since the pixel size or the text
        // setting may have changed since the last time. Only that effect is wanted; the result is
        // dropped.
        FHeight = 0;
        Height();
    }
    const int symbolHeight = RoundHalfEven(FHeight * FPixelHeight * ky);
    const int symbolWidth = RoundHalfEven(FWidth * FPixelWidth * kx);
    const int qx = RoundHalfEven(FQuietZone * kx);
    const int qy = RoundHalfEven(FQuietZone * ky);

    if (FShowText) {
        const TrptTextSettings &main = FBarcodeText.TextSettings;
        const TrptTextSettings &sup = FBarcodeText.SupSettings;
        const bool hasSup = !FTextSup.empty();
        // The second text counts only when it is not empty, whereas the main text claims its side
        // even when empty.
        const bool top = main.BarTextPos() == TrptBarTextPos::btpTop ||
                         (sup.BarTextPos() == TrptBarTextPos::btpTop && hasSup);
        const bool bottom = main.BarTextPos() == TrptBarTextPos::btpBottom ||
                            (sup.BarTextPos() == TrptBarTextPos::btpBottom && hasSup);
        // The main text has first claim on a side. With both texts on the same side, only the main
        // one is drawn.
        const TextLine topLine = main.BarTextPos() == TrptBarTextPos::btpTop ? TextLine{&FText, &main.Font}
                                                                             : TextLine{&FTextSup, &sup.Font};
        const TextLine bottomLine = main.BarTextPos() == TrptBarTextPos::btpBottom
                                        ? TextLine{&FText, &main.Font}
                                        : TextLine{&FTextSup, &sup.Font};
        if (top) {
            const int turn = FRotation % 360;
            // The step is the band of the line that lies before the symbol as seen from the
            // origin: the top line at 0 and 90, the bottom line at 180 and 270.
            const TrptFont &stepFont = (turn == 180 || turn == 270) ? *bottomLine.font : *topLine.font;
            const int fh = stepFont.Height();
            // With the negative font height that LineBand expects, the step is negative too, so
            // subtracting it moves forward: a height of -13 gives -16 at scale 1, and y grows by
            // 16.
            const auto step = [&](double scale) { return RoundHalfEven((fh + fh / 4) * scale * FZoom); };
            int tx = x;
            int ty = y;
            // DrawTextLine anchors a line where the bottom text belongs, so the top line is moved
            // to the other side of the symbol. At rotation 0 going back by symbolHeight puts it at
            // y itself.
            switch (FRotation) {
            case 0:
                ty -= symbolHeight;
                break;
            case 90:
                tx -= symbolWidth;
                break;
            case 180:
                ty += symbolHeight;
                break;
            case 270:
                tx += symbolWidth;
                break;
            default:
                break;
            }
            // At 180 and 270 the bottom line lies nearest the origin and pushes the symbol on by
            // its band, so the top line beyond the symbol has to move as far.
            if (bottom) {
                if (FRotation == 180)
                    ty -= step(scaley);
                else if (FRotation == 270)
                    tx -= step(scalex);
            }
            DrawTextLine(g, topLine, tx, ty, scaley, symbolWidth, symbolHeight, qx, qy, footer);
            // At 0 and 90 the top line comes first, and the origin moves past it for the bottom
            // line and the symbol alike.
            if (FRotation == 0)
                y -= step(scaley);
            else if (FRotation == 90)
                x -= step(scalex);
        }
        if (bottom)
            DrawTextLine(g, bottomLine, x, y, scaley, symbolWidth, symbolHeight, qx, qy, footer);
        // Footer is the room ModuleRect leaves for a bottom line at 180 and 270. The top line has
        // set it too, so it is cleared when there is no bottom line.
        if (top && !bottom)
            footer = 0;
    }

    // Set after the text, because DrawTextLine leaves the brush at FColor.
    g.SetBrushColor(FColorBar);
    InternalDraw(g, scalex, scaley, x, y, footer, symbolWidth, symbolHeight, qx, qy, kx, ky);
}

// Draws one centred line at the bottom side of the symbol as turned by FRotation, and returns the
// height of its band through footer.
void TrptBarcode2DBase::DrawTextLine(TrptBarcodeCanvas &g, const TextLine &line, int xoff, int yoff,
                                     double scaley, int symbolWidth, int symbolHeight, int qx, int qy,
                                     int &footer)
{
    const TrptFont &font = *line.font;
    const double ratio = g.IsPrinterCanvas() ? 1.0 : font.PixelsPerInch * scaley / g.FontPixelsPerInch();
    // Point size to device units: 10 points at 96 dots per inch come to about 13.
    const int points = MulDiv(font.Size, g.DeviceDpiY(), 72);
    const int characterHeight =
        FFontScaled ? RoundHalfEven(points * FZoom * ratio) : RoundHalfEven(points * ratio);
    g.SelectFont(font, characterHeight, RoundHalfEven(FRotation * 10.0) / 10.0);
    g.SetBrushColor(FColor);

    // The width depends on the font, so it is measured only after SelectFont.
    const int halfText = g.TextWidth(*line.text) / 2;
    footer = characterHeight + characterHeight / 4;
    // Offset that centres the text along the symbol: a width of 84 and a text of 40 give 42 - 20 =
    // 22. A text wider than the symbol starts at its edge instead of before it.
    const int c = std::max(0, symbolWidth / 2 - halfText);
    int anchorX = 0;
    int anchorY = 0;
    // An angle other than these four leaves the anchor at the origin.
    switch (FRotation) {
    case 0:
        anchorX = c;
        anchorY = symbolHeight;
        break;
    case 90:
        anchorX = symbolHeight;
        anchorY = symbolWidth - c;
        break;
    case 180:
        anchorX = symbolWidth - c;
        anchorY = footer;
        break;
    case 270:
        anchorX = footer;
        anchorY = c;
        break;
    default:
        break;
    }
    g.TextOut(xoff + anchorX + qx, yoff + anchorY + qy, *line.text);
}

void TrptBarcode2DBase::InternalDraw(TrptBarcodeCanvas &, double, double, int, int, int, int, int, int, int,
                                     double, double)
{
}

// Maps a block of w by h modules at column c and row r to canvas pixels; dx and dy are the drawn
// width and height of the symbol. Turned symbols count columns or rows back from the far edge, so
// right may come out left of left and bottom above top.
TrptRect TrptBarcode2DBase::ModuleRect(int c, int r, int w, int h, int x, int y, int footerHeight, int dx,
                                       int dy, int paddingX, int paddingY, double kx, double ky) const
{
    const double pw = FPixelWidth;
    const double ph = FPixelHeight;
    double left = 0, right = 0, top = 0, bottom = 0;
    switch (FRotation) {
    case 90:
        left = x + kx * r * ph;
        right = left + h * kx * ph;
        top = y + dx - ky * c * pw;
        bottom = top - w * ky * pw;
        break;
    case 180:
        left = x + dx - kx * c * pw;
        right = left - w * kx * pw;
        top = y + dy + footerHeight - ky * r * ph;
        bottom = top - h * ky * ph;
        break;
    case 270:
        // At 180 and 270 the text band lies between the origin and the symbol, so its height is
        // added before counting back.
        left = x + footerHeight + dy - kx * r * ph;
        right = left - h * kx * ph;
        top = y + ky * c * pw;
        bottom = top + w * ky * pw;
        break;
    default:
        left = x + kx * c * pw;
        right = left + w * kx * pw;
        top = y + ky * r * ph;
        bottom = top + h * ky * ph;
        break;
    }
    // Edges are rounded from their exact position, not built up from rounded widths, so errors do
    // not add up: at 1.3 pixels a module the tenth one ends at 13, not at 10.
    return TrptRect{RoundHalfEven(left) + paddingX, RoundHalfEven(top) + paddingY,
                    RoundHalfEven(right) + paddingX, RoundHalfEven(bottom) + paddingY};
}

void TrptBarcode2DBaseWithUnion::FVectorPrimitivesAdd(int left, int top, int width, int height)
{
    FVectorPrimitives.push_back(TrptModuleRect{left, top, width, height});
}

void TrptBarcode2DBaseWithUnion::ClearFigures()
{
    FVectorPrimitives.clear();
    DotsR.clear();
    DotsL.clear();
}

namespace
{

// The greedy rectangle cover. For a dark cell the search widens column by column along its row; the
// height for a width is the shortest downward dark run among those columns. The best rectangle of a cell
// is its largest area at the narrowest width reaching it; the cover repeatedly takes the cell with the
// largest best area, the leftmost and then topmost on equal areas. After a rectangle is cleared only the
// cells whose search crossed it are computed again.
class RectangleCover
{
  public:
    // Works on the caller's cells and clears what it takes, so afterwards the caller finds there
    // the dark cells that fell into no rectangle. The downward runs must be complete before the
    // first Evaluate reads them.
    RectangleCover(std::vector<std::uint8_t> &cells, int columns, int rows)
        : cells_(cells), columns_(columns), rows_(rows), down_(cells.size(), 0), best_(cells.size()),
          stamp_(cells.size(), 0)
    {
        for (int c = 0; c < columns_; ++c)
            UpdateDownRuns(c, rows_ - 1);
        for (int c = 0; c < columns_; ++c)
            for (int r = 0; r < rows_; ++r)
                Evaluate(c, r);
    }

    // The next rectangle of area 2 or more; false when none is left.
    bool Next(TrptModuleRect &rect)
    {
        while (!queue_.empty()) {
            const Candidate candidate = queue_.top();
            queue_.pop();
            // The queue cannot drop entries from its middle, so outdated ones stay until they
            // surface and are recognised by their old stamp.
            if (candidate.stamp != stamp_[At(candidate.column, candidate.row)])
                continue;
            const Best &best = best_[At(candidate.column, candidate.row)];
            // Copied out before Clear, which evaluates this cell again and overwrites its best.
            // The division is exact because the area was formed as width times height.
            rect = TrptModuleRect{candidate.column, candidate.row, best.width, best.area / best.width};
            Clear(rect);
            return true;
        }
        return false;
    }

  private:
    struct Best {
        int area = 0;
        int width = 0;
    };
    struct Candidate {
        int area;
        int column;
        int row;
        unsigned stamp;
        bool operator<(const Candidate &other) const
        {
            // priority_queue puts the greatest first: larger area, then smaller column, then smaller row
            return std::tie(area, other.column, other.row) < std::tie(other.area, column, row);
        }
    };

    // Cells lie column by column, the same layout T2DBooleanArrayToVectorPrimitives uses for the
    // vector it passes in.
    std::size_t At(int c, int r) const
    {
        return static_cast<std::size_t>(c) * static_cast<std::size_t>(rows_) + static_cast<std::size_t>(r);
    }
    bool Dark(int c, int r) const { return cells_[At(c, r)] != 0; }

    // Recomputes the downward runs of column c from row fromRow upwards while they can change.
    void UpdateDownRuns(int c, int fromRow)
    {
        int below = fromRow + 1 < rows_ ? down_[At(c, fromRow + 1)] : 0;
        for (int r = fromRow; r >= 0; --r) {
            const int run = Dark(c, r) ? below + 1 : 0;
            down_[At(c, r)] = run;
            below = run;
        }
    }

    void Evaluate(int c, int r)
    {
        Best best;
        if (Dark(c, r)) {
            int shortest = rows_;
            for (int c2 = c; c2 < columns_ && Dark(c2, r); ++c2) {
                shortest = std::min(shortest, down_[At(c2, r)]);
                const int width = c2 - c + 1;
                // Strictly greater, so the narrowest width wins a tie. Downward runs of 3, 3 and 1
                // give areas 3, 6 and 3, and the best is 2 wide and 3 high.
                if (width * shortest > best.area)
                    best = Best{width * shortest, width};
            }
        }
        const std::size_t index = At(c, r);
        best_[index] = best;
        // Raised even if nothing is queued below, so that the cell's earlier entries lose their
        // validity.
        ++stamp_[index];
        // Single cells are left out of the queue; they stay dark and become dots.
        if (best.area >= 2)
            queue_.push(Candidate{best.area, c, r, stamp_[index]});
    }

    void Clear(const TrptModuleRect &rect)
    {
        const int right = rect.Left + rect.Width;  // exclusive
        const int bottom = rect.Top + rect.Height; // exclusive
        // The cells are cleared first, because the run and search updates below read them through
        // Dark.
        for (int c = rect.Left; c < right; ++c)
            for (int r = rect.Top; r < bottom; ++r)
                cells_[At(c, r)] = 0;
        // Downward runs change in the cleared columns, from the rectangle's bottom up to the top of the
        // dark run standing on it.
        int firstRow = rect.Top;
        for (int c = rect.Left; c < right; ++c) {
            int r = rect.Top - 1;
            while (r >= 0 && Dark(c, r))
                --r;
            firstRow = std::min(firstRow, r + 1);
            const int stop = r; // the light cell (or -1) above the run: runs above it are unchanged
            // Goes from the bottom up, as each run builds on the one below it. If the rectangle
            // starts at row 5 and rows 2 to 4 above it are dark, their runs shrink to 3, 2 and 1,
            // and firstRow becomes 2.
            for (int r2 = bottom - 1; r2 > stop; --r2)
                down_[At(c, r2)] = Dark(c, r2) ? (r2 + 1 < rows_ ? down_[At(c, r2 + 1)] : 0) + 1 : 0;
        }
        // Cells whose search reads a changed run or a cleared cell: those rows, from the start of the dark
        // run that reaches the rectangle's columns up to its last column.
        for (int r = firstRow; r < bottom; ++r) {
            int c = rect.Left - 1;
            while (c >= 0 && Dark(c, r))
                --c;
            // Covers the cleared cells too, whose best drops to zero. Cells right of the rectangle
            // search only rightwards and need no update.
            for (int c2 = c + 1; c2 < right; ++c2)
                Evaluate(c2, r);
        }
    }

    std::vector<std::uint8_t> &cells_;
    int columns_;
    int rows_;
    std::vector<int> down_;
    std::vector<Best> best_;
    std::vector<unsigned> stamp_;
    std::priority_queue<Candidate> queue_;
};

} // namespace

void TrptBarcode2DBaseWithUnion::T2DBooleanArrayToVectorPrimitives(const T2DBooleanArray &matrix, int columns,
                                                                   int rows, int quietZone)
{
    ClearFigures();
    // The figures are already cleared here, so an empty size leaves nothing to draw.
    if (columns <= 0 || rows <= 0)
        return;
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
    // When the quiet zone takes up the whole size, the cells stay light and no figure results.
    if (columns > 2 * quietZone && rows > 2 * quietZone) {
        // Limits the copy to what both the target and the matrix hold; cells beyond a smaller
        // matrix stay light.
        const int innerColumns = std::min(columns - 2 * quietZone, matrix.Columns());
        const int innerRows = std::min(rows - 2 * quietZone, matrix.Rows());
        for (int c = 0; c < innerColumns; ++c)
            for (int r = 0; r < innerRows; ++r)
                if (matrix.Get(c, r))
                    cells[static_cast<std::size_t>(c + quietZone) * static_cast<std::size_t>(rows) +
                          static_cast<std::size_t>(r + quietZone)] = 1;
    }
    RectangleCover cover(cells, columns, rows);
    TrptModuleRect rect;
    while (cover.Next(rect))
        FVectorPrimitives.push_back(rect);
    // Runs after the cover is exhausted, when the cells still set are those that fit no rectangle
    // of two or more.
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            if (cells[static_cast<std::size_t>(c) * static_cast<std::size_t>(rows) +
                      static_cast<std::size_t>(r)]) {
                // The two lists run in parallel: the same index gives a dot's column in DotsR and
                // its row in DotsL.
                DotsR.push_back(c);
                DotsL.push_back(r);
            }
}

void TrptBarcode2DBaseWithUnion::InternalDraw(TrptBarcodeCanvas &canvas, double, double, int x, int y,
                                              int footerHeight, int dx, int dy, int paddingX, int paddingY,
                                              double kx, double ky)
{
    for (std::size_t i = 0; i < DotsR.size(); ++i)
        FillRect(canvas, ModuleRect(DotsR[i], DotsL[i], 1, 1, x, y, footerHeight, dx, dy, paddingX, paddingY,
                                    kx, ky));
    for (const TrptModuleRect &rect : FVectorPrimitives)
        FillRect(canvas, ModuleRect(rect.Left, rect.Top, rect.Width, rect.Height, x, y, footerHeight, dx, dy,
                                    paddingX, paddingY, kx, ky));
}

void TrptBarcode2DBaseWithOutUnion::InternalDraw(TrptBarcodeCanvas &canvas, double, double, int x, int y,
                                                 int footerHeight, int dx, int dy, int paddingX, int paddingY,
                                                 double kx, double ky)
{
    // Rows start on a byte boundary: 21 modules take 3 bytes.
    const int bytesPerRow = (FWidth + 7) / 8;
    const auto dark = [&](int r, int c) {
        const std::size_t index = static_cast<std::size_t>(r) * static_cast<std::size_t>(bytesPerRow) +
                                  static_cast<std::size_t>(c / 8);
        // The leftmost module is the highest bit: column 10 is mask 0x20 of the row's second byte.
        // Modules past the end of the image count as light, so a short image is not read beyond
        // its end.
        return index < FImage.size() && (FImage[index] & (0x80 >> (c % 8)));
    };
    // A run of dark modules in a row is one rectangle: a symbol of a few thousand dark modules drawn one by
    // one made a page of them slow to print and its PDF large.
    for (int r = 0; r < FHeight; ++r)
        for (int c = 0; c < FWidth;) {
            if (!dark(r, c)) {
                ++c;
                continue;
            }
            int end = c + 1;
            while (end < FWidth && dark(r, end))
                ++end;
            FillRect(canvas,
                     ModuleRect(c, r, end - c, 1, x, y, footerHeight, dx, dy, paddingX, paddingY, kx, ky));
            c = end;
        }
}

} // namespace barcode
