#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

// The full picture of a chat (or vote) picture line in a window of its own: a plain picture
// viewer, fed by the picture loader. Only an http or https address is loaded; any other, or a
// picture that cannot be fetched or decoded, leaves the window empty.
class BigPhotoWindowController : public QWidget
{
    Q_OBJECT
public:
    BigPhotoWindowController(const QString &nibName,
                             const QString &oriUrlStr,
                             QWidget *parent = nullptr);

    QString urlStr() const { return m_urlStr; }
    QLabel *pictureView() const { return m_pictureView; }
    // The picture shown; null while loading or when there is none.
    QImage picture() const { return m_picture; }
    // Fits the picture into the window.
    void screenResize();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_urlStr;
    QImage m_picture;
    QPointer<QLabel> m_pictureView;
};
