#include "documents/DocOpenGLView.h"

#include "frameworks/libPramoxOSX/include/DocRecords.h"
#include "platform/StandardFolders.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLPaintDevice>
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
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(bytes.data(), qint64(bytes.size()));
}

// Whether this process can have an OpenGL context at all (asked once, on the main thread).
bool openGLAvailable()
{
    static const bool available = [] {
        QOpenGLContext context;
        if (!context.create())
            return false;
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        return surface.isValid() && context.makeCurrent(&surface);
    }();
    return available;
}

void paintBorder(QPainter &painter, const QRect &rect)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(BorderColor);
    pen.setWidth(2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
}

// The OpenGL surface of a page view: hands its drawing to the view.
class DocOpenGLSurface : public QOpenGLWidget
{
public:
    explicit DocOpenGLSurface(DocOpenGLView *view)
        : QOpenGLWidget(view)
        , m_view(view)
    {
        QSurfaceFormat format = QSurfaceFormat::defaultFormat();
        format.setStencilBufferSize(8);
        setFormat(format);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintGL() override { m_view->drawPage(size()); }

private:
    DocOpenGLView *m_view;
};

} // namespace

DocOpenGLView::DocOpenGLView(QWidget *parent, SwfPlayerManager *manager)
    : QWidget(parent)
    , m_manager(manager ? manager : SwfPlayerManager::shareSwfPlayerManager())
{
    setObjectName("docOpenGLView");
    if (openGLAvailable())
        m_surface = new DocOpenGLSurface(this);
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
    if (!page || page->m_swf.empty()) {
        player->CloseFile();
    } else {
        const QString folder = pageCopyFolder();
        if (!folder.isEmpty()) {
            writeCopy(QDir(folder).filePath("temp.swf"), page->m_swf);
            writeCopy(QDir(folder).filePath("temp.txt"), page->m_xml);
        }
        player->OpenFile(page->m_swf.data(),
                         uint32_t(page->m_swf.size()),
                         page->m_xml.data(),
                         uint32_t(page->m_xml.size()),
                         page->m_pageId);
    }
    show();
    m_step = step;
    if (step != 0) {
        m_stepValueGet = true;
        gotoLastAnimation();
    }
}

void DocOpenGLView::changeDocAnimation(int32_t step)
{
    m_step = step;
    manager()->GotoAnimation(step, true);
}

void DocOpenGLView::changeDocScale(const QRectF &rect)
{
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
    if (m_surface)
        m_surface->update();
    else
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
    gotoLastAnimation();
    if (m_docOpenFinishCallBack)
        m_docOpenFinishCallBack(value);
}

void DocOpenGLView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_surface)
        m_surface->setGeometry(rect());
}

void DocOpenGLView::paintEvent(QPaintEvent *)
{
    if (m_surface)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), BackgroundColor);
    paintBorder(painter, rect());
}

void DocOpenGLView::drawPage(const QSize &size)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context)
        return;
    QOpenGLFunctions *gl = context->functions();
    gl->glClearColor(1, 1, 1, 0);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    manager()->SetBkColor(BackgroundColor.red(), BackgroundColor.green(), BackgroundColor.blue());
    manager()->Draw();

    const qreal ratio = devicePixelRatioF();
    QOpenGLPaintDevice device(size * ratio);
    device.setDevicePixelRatio(ratio);
    QPainter painter(&device);
    // Without a player the page is its background colour.
    if (!manager()->swfPlayer())
        painter.fillRect(QRect(QPoint(), size), BackgroundColor);
    // The border over whatever the player drew, inside the view's edge.
    paintBorder(painter, QRect(QPoint(), size));
}
