#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

// One picture for the picture server: a multipart form with text fields and the picture as a
// file part.
struct ImageUploadForm
{
    // The server's path, "/info/upload/deal".
    QString path;
    // The text fields, in order.
    QList<std::pair<QString, QString>> fields;
    // The file part's field name, its file name and its bytes.
    QString fileField;
    QString fileName;
    QByteArray fileData;
};

// What the picture uploads need of the HTTP helper: it sends the form and answers on the main
// thread with the reply's "data" entry (the server's addresses of the picture), or with an empty
// list when the transfer fails, the status is not 200 or the reply cannot be read.
class ImageUploader
{
public:
    virtual ~ImageUploader() = default;
    virtual void uploadImage(const ImageUploadForm &form,
                             std::function<void(const QStringList &addresses)> completion)
        = 0;
};
