#pragma once

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

// The full-size view of a vote picture in a floating window of its own: an uploaded picture by
// its web address (through the vote picture loader, http and https only) or a picture this user
// chose in the editor by its local file. A picture that cannot be had leaves the window empty.
class VotePhotoWindow : public QWidget
{
    Q_OBJECT
public:
    static VotePhotoWindow *withAddress(const QString &address, QWidget *parent = nullptr);
    static VotePhotoWindow *withLocalFile(const QString &path, QWidget *parent = nullptr);

    // The address or file shown.
    QString source() const { return m_source; }
    QImage picture() const { return m_picture; }
    QLabel *pictureView() const { return m_pictureView; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    VotePhotoWindow(const QString &source, QWidget *parent);
    void setPicture(const QImage &picture);

    QString m_source;
    QImage m_picture;
    QPointer<QLabel> m_pictureView;
};
