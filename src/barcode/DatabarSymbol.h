#pragma once

#include "barcode/Barcode2DBase.h"
#include "barcode/DatabarExpanded.h"

#include <optional>
#include <string>

// The GS1 DataBar Expanded objects of a label: one row (TrptGS1DatabarE) or stacked in rows of
// `Columns` blocks (TrptGS1DatabarES). Their bars are as high as the object allows, so both are scaled
// symbologies: the rectangles are rebuilt whenever the base derives a new height.
namespace barcode
{

class TrptGS1Databar : public TrptBarcode2DBaseWithUnion
{
  public:
    static constexpr const char *kDefaultText = "(01)12345678901234";

    // Re-encodes the copied text: the symbol never shows what the previous text encoded.
    void Assign(const TrptBarcode2DBase &source) override;
    bool IsScaled() const override { return true; }
    void RebuildSymbol(const std::string &text, bool reencode) override;

    // The last successful encoding; empty after a failure.
    const std::optional<TBaseDatabar> &Base() const { return base; }

  protected:
    TrptGS1Databar();
    virtual TBaseDatabar Encode(const std::string &text) const = 0;
    virtual void AddRectangles() = 0;

    std::optional<TBaseDatabar> base;
};

class TrptGS1DatabarE : public TrptGS1Databar
{
  public:
    TrptGS1DatabarE();

  protected:
    TBaseDatabar Encode(const std::string &text) const override;
    void AddRectangles() override;
};

class TrptGS1DatabarES : public TrptGS1Databar
{
  public:
    TrptGS1DatabarES();

    // Blocks (a character pair around a finder pattern) a row; at least 1.
    int Columns() const { return FColumns; }
    void SetColumns(int value);

  protected:
    TBaseDatabar Encode(const std::string &text) const override;
    void AddRectangles() override;

  private:
    int FColumns = 2;
};

} // namespace barcode
