/*
 * Reads the root element's attributes from a page's XML in one streaming pass. The whole input is
 * still read to its end, so trouble after the root start tag also makes the result empty.
 */
#include "frameworks/libQuellumSwf/src/PageDescription.h"

#include <QByteArray>
#include <QXmlStreamReader>

namespace quellum {

std::optional<PageDescription> readPageDescription(std::string_view xml)
{
    if (xml.empty() || xml.size() > PageDescriptionMaxBytes)
        return std::nullopt;
    QXmlStreamReader reader(QByteArray(xml.data(), qsizetype(xml.size())));
    PageDescription page;
    bool root = false;
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return std::nullopt;
        case QXmlStreamReader::StartElement: {
            if (++depth > PageDescriptionMaxDepth)
                return std::nullopt;
            // Elements after the first count towards the depth only; their names and attributes
            // are ignored.
            if (root)
                break;
            if (reader.name() != QLatin1String("page"))
                return std::nullopt;
            root = true;
            const QXmlStreamAttributes attributes = reader.attributes();
            page.id = attributes.value(QLatin1String("id")).toUInt();
            page.width = attributes.value(QLatin1String("width")).toInt();
            page.height = attributes.value(QLatin1String("height")).toInt();
            page.steps = attributes.value(QLatin1String("steps")).toInt();
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // The loop also ends on a parse error, so XML that breaks off after a good root tag is caught
    // here.
    if (!root || reader.hasError())
        return std::nullopt;
    return page;
}

} // namespace quellum
