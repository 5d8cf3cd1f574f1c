#include "platform/report/PictureHeader.h"

#include "platform/report/PictureReader.h"

namespace report
{

PictureHeader ReadPictureHeader(PictureReader &picture)
{
    const QSize size = picture.Reader().size();
    const JpegStructure &jpeg = picture.Jpeg();
    return {size, WholeDecodeBytes(jpeg, size), DecodedWhole(jpeg) ? jpeg.scanPassBytes : 0};
}

} // namespace report
