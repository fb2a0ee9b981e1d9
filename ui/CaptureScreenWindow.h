#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVector>
#include <QWidget>

#include <cstdint>
#include <memory>

class PictureButton;
class ScreenCaptureSource;
class QScreen;

// The receiver of a screen cut: the chat panel or the document view.
class CaptureImageDelegate
{
public:
    virtual ~CaptureImageDelegate() = default;
    // The picture's base name and its PNG data; an empty name and no data when the user cancelled.
    virtual void finishCaptureImage(const QString &name, const QByteArray &data) = 0;
    virtual void closeScreenWindow() {}
};

// What the selection view's tool bar asks of its window.
class CropDesktopImageDelegate
{
public:
    virtual ~CropDesktopImageDelegate() = default;
    virtual void cancelCropImage() = 0;
    virtual void finishCropImage(const QRectF &rect) = 0;
};

// The selection over the whole screen: drawn with the mouse, moved by dragging inside it, resized
// by its eight outer handles; a small tool bar below its right edge goes back, cancels or
// confirms. Coordinates are the view's, origin at the top left.
class CaptureScreenView : public QWidget
{
    Q_OBJECT
public:
    enum TrackingMode : int32_t {
        None = 0,
        Drawing = 1,
        Moving = 2,
        Resizing = 3,
        Chosen = 4
    };
    static constexpr int HandleCount = 9;
    static constexpr double HandleSize = 7;

    explicit CaptureScreenView(QWidget *parent = nullptr);

    void setCropImageDelegate(CropDesktopImageDelegate *delegate) { m_delegate = delegate; }
    int32_t trackingMode() const { return m_trackingMode; }
    QRectF selectRect() const { return m_selectRect; }
    // The origin of handle i (row by row from the top left); the handle is HandleSize square.
    QPointF handleOrigin(int index) const;
    // The handle a point lies on (its square grown by 6), or -1.
    int touchedHandle(QPointF point) const;
    QWidget *cancelView() const { return m_cancelView; }

    // The tool bar's actions.
    void cropBack();
    void cancelCrop();
    void sureCrop();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void resizeAt(QPointF point);
    void addCancelView();

    CropDesktopImageDelegate *m_delegate = nullptr;
    QPointF m_lastPoint;
    int32_t m_trackingMode = None;
    QRectF m_selectRect;
    bool m_hasHandles = false;
    int m_pointNum = -1;
    bool m_pressed = false;
    QPointer<QWidget> m_cancelView;
};

// The full-screen window of a screen cut. It turns the confirmed selection into a PNG file
// "<uuid>.png" in the user's documents folder and hands its name and data to the receiver. The
// picture is what the screen shows below this window, so its veil, outline and handles are not
// in it.
class CaptureScreenWindow
    : public QWidget
    , public CropDesktopImageDelegate
{
    Q_OBJECT
public:
    explicit CaptureScreenWindow(QWidget *parent = nullptr);

    // Covers the screen (the primary one for none) and shows the window above others.
    void showOverScreen(QScreen *screen = nullptr);

    CaptureScreenView *captureView() const { return m_captureView; }
    void setCaptureDelegate(CaptureImageDelegate *delegate) { m_captureDelegate = delegate; }
    CaptureImageDelegate *captureDelegate() const { return m_captureDelegate; }
    // The base name of the picture file: a plain name, no folder.
    void setUuid(const QString &uuid) { m_uuid = uuid; }
    QString uuid() const { return m_uuid; }

    void cancelCropImage() override;
    void finishCropImage(const QRectF &rect) override;
    void closeScreenWindow();

    // The rectangle a selection gives, in the view's coordinates: 2 dropped at the left and 4 at
    // the top; empty when nothing would remain.
    static QRect cutRect(const QRectF &selection);
    static QByteArray pngRepresentationOfImage(const QImage &image);

    // The screen as it was when the window came up, drawn under the veil: without a compositing
    // manager the window's clear parts would show black, not the screen.
    const QImage &backdrop() const { return m_backdrop; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // Escape leaves the cut, as its back button does.
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QImage m_backdrop;
    CaptureScreenView *m_captureView = nullptr;
    CaptureImageDelegate *m_captureDelegate = nullptr;
    QString m_uuid;
};
