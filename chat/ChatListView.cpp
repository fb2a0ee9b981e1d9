/*
 * Draws a model's rows from a table of running tops instead of asking the model for positions. The
 * model's signals keep that table in step, and scrolling, hit testing and painting read it. m_tops
 * holds one entry more than there are rows, starts at 0 and ends with the content height. Heights
 * are read when rows arrive or the model is reset, so a line's cellHeight must be set before that;
 * a later change shows after a reset.
 */
#include "chat/ChatListView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>

#include <algorithm>

ChatListView::ChatListView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setSingleStep(20);
    viewport()->setAutoFillBackground(true);
}

void ChatListView::setModel(ChatListModel *model)
{
    // Signals from the former model would otherwise go on changing m_tops for rows no longer
    // shown.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (model) {
        connect(model,
                &QAbstractItemModel::rowsInserted,
                this,
                [this](const QModelIndex &, int first, int last) { rowsInserted(first, last); });
        connect(model,
                &QAbstractItemModel::rowsRemoved,
                this,
                [this](const QModelIndex &, int first, int last) { rowsRemoved(first, last); });
        connect(model, &QAbstractItemModel::modelReset, this, &ChatListView::resetRows);
    }
    resetRows();
}

void ChatListView::setItemDelegate(ChatCellDelegate *delegate)
{
    m_delegate = delegate;
    if (delegate)
        delegate->setParent(this);
    viewport()->update();
}

// Positive for each row, so the tops rise strictly, which the search in rowAt() relies on.
int ChatListView::rowHeight(int row) const
{
    const ChatInfoDataPtr line = m_model ? m_model->line(row) : nullptr;
    return line && line->cellHeight > 0 ? line->cellHeight : DefaultRowHeight;
}

// With tops {0, 30, 50}, a row of height 40 inserted at 1 gets top 30; the later entries move to
// 70 and 90, giving {0, 30, 70, 90}. Appending works the same way, as the extra last entry is the
// new row's top.
void ChatListView::rowsInserted(int first, int last)
{
    // Rows are inserted as a block: the sums after it move down by the block's height.
    int height = 0;
    QList<int> block;
    block.reserve(last - first + 1);
    for (int row = first; row <= last; ++row) {
        // Taken before the shift below, which changes m_tops[first].
        block.append(m_tops[first] + height);
        height += rowHeight(row);
    }
    for (qsizetype i = first; i < m_tops.size(); ++i)
        m_tops[i] += height;
    // The zeros are placeholders that the copy overwrites.
    m_tops.insert(first, block.size(), 0);
    std::copy(block.cbegin(), block.cend(), m_tops.begin() + first);
    updateScrollRange();
    viewport()->update();
}

// The model has already dropped the rows, so their height comes from the table: from {0, 30, 70,
// 90}, removing row 1 takes out 70 - 30 = 40 and leaves {0, 30, 50}.
void ChatListView::rowsRemoved(int first, int last)
{
    const int height = m_tops[last + 1] - m_tops[first];
    m_tops.remove(first, last - first + 1);
    for (qsizetype i = first; i < m_tops.size(); ++i)
        m_tops[i] -= height;
    updateScrollRange();
    viewport()->update();
}

void ChatListView::resetRows()
{
    const int rows = m_model ? m_model->rowCount() : 0;
    m_tops.clear();
    m_tops.reserve(rows + 1);
    int top = 0;
    for (int row = 0; row < rows; ++row) {
        m_tops.append(top);
        top += rowHeight(row);
    }
    // The closing entry is added even without rows, so the table is never empty after a reset.
    m_tops.append(top);
    updateScrollRange();
    viewport()->update();
}

void ChatListView::updateScrollRange()
{
    const int page = viewport()->height();
    verticalScrollBar()->setPageStep(page);
    // Content of 500 in a viewport of 200 scrolls from 0 to 300; content that fits gives 0, so it
    // does not scroll.
    verticalScrollBar()->setRange(0, std::max(0, contentHeight() - page));
}

// Takes y in content coordinates. With tops {0, 30, 50}, both 30 and 49 give row 1, while 50 is
// past the end and gives -1.
int ChatListView::rowAt(int y) const
{
    if (y < 0 || y >= contentHeight())
        return -1;
    // The last top at or above y.
    const auto it = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    return int(it - m_tops.cbegin()) - 1;
}

QModelIndex ChatListView::indexAt(const QPoint &point) const
{
    const int row = rowAt(point.y() + verticalScrollBar()->value());
    return row >= 0 && m_model ? m_model->index(row) : QModelIndex();
}

QRect ChatListView::visualRect(const QModelIndex &index) const
{
    // Reading a height needs the entry after the row, hence the + 1. An index of another model
    // gives an empty rectangle.
    if (!index.isValid() || index.model() != m_model || index.row() + 1 >= m_tops.size())
        return {};
    const int row = index.row();
    // The top is negative for a row that starts above the visible part.
    return QRect(0,
                 m_tops[row] - verticalScrollBar()->value(),
                 viewport()->width(),
                 m_tops[row + 1] - m_tops[row]);
}

// Relies on the scroll range, so after new rows it must run once this view has handled their
// insertion.
void ChatListView::scrollToBottom()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void ChatListView::paintEvent(QPaintEvent *event)
{
    if (!m_model || !m_delegate)
        return;
    QPainter painter(viewport());
    const int offset = verticalScrollBar()->value();
    const QRect area = event->rect();
    QStyleOptionViewItem option;
    option.initFrom(viewport());
    option.widget = viewport();
    const int rows = m_model->rowCount();
    // rowAt() gives -1 when the area starts below the last row; the loop then begins at row 0.
    for (int row = std::max(0, rowAt(area.top() + offset)); row >= 0 && row < rows; ++row) {
        const int top = m_tops[row] - offset;
        // Tops rise with the row number, so the rows after this one lie below the area too.
        if (top > area.bottom())
            break;
        option.rect = QRect(0, top, viewport()->width(), m_tops[row + 1] - m_tops[row]);
        m_delegate->paint(&painter, option, m_model->index(row));
    }
}

void ChatListView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The page height has changed, and with it how far the list can scroll.
    updateScrollRange();
}

void ChatListView::scrollContentsBy(int /*dx*/, int /*dy*/)
{
    // paintEvent() subtracts the scroll value itself, so a repaint is enough to move the rows.
    viewport()->update();
}

void ChatListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // A double click below the last row gives no signal.
    if (index.isValid())
        emit doubleClicked(index);
}

void ChatListView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void ChatListView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void ChatListView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}
