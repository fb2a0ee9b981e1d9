/*
 * Shows a document page by passing its bytes to the player manager and painting the player's
 * output through a cached picture. The player's callbacks ask for redraws, start or stop the clock
 * that drives it, and report a finished open. A jump to a starting animation step waits until both
 * the step and the finished open are known. Redraw requests only mark the picture stale; the next
 * paint event renders it again.
 */
#include "documents/DocOpenGLView.h"

#include "frameworks/libPramoxOSX/include/DocRecords.h"
#include "frameworks/libQuellumSwf/include/QuellumSwfPlayer.h"
#include "platform/StandardFolders.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QtDebug>

namespace {

constexpr int TimerIntervalMs = 100;
constexpr QColor BackgroundColor(37, 42, 51);
constexpr QColor BorderColor(57, 59, 64, 255);

// The page's bytes, whole; a copy that cannot be written is skipped.
void writeCopy(const QString &path, const std::string &bytes)
{
    QFile file(path);
    // Truncating keeps the tail of a longer earlier page out of the copy.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(bytes.data(), qint64(bytes.size()));
}

void paintBorder(QPainter &painter, const QRect &rect)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(BorderColor);
    pen.setWidth(2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A pen 2 wide straddles its line, so the inset of 1 keeps the whole stroke inside the
    // rectangle.
    painter.drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
}

} // namespace

DocOpenGLView::DocOpenGLView(QWidget *parent, SwfPlayerManager *manager)
    : QWidget(parent)
    , m_manager(manager ? manager : SwfPlayerManager::shareSwfPlayerManager())
{
    setObjectName("docOpenGLView");
    // The paint covers the whole view.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_manager->setSwfPlayerSink(this);
    hide();
}

DocOpenGLView::~DocOpenGLView()
{
    // The player reports to no one once its view is gone.
    if (m_manager->swfPlayerDel() == this)
        m_manager->setSwfPlayerDel(nullptr);
}

QString DocOpenGLView::pageCopyFolder()
{
    return StandardFolders::privateTemporaryFolder();
}

void DocOpenGLView::openSwfFile(const RtPage *page, int32_t step)
{
    SwfPlayerManager *player = manager();
    // A null page or one without bytes closes the current file; the view is still shown below.
    if (!page || page->m_swf.empty()) {
        player->CloseFile();
    } else {
        const QString folder = pageCopyFolder();
        if (!folder.isEmpty()) {
            writeCopy(QDir(folder).filePath("temp.swf"), page->m_swf);
            writeCopy(QDir(folder).filePath("temp.txt"), page->m_xml);
        }
        // The player gets the bytes from memory, so a failed or skipped copy does not stop the
        // page from opening.
        player->OpenFile(page->m_swf.data(),
                         uint32_t(page->m_swf.size()),
                         page->m_xml.data(),
                         uint32_t(page->m_xml.size()),
                         page->m_pageId);
    }
    show();
    m_step = step;
    // Step 0 requests no jump. For another step, the call here covers an open that finished during
    // OpenFile(); otherwise OnOpenComplete() makes the jump later.
    if (step != 0) {
        m_stepValueGet = true;
        gotoLastAnimation();
    }
}

void DocOpenGLView::changeDocAnimation(int32_t step)
{
    // Storing the step also means that a jump still waiting in gotoLastAnimation() uses this newer
    // value.
    m_step = step;
    manager()->GotoAnimation(step, true);
}

void DocOpenGLView::changeDocScale(const QRectF &rect)
{
    // Only the rectangle's size counts; its origin is dropped.
    manager()->SetViewPort(0, 0, float(rect.width()), float(rect.height()));
    redraw();
}

int32_t DocOpenGLView::nextAnimation() const
{
    return manager()->nextAnimation();
}

void DocOpenGLView::gotoLastAnimation()
{
    if (!m_swfComplete || !m_stepValueGet)
        return;
    // Step 3 gives GotoAnimation(3, true), while a negative step passes false. Clearing both flags
    // afterwards makes the jump happen once per request.
    manager()->GotoAnimation(m_step, m_step > 0);
    m_swfComplete = false;
    m_stepValueGet = false;
}

void DocOpenGLView::callTimer()
{
    manager()->callOnTimer();
}

void DocOpenGLView::NeedDraw()
{
    redraw();
}

void DocOpenGLView::redraw()
{
    m_pageChanged = true;
    // Qt merges several update() calls into one paint event, so a burst of requests renders the
    // page once.
    update();
}

void DocOpenGLView::OnSetTimer()
{
    // One clock at a time: a second request replaces the running timer.
    if (m_timer) {
        m_timer->stop();
        delete m_timer;
    }
    m_timer = new QTimer(this);
    m_timer->setInterval(TimerIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &DocOpenGLView::callTimer);
    m_timer->start();
}

void DocOpenGLView::OnKillTimer()
{
    if (!m_timer)
        return;
    m_timer->stop();
    delete m_timer;
}

void DocOpenGLView::OnOpenComplete(int32_t value)
{
    m_swfComplete = true;
    // The waiting jump goes first, so the callback runs after the step has been requested. The
    // value is passed on without being examined.
    gotoLastAnimation();
    if (m_docOpenFinishCallBack)
        m_docOpenFinishCallBack(value);
}

void DocOpenGLView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_pageChanged = true;
}

const QImage &DocOpenGLView::pagePicture()
{
    const qreal ratio = devicePixelRatioF();
    // The picture is sized in device pixels: a 400 by 300 view at ratio 2 gets 800 by 600. An
    // empty view yields a null picture, which paintEvent() skips.
    const QSize pixels(qRound(width() * ratio), qRound(height() * ratio));
    if (pixels.isEmpty()) {
        m_page = QImage();
        return m_page;
    }
    if (m_page.size() != pixels) {
        m_page = QImage(pixels, QImage::Format_RGB32);
        m_pageChanged = true;
    }
    if (!m_pageChanged)
        return m_page;
    // Cleared before drawing, so a redraw requested while the player paints marks the picture
    // stale again.
    m_pageChanged = false;
    ++m_pageDraws;
    // Ratio 1 makes the painter's units equal device pixels; the real ratio is restored after
    // drawing, so that drawImage() shows the picture at the view's logical size.
    m_page.setDevicePixelRatio(1);
    QPainter painter(&m_page);
    manager()->SetBkColor(BackgroundColor.red(), BackgroundColor.green(), BackgroundColor.blue());
    // Our page player paints with any painter: the page goes straight into the picture, over
    // its whole size in device pixels as the player's own drawing would cover a view port.
    if (auto *player = dynamic_cast<QuellumSwfPlayer *>(manager()->swfPlayer()))
        player->paint(painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    else
        painter.fillRect(m_page.rect(), BackgroundColor);
    painter.end();
    m_page.setDevicePixelRatio(ratio);
    return m_page;
}

void DocOpenGLView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage &page = pagePicture();
    if (page.isNull())
        return;
    painter.drawImage(QPointF(0, 0), page);
    // The border over the page, inside the view's edge.
    paintBorder(painter, rect());
}
