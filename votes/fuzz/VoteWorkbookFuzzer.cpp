// Feeds arbitrary bytes to the paper workbook reader: as a whole archive, as the worksheet part
// and as the shared-string part. It must neither crash, read past its input nor run away,
// whatever the archive or the XML claims.
#include "votes/ExcelReadWriterModel.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the door; random archives rarely get past the zip header, so the two
    // XML parts are fed directly too.
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0:
        (void) ExcelReadWriterModel::qaArrayFromExcelData(bytes);
        break;
    case 1:
        (void) ExcelReadWriterModel::getSheetArrayFromXml(bytes, {"a", " b ", QString()});
        break;
    default:
        (void) ExcelReadWriterModel::getTextArrayFromXml(bytes);
        break;
    }
    return 0;
}
