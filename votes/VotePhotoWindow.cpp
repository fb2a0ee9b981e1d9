/*
 * Shows one picture in its own window, fitted to the window's size. Both factories make the window
 * first and hand the picture to setPicture(), at once for a local file and possibly after the
 * return for an address; the caller shows the window and owns it.
 */
#include "votes/VotePhotoWindow.h"

#include "ui/WindowPlacement.h"
#include "votes/VotePictureLoader.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

VotePhotoWindow::VotePhotoWindow(const QString &source, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_source(source)
{
    setObjectName("BigPhotoWindowController");
    // Titled by the picture's file name, over the middle of the window it opens from.
    setWindowTitle(QFileInfo(QUrl(source).path()).fileName());
    // A QWidget subclass paints its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("VotePhotoWindow { background: black; }"));
    resize(800, 600);
    WindowPlacement::centre(this);
    m_pictureView = new QLabel(this);
    m_pictureView->setObjectName("pictureView");
    m_pictureView->setAlignment(Qt::AlignCenter);
    m_pictureView->setGeometry(rect());
}

VotePhotoWindow *VotePhotoWindow::withAddress(const QString &address, QWidget *parent)
{
    auto *window = new VotePhotoWindow(address, parent);
    QPointer<VotePhotoWindow> guard(window);
    VotePictureLoader::loadPicture(address, window, [guard](const QImage &image) {
        if (guard)
            guard->setPicture(image);
    });
    return window;
}

VotePhotoWindow *VotePhotoWindow::withLocalFile(const QString &path, QWidget *parent)
{
    auto *window = new VotePhotoWindow(path, parent);
    window->setPicture(VotePictureLoader::readLocalFile(path));
    return window;
}

void VotePhotoWindow::setPicture(const QImage &picture)
{
    m_picture = picture;
    if (!picture.isNull()) {
        // The window takes the picture's size, within the screen.
        QSize size = picture.size();
        // On an available area of 1920 by 1040 a picture of 4000 by 3000 gives a window of 1728 by
        // 936, in which it is drawn at 1248 by 936.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            size = size.boundedTo(screen->availableSize() * 0.9);
        resize(size.expandedTo(QSize(200, 150)));
        WindowPlacement::centre(this);
    }
    // Called directly because a resize to the same size sends no event, and a hidden window gets
    // its event only when shown.
    resizeEvent(nullptr);
}

void VotePhotoWindow::resizeEvent(QResizeEvent *)
{
    m_pictureView->setGeometry(rect());
    if (!m_picture.isNull())
        m_pictureView->setPixmap(QPixmap::fromImage(
            m_picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
