#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

// Told when a pop-up window is asked to close.
class closeVoteWindowDelegate
{
public:
    virtual ~closeVoteWindowDelegate() = default;
    virtual void closePopVoteWindow() = 0;
};

// A small titled window that carries one view at a given point of the screen. Asking it to close
// (close(), or the title bar's close button) only tells its delegate, which hides or releases it;
// without a delegate the window stays on screen. The window is not deleted when it closes: its
// owner keeps it as long as it needs it.
class VotePopupWindow : public QWidget
{
    Q_OBJECT
public:
    // The view's frame gives the content's size; the content's top left corner is at point, in
    // screen coordinates. The window takes the view as its content.
    VotePopupWindow(QWidget *view, const QPoint &point, QWidget *parent = nullptr);

    QWidget *contentView() const { return m_view; }

    // Not owned; it has to outlive the window or be cleared first.
    closeVoteWindowDelegate *closeDelegate() const { return m_closeDelegate; }
    void setCloseDelegate(closeVoteWindowDelegate *delegate) { m_closeDelegate = delegate; }

    // Tells the delegate, if there is one, and does nothing else.
    void close();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<QWidget> m_view;
    closeVoteWindowDelegate *m_closeDelegate = nullptr;
};
