#pragma once

#include "chat/ChatCells.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QModelIndex>
#include <QPointer>

// A chat list: the rows of one ChatListModel drawn by a ChatCellDelegate, one under the other,
// each as high as its line's cell. Row tops are kept as running sums, set when rows arrive or
// leave (a new row at the end costs one sum, whatever the list holds); only the rows in view are
// drawn. It scrolls vertically only, by pixels.
class ChatListView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // A line whose cell has no height yet is shown this high.
    static constexpr int DefaultRowHeight = 100;

    explicit ChatListView(QWidget *parent = nullptr);

    void setModel(ChatListModel *model);
    ChatListModel *model() const { return m_model; }
    // The list takes the delegate as its child.
    void setItemDelegate(ChatCellDelegate *delegate);
    ChatCellDelegate *itemDelegate() const { return m_delegate; }

    // The row under a point of the viewport; invalid below the last row.
    QModelIndex indexAt(const QPoint &point) const;
    // The row's rectangle in the viewport's coordinates.
    QRect visualRect(const QModelIndex &index) const;
    void scrollToBottom();
    // The height of all rows.
    int contentHeight() const { return m_tops.isEmpty() ? 0 : m_tops.last(); }

signals:
    void doubleClicked(const QModelIndex &index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // Presses, moves and releases on the rows stay with the list (the panel around it would take
    // them as a drag).
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int rowHeight(int row) const;
    int rowAt(int y) const;
    void rowsInserted(int first, int last);
    void rowsRemoved(int first, int last);
    void resetRows();
    void updateScrollRange();

    QPointer<ChatListModel> m_model;
    QPointer<ChatCellDelegate> m_delegate;
    // m_tops[i] is the top of row i; one more entry holds the bottom of the last row.
    QList<int> m_tops{0};
};
