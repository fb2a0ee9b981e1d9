#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

// The floating window that hosts the chat panel while I share: above other windows, with an empty
// title, movable by its background. The application shell opens and closes it; closing it hides
// the panel it hosts.
class AsChatWindow : public QWidget
{
    Q_OBJECT
public:
    explicit AsChatWindow(QWidget *parent = nullptr);

    // The chat panel shown inside at (0, 0) with its size; not owned.
    void setChatPanel(QWidget *panel);
    QWidget *chatPanel() const { return m_chatPanel; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPointer<QWidget> m_chatPanel;
    QPoint m_dragOffset;
};
