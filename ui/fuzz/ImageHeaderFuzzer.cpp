// Feeds arbitrary bytes to the picture header readers: they must neither read past the bytes
// nor crash, whatever the header claims.
#include "ui/VxImageTypeSizeUtil.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto read = VxImageTypeSizeUtil::memoryReader(bytes);

    const int type = VxImageTypeSizeUtil::imageTypeOfHeader(bytes.left(8));
    (void) VxImageTypeSizeUtil::headerImageSize(type, read);
    // Every reader on every input, not only the one the signature picks.
    (void) VxImageTypeSizeUtil::jpgImageSizeWithReader(read);
    (void) VxImageTypeSizeUtil::gifImageSizeWithHeaderData(bytes.left(4));
    (void) VxImageTypeSizeUtil::pngImageSizeWithHeaderData(bytes.left(8));
    (void) VxImageTypeSizeUtil::bmpImageSizeWithHeaderData(bytes.left(12));
    return 0;
}
