#pragma once

#include "documents/DocPagePlayer.h"
#include "documents/SwfPlayerManager.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QWidget>

#include <functional>

struct RtPage;

// The view the page player draws the shown page into: it opens pages, applies animation steps,
// runs the player's 0.1 s clock and sets its view port. The view starts hidden and shows with the
// first page it opens. A step given with an open is applied once, when both the open's completion
// and the request have happened, in whichever order. Main thread only.
//
// The drawing is in software, with or without a GPU: the page player paints the page into a raster
// picture of the view's size in device pixels when it says the page changed (or the view's size
// or scale did), and the view copies that picture and paints its border over it. A redraw repaints
// the view's rectangle only; nothing in the view makes its window an OpenGL-composed one. A player
// that cannot paint with a QPainter (only into an OpenGL context) is not asked to draw: the view
// shows the page's background then.
class DocOpenGLView
    : public QWidget
    , public SwfPlayerDelegate
    , public DocPagePlayer
{
    Q_OBJECT
public:
    // The manager defaults to the process's one.
    explicit DocOpenGLView(QWidget *parent = nullptr, SwfPlayerManager *manager = nullptr);
    ~DocOpenGLView() override;

    // Opens the page and asks for the step (0 for none). The two copies of the page's data go to
    // the private temporary folder.
    void openSwfFile(const RtPage *page, int32_t step);
    void openSwfFile(RtPage *page, int32_t step) override
    {
        openSwfFile(static_cast<const RtPage *>(page), step);
    }
    void changeDocAnimation(int32_t step) override;
    // Sets the player's view port to the rectangle's size.
    void changeDocScale(const QRectF &rect) override;
    int32_t nextAnimation() const override;
    QWidget *pageView() override { return this; }
    void gotoLastAnimation();
    void callTimer();

    int32_t step() const { return m_step; }
    void setStep(int32_t step) { m_step = step; }
    QTimer *timer() const { return m_timer; }
    void setDocOpenFinishCallBack(std::function<void(int32_t)> callback) override
    {
        m_docOpenFinishCallBack = std::move(callback);
    }
    QRectF fFrame() const { return m_fFrame; }
    void setFFrame(const QRectF &frame) { m_fFrame = frame; }
    bool swfComplete() const { return m_swfComplete; }
    bool stepValueGet() const { return m_stepValueGet; }

    // The folder of the last opened page's copies ("temp.swf", "temp.txt").
    static QString pageCopyFolder();
    // The page as the view shows it, without the border: made again only after the player said
    // the page changed, or for a new size. Null for a view without a size.
    const QImage &pagePicture();
    // How often the page was drawn into the picture.
    int64_t pageDraws() const { return m_pageDraws; }

    void OnBeginDraw() override {}
    void OnEndDraw() override {}
    void NeedDraw() override;
    void OnSetTimer() override;
    void OnKillTimer() override;
    void OnOpenComplete(int32_t value) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    SwfPlayerManager *manager() const { return m_manager; }
    void redraw();

    SwfPlayerManager *m_manager;
    bool m_swfComplete = false;
    bool m_stepValueGet = false;
    int32_t m_step = 0;
    QPointer<QTimer> m_timer;
    std::function<void(int32_t)> m_docOpenFinishCallBack;
    QRectF m_fFrame;
    QImage m_page;
    bool m_pageChanged = true;
    int64_t m_pageDraws = 0;
};
