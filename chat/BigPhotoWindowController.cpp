#include "chat/BigPhotoWindowController.h"

#include "chat/ChatPictureLoader.h"
#include "ui/WindowPlacement.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

BigPhotoWindowController::BigPhotoWindowController(const QString &nibName,
                                                   const QString &oriUrlStr,
                                                   QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_urlStr(oriUrlStr)
{
    setObjectName(nibName);
    setAttribute(Qt::WA_DeleteOnClose);
    // Titled by the picture's file name.
    setWindowTitle(QFileInfo(QUrl(m_urlStr).path()).fileName());
    resize(640, 480);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pictureView = new QLabel(this);
    m_pictureView->setAlignment(Qt::AlignCenter);
    m_pictureView->setStyleSheet(QStringLiteral("background: black;"));
    // The window takes the picture's size; the label shows the picture scaled into it, so the
    // pixmap it holds never keeps the window larger.
    m_pictureView->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(m_pictureView);
    ChatPictureLoader::loadPicture(m_urlStr, this, [this](const QImage &image) {
        m_picture = image;
        if (!image.isNull()) {
            // At its own size where the screen allows, else fitted into most of the screen.
            const QScreen *screen = QGuiApplication::primaryScreen();
            const QSize room = screen ? screen->availableSize() * 0.9 : QSize(1280, 720);
            resize(image.size().boundedTo(room).expandedTo(QSize(160, 120)));
            // At the picture's size, over the middle of the room again.
            WindowPlacement::centre(this);
        }
        screenResize();
    });
}

void BigPhotoWindowController::screenResize()
{
    if (m_picture.isNull()) {
        m_pictureView->clear();
        return;
    }
    m_pictureView->setPixmap(QPixmap::fromImage(
        m_picture.scaled(m_pictureView->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void BigPhotoWindowController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    screenResize();
}
