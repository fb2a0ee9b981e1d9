#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The site's reader of multipart forms (the uploads of pictures and of diagnostic archives). It
// takes a whole form or nothing: a form without its boundary, with a part it cannot read, with
// too many parts or without its closing delimiter is refused.
namespace SiteForm {

constexpr int MaximumParts = 16;
constexpr int MaximumHeaderBytes = 4096;

struct Part
{
    QString name;
    QString fileName; // empty when the part carries no file name
    bool hasFileName = false;
    QByteArray data;
};

// The boundary named by a "multipart/form-data" content type; empty when there is none.
QByteArray boundaryOf(const QByteArray &contentType);
std::optional<QList<Part>> read(const QByteArray &contentType, const QByteArray &body);
// The first part of that name; nullptr when the form has none.
const Part *find(const QList<Part> &parts, const QString &name);

} // namespace SiteForm
