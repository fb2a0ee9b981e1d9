// Feeds arbitrary bytes to the version evaluation as a version file (JSON) and as version texts:
// it must neither crash nor offer a version that does not compare above the installed one.
#include "app/HttpRequestVersion.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);
    const QString installed = text.section('\n', 0, 0);

    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QVariantMap file
        = document.isObject()
              ? document.object().toVariantMap()
              : QVariantMap{{"version", text}, {"forceUpgrade", text.section('\n', 1)}};
    const QVariantMap offer = VersionFile::evaluate(file, installed);
    if (!offer.isEmpty() && VersionFile::compare(offer.value("version").toString(), installed) <= 0)
        std::abort();
    (void) VersionFile::forces(text, installed);
    return 0;
}
