#include "video/ShowVideoView.h"

#include "roomstate/RoomState.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>
#include <QPainter>
#include <QThread>

#include <cstring>

#include <libyuv/convert_argb.h>

namespace {

// Whether the platform's windows compose OpenGL child widgets. Elsewhere (the offscreen platform,
// which still makes GL contexts when an X display is at hand, or a frame-buffer console) a window
// holding a QOpenGLWidget crashes in its first flush, so the view draws in software there.
bool platformComposesOpenGLWidgets()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))
           || platform.startsWith(QLatin1String("eglfs"));
}

// Whether this process can have an OpenGL context for its frame views at all (asked once, on the
// main thread).
bool openGLAvailable()
{
    static const bool available = [] {
        if (!platformComposesOpenGLWidgets())
            return false;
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

const char *const VertexShader = R"(
attribute vec2 position;
attribute vec2 texel;
varying vec2 v_texel;
void main()
{
    v_texel = texel;
    gl_Position = vec4(position, 0.0, 1.0);
}
)";

// Each texel holds a pixel pair (Y0, Cb, Y1, Cr); the left pixel of the pair takes Y0, the right
// Y1. BT.601 with studio range, as libyuv converts on the software path.
const char *const FragmentShader = R"(
#ifdef GL_ES
precision highp float;
#endif
uniform sampler2D frame;
uniform float pairs;
varying vec2 v_texel;
void main()
{
    vec4 pair = texture2D(frame, v_texel);
    float right = step(0.5, fract(v_texel.x * pairs));
    float y = mix(pair.r, pair.b, right);
    float cb = pair.g - 0.5;
    float cr = pair.a - 0.5;
    float l = 1.164 * (y - 16.0 / 255.0);
    gl_FragColor = vec4(clamp(l + 1.596 * cr, 0.0, 1.0),
                        clamp(l - 0.813 * cr - 0.391 * cb, 0.0, 1.0),
                        clamp(l + 2.018 * cb, 0.0, 1.0),
                        1.0);
}
)";

} // namespace

// The OpenGL drawing of a ShowVideoView: fills its view, draws on the main thread.
class ShowVideoSurface
    : public QOpenGLWidget
    , protected QOpenGLFunctions
{
public:
    explicit ShowVideoSurface(ShowVideoView *view)
        : QOpenGLWidget(view)
        , m_view(view)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    ~ShowVideoSurface() override
    {
        // The base class destroys the context after this object is gone: the watch on it must
        // not run then.
        disconnect(m_contextWatch);
        if (context()) {
            makeCurrent();
            releaseGL();
            doneCurrent();
        }
    }

protected:
    void initializeGL() override
    {
        // A new context (the first, or after a move to another window): everything, the frame
        // included, goes up again.
        initializeOpenGLFunctions();
        m_program = std::make_unique<QOpenGLShaderProgram>();
        m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, VertexShader);
        m_program->addShaderFromSourceCode(QOpenGLShader::Fragment, FragmentShader);
        m_program->bindAttributeLocation("position", 0);
        m_program->bindAttributeLocation("texel", 1);
        if (!m_program->link())
            qWarning() << "frame view: shader link failed:" << m_program->log();
        glGenTextures(1, &m_texture);
        m_textureSize = QSize();
        disconnect(m_contextWatch);
        m_contextWatch = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
            makeCurrent();
            releaseGL();
            doneCurrent();
        });
    }

    void paintGL() override
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        if (!m_texture || !m_program)
            return;
        {
            std::lock_guard lock(m_view->m_lock);
            if (!m_view->m_videoData)
                return;
            const QSize size = m_view->m_videoRect.size().toSize();
            glBindTexture(GL_TEXTURE_2D, m_texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            if (m_view->m_needReset || size != m_textureSize) {
                m_view->m_needReset = false;
                m_textureSize = size;
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                glTexImage2D(GL_TEXTURE_2D,
                             0,
                             GL_RGBA,
                             size.width() / 2,
                             size.height(),
                             0,
                             GL_RGBA,
                             GL_UNSIGNED_BYTE,
                             m_view->m_videoData.get());
                m_view->m_drawingSetups.fetch_add(1);
                m_uploadedSerial = m_view->m_frameSerial;
            } else if (m_uploadedSerial != m_view->m_frameSerial) {
                glTexSubImage2D(GL_TEXTURE_2D,
                                0,
                                0,
                                0,
                                size.width() / 2,
                                size.height(),
                                GL_RGBA,
                                GL_UNSIGNED_BYTE,
                                m_view->m_videoData.get());
                m_uploadedSerial = m_view->m_frameSerial;
            }
        }
        // Texel coordinates with row 0 at the top of the frame, in the corners' order.
        const FrameRules::Corners corners = FrameRules::corners(m_view->currentOrientation());
        const GLfloat positions[] = {GLfloat(corners[0].x()),
                                     GLfloat(corners[0].y()),
                                     GLfloat(corners[1].x()),
                                     GLfloat(corners[1].y()),
                                     GLfloat(corners[2].x()),
                                     GLfloat(corners[2].y()),
                                     GLfloat(corners[3].x()),
                                     GLfloat(corners[3].y())};
        static const GLfloat texels[] = {0, 0, 0, 1, 1, 1, 1, 0};
        const qreal ratio = devicePixelRatioF();
        glViewport(0, 0, GLsizei(width() * ratio), GLsizei(height() * ratio));
        m_program->bind();
        m_program->setUniformValue("frame", 0);
        m_program->setUniformValue("pairs", GLfloat(m_textureSize.width() / 2));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        m_program->enableAttributeArray(0);
        m_program->enableAttributeArray(1);
        m_program->setAttributeArray(0, GL_FLOAT, positions, 2);
        m_program->setAttributeArray(1, GL_FLOAT, texels, 2);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        m_program->disableAttributeArray(0);
        m_program->disableAttributeArray(1);
        m_program->release();
    }

private:
    void releaseGL()
    {
        if (m_texture)
            glDeleteTextures(1, &m_texture);
        m_texture = 0;
        m_program.reset();
        m_textureSize = QSize();
    }

    ShowVideoView *m_view;
    QMetaObject::Connection m_contextWatch;
    std::unique_ptr<QOpenGLShaderProgram> m_program;
    GLuint m_texture = 0;
    QSize m_textureSize;
    uint64_t m_uploadedSerial = 0;
};

ShowVideoView::ShowVideoView(QWidget *parent, Drawing drawing)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (drawing == Drawing::Automatic && openGLAvailable()) {
        m_surface = new ShowVideoSurface(this);
        m_surface->setGeometry(rect());
    }
}

ShowVideoView::~ShowVideoView() = default;

void ShowVideoView::updateView(const uint8_t *bytes, int32_t length, const QRectF &rect)
{
    const int64_t width = int64_t(rect.width());
    const int64_t height = int64_t(rect.height());
    if (qreal(width) != rect.width() || qreal(height) != rect.height())
        return;
    const int64_t n = FrameRules::frameBytes(width, height, bytes, length);
    if (n == 0)
        return;
    {
        std::lock_guard lock(m_lock);
        if (!m_videoData || m_videoRect.size() != rect.size()) {
            m_needReset = true;
            m_videoRect = QRectF(0, 0, qreal(width), qreal(height));
            m_videoData = std::make_unique_for_overwrite<uint8_t[]>(std::size_t(n));
            m_reallocations.fetch_add(1);
        }
        std::memcpy(m_videoData.get(), bytes, std::size_t(n));
        ++m_frameSerial;
    }
    if (QThread::currentThread() == thread()) {
        updateUI();
        return;
    }
    // One request in flight: later frames before it runs are drawn by it.
    if (!m_uiRequested.exchange(true)) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_uiRequested.store(false);
                updateUI();
            },
            Qt::QueuedConnection);
    }
}

void ShowVideoView::updateUI()
{
    if (!showOpenGLView())
        return;
    if (isHidden()) {
        show();
        if (m_bgView)
            m_bgView->show();
    }
    if (m_viewRect != QSizeF(size())) {
        m_viewRect = QSizeF(size());
        if (m_surface)
            m_surface->setGeometry(rect());
    }
    if (m_surface)
        m_surface->update();
    else
        update();
}

void ShowVideoView::freeBuffer()
{
    std::lock_guard lock(m_lock);
    m_videoData.reset();
    m_videoRect = QRectF();
    m_needReset = true;
    m_picture = QImage();
}

bool ShowVideoView::showOpenGLView() const
{
    std::lock_guard lock(m_lock);
    return m_videoData && !m_videoLeave;
}

QRectF ShowVideoView::videoRect() const
{
    std::lock_guard lock(m_lock);
    return m_videoRect;
}

FrameRules::Orientation ShowVideoView::currentOrientation() const
{
    const RoomState *room = RoomState::shareRoomState();
    if (!room)
        return {};
    return FrameRules::orientation(room->joinSucess(), room->enableMirror(), room->enableFlipp());
}

const QImage &ShowVideoView::picture()
{
    std::lock_guard lock(m_lock);
    if (!m_videoData) {
        m_picture = QImage();
        return m_picture;
    }
    const int width = int(m_videoRect.width());
    const int height = int(m_videoRect.height());
    if (m_picture.size() != QSize(width, height) || (!m_surface && m_needReset)) {
        if (!m_surface) {
            m_needReset = false;
            m_drawingSetups.fetch_add(1);
        }
        m_picture = QImage(width, height, QImage::Format_RGB32);
        m_pictureSerial = m_frameSerial - 1;
    }
    if (m_pictureSerial != m_frameSerial) {
        // libyuv's ARGB is B, G, R, A in memory: QImage's 32-bit RGB on this machine.
        libyuv::YUY2ToARGB(m_videoData.get(),
                           width * 2,
                           m_picture.bits(),
                           int(m_picture.bytesPerLine()),
                           width,
                           height);
        m_pictureSerial = m_frameSerial;
    }
    return m_picture;
}

void ShowVideoView::paintEvent(QPaintEvent *)
{
    if (m_surface)
        return;
    QPainter painter(this);
    const QImage &image = picture();
    if (image.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    const FrameRules::Orientation orientation = currentOrientation();
    painter.translate(orientation.mirrored ? width() : 0, orientation.flipped ? height() : 0);
    painter.scale(orientation.mirrored ? -1 : 1, orientation.flipped ? -1 : 1);
    // Smoothing only where the picture is scaled: a mirrored picture at its own size keeps its
    // pixels exactly.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, image.size() != size());
    painter.drawImage(QRectF(0, 0, width(), height()), image);
}

void ShowVideoView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_surface)
        m_surface->setGeometry(rect());
}
