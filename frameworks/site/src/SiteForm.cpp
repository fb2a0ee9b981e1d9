/*
 * Splits a multipart body, held whole in memory, into its parts. read() takes the boundary from
 * boundaryOf(), walks the body from delimiter to delimiter and hands the bytes between two of them
 * to readPart(), which gets the names from the headers through parameter(). One part that
 * readPart() refuses ends the walk with nullopt, so a caller gets no partial list.
 */
#include "frameworks/site/src/SiteForm.h"

#include <QByteArrayView>

namespace SiteForm {

namespace {

// The value of a parameter such as name="x" in a Content-Disposition line; nullopt when absent.
std::optional<QByteArray> parameter(const QByteArray &line, const QByteArray &key)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype at = line.indexOf(key + "=", from);
        if (at < 0)
            return std::nullopt;
        // A whole parameter name: "filename=" is not "name=".
        if (at > 0 && line.at(at - 1) != ' ' && line.at(at - 1) != ';') {
            // In filename="a"; name="b" the first hit for name= follows an e, so the search
            // resumes one byte further on and finds the second.
            from = at + 1;
            continue;
        }
        qsizetype start = at + key.size() + 1;
        if (start < line.size() && line.at(start) == '"') {
            const qsizetype end = line.indexOf('"', start + 1);
            if (end < 0)
                return std::nullopt;
            return line.mid(start + 1, end - start - 1);
        }
        const qsizetype end = line.indexOf(';', start);
        return line.mid(start, end < 0 ? -1 : end - start).trimmed();
    }
}

std::optional<Part> readPart(QByteArrayView raw)
{
    // The blank line ends the headers; the limit applies to them alone, not to the data.
    const qsizetype headEnd = raw.indexOf(QByteArrayView("\r\n\r\n"));
    if (headEnd < 0 || headEnd > MaximumHeaderBytes)
        return std::nullopt;
    Part part;
    bool disposition = false;
    for (const QByteArray &line : raw.first(headEnd).toByteArray().split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.toLower().startsWith("content-disposition:"))
            continue;
        if (!trimmed.mid(20).trimmed().toLower().startsWith("form-data"))
            return std::nullopt;
        const std::optional<QByteArray> name = parameter(trimmed, "name");
        if (!name || name->isEmpty())
            return std::nullopt;
        part.name = QString::fromUtf8(*name);
        if (const std::optional<QByteArray> file = parameter(trimmed, "filename")) {
            part.hasFileName = true;
            part.fileName = QString::fromUtf8(*file);
        }
        disposition = true;
    }
    if (!disposition)
        return std::nullopt;
    part.data = raw.sliced(headEnd + 4).toByteArray();
    return part;
}

} // namespace

QByteArray boundaryOf(const QByteArray &contentType)
{
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
        return {};
    // The lower-case copy only finds the position. The value is cut from the original, as the case
    // of a boundary matters.
    const qsizetype at = contentType.toLower().indexOf("boundary=");
    if (at < 0)
        return {};
    QByteArray boundary = contentType.mid(at + 9);
    const qsizetype end = boundary.indexOf(';');
    if (end >= 0)
        boundary.truncate(end);
    boundary = boundary.trimmed();
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (boundary.size() >= 2 && boundary.startsWith('"') && boundary.endsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    // RFC 2046: one to seventy characters.
    if (boundary.isEmpty() || boundary.size() > 70)
        return {};
    return boundary;
}

std::optional<QList<Part>> read(const QByteArray &contentType, const QByteArray &body)
{
    const QByteArray boundary = boundaryOf(contentType);
    if (boundary.isEmpty())
        return std::nullopt;
    const QByteArray delimiter = "--" + boundary;
    // The first delimiter may open the body or follow a preamble line.
    qsizetype at = 0;
    if (body.startsWith(delimiter)) {
        at = delimiter.size();
    } else {
        at = body.indexOf("\r\n" + delimiter);
        if (at < 0)
            return std::nullopt;
        at += 2 + delimiter.size();
    }
    const QByteArray next = "\r\n" + delimiter;
    QList<Part> parts;
    // On each turn at stands just past a delimiter. With boundary b the delimiter has 3 bytes, so
    // at is 3 and the part starts at 5; if the part ends at 11, the 5 bytes of next move at to 16.
    while (true) {
        if (body.mid(at, 2) == "--")
            return parts; // the closing delimiter
        // The closing mark is tested first, so 16 parts pass and a 17th is refused. A body that
        // stops here fails the comparison as well.
        if (body.mid(at, 2) != "\r\n" || parts.size() >= MaximumParts)
            return std::nullopt;
        const qsizetype start = at + 2;
        const qsizetype end = body.indexOf(next, start);
        if (end < 0)
            return std::nullopt;
        std::optional<Part> part = readPart(QByteArrayView(body).sliced(start, end - start));
        if (!part)
            return std::nullopt;
        parts.append(std::move(*part));
        at = end + next.size();
    }
}

const Part *find(const QList<Part> &parts, const QString &name)
{
    // The pointer leads into parts, so it holds only while that list lives unchanged.
    for (const Part &part : parts) {
        if (part.name == name)
            return &part;
    }
    return nullptr;
}

} // namespace SiteForm
