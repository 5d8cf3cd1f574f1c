/*
 * Wraps a report picture so that a barcode logo can hold it, and unwraps it again. The wrapper
 * type is private to this code, so a picture of another type is told apart by a cast and yields
 * null.
 */
#include "barcode/draw/LogoPicture.h"

#include "platform/report/Picture.h"

namespace barcode
{

namespace
{

class ReportLogo final : public TrptPicture
{
  public:
    explicit ReportLogo(std::shared_ptr<const report::Picture> picture) : picture_(std::move(picture)) {}
    const std::shared_ptr<const report::Picture> &Picture() const { return picture_; }

  private:
    const std::shared_ptr<const report::Picture> picture_;
};

// A dynamic_cast of a null pointer gives null, so a logo without a picture needs no test of its
// own.
const ReportLogo *AsReportLogo(const TrptPicture *picture)
{
    return dynamic_cast<const ReportLogo *>(picture);
}

} // namespace

std::shared_ptr<const report::Picture> LogoPicture(const TrptBarcodeLogo &logo)
{
    const ReportLogo *own = AsReportLogo(logo.Logo().get());
    return own ? own->Picture() : nullptr;
}

void SetLogoPicture(TrptBarcodeLogo &logo, std::shared_ptr<const report::Picture> picture)
{
    // A null picture clears the logo instead of wrapping a null.
    logo.SetLogo(picture ? std::make_shared<const ReportLogo>(std::move(picture)) : nullptr);
}

// The result is not owned by the caller: the wrapper's shared pointer keeps it alive.
const report::Picture *ReportPicture(const TrptPicture &picture)
{
    const ReportLogo *own = AsReportLogo(&picture);
    return own ? own->Picture().get() : nullptr;
}

} // namespace barcode
