#include "sharing/AsAnnoDrawView.h"

#include "sharing/AsAnnoTarget.h"
#include "whiteboard/AdjustTextView.h"
#include "whiteboard/DrawingTools.h"

AsAnnoDrawView::AsAnnoDrawView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("AsAnnoDrawView");
}

AsAnnoDrawView::~AsAnnoDrawView() = default;

void AsAnnoDrawView::changeCursorStatus(int64_t code)
{
    m_selectTag = code;
}

void AsAnnoDrawView::initialCacheImage() {}

void AsAnnoDrawView::removeAll()
{
    m_asAnnos.clear();
}

MyTextView *AsAnnoDrawView::inputView() const
{
    return m_adjustView ? m_adjustView->textView() : nullptr;
}

int AsAnnoDrawView::hitAnno(QPointF) const
{
    return -1;
}

QRectF AsAnnoDrawView::rectFromPoints(QPointF p1, QPointF p2)
{
    return QRectF(
        qMin(p1.x(), p2.x()), qMin(p1.y(), p2.y()), qAbs(p1.x() - p2.x()), qAbs(p1.y() - p2.y()));
}

QCursor AsAnnoDrawView::cursorForCode(int64_t)
{
    return QCursor(Qt::ArrowCursor);
}

void AsAnnoDrawView::mousePressEvent(QMouseEvent *) {}
void AsAnnoDrawView::mouseMoveEvent(QMouseEvent *) {}
void AsAnnoDrawView::mouseReleaseEvent(QMouseEvent *) {}
void AsAnnoDrawView::paintEvent(QPaintEvent *) {}
void AsAnnoDrawView::resizeEvent(QResizeEvent *) {}
void AsAnnoDrawView::ensureCacheImage() {}
void AsAnnoDrawView::updateCacheImage() {}
void AsAnnoDrawView::resetDrawAnnos() {}
void AsAnnoDrawView::publishCache() {}
void AsAnnoDrawView::beginText(QPointF) {}
void AsAnnoDrawView::commitText() {}
void AsAnnoDrawView::clearInputView() {}
void AsAnnoDrawView::limitTextLength() {}

std::unique_ptr<VornDrawingTool> AsAnnoDrawView::makeTool(const AsAnnoBase &) const
{
    return nullptr;
}
