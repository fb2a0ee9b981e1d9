// Feeds arbitrary bytes to the site's form reader, the first byte choosing the content type: it
// must neither read past the bytes nor crash, and every part it returns lies inside the body.
#include "frameworks/site/src/SiteForm.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const QByteArray types[] = {
        "multipart/form-data; boundary=b",
        "multipart/form-data;boundary=----WebKitFormBoundaryh9XfB2sVd7GuJ4aE----",
        "multipart/form-data; boundary=\"quoted\"",
    };
    const QByteArray &type = types[data[0] % 3];
    const QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const auto form = SiteForm::read(type, body);
    if (form) {
        qsizetype total = 0;
        for (const SiteForm::Part &part : *form)
            total += part.data.size();
        if (total > body.size() || form->size() > SiteForm::MaximumParts)
            std::abort();
    }
    (void) SiteForm::boundaryOf(body.left(200));
    return 0;
}
