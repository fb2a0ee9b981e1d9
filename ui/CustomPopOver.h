#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

// The program's popover: a small floating panel with a content view, shown next to a rectangle
// of another view, whose background colour can be set.
class CustomPopOver : public QWidget
{
    Q_OBJECT
public:
    enum Behavior {
        ApplicationDefined = 0,
        // Closes on any click outside it; the click still reaches what it was aimed at (the
        // popover takes no hold of the pointer). Closes too when the application loses the focus.
        Transient = 1,
        // Closes when the application loses the focus or when the owner closes it.
        SemiTransient = 2,
    };

    explicit CustomPopOver(QWidget *parent = nullptr);

    int behavior() const { return m_behavior; }
    void setBehavior(int behavior);
    QWidget *contentViewController() const { return m_content; }
    // The popover takes the content as its child.
    void setContentViewController(QWidget *content);

    // Colours the popover's own frame behind its content; nothing without a content.
    void setContentViewColor(const QColor &color);

    // Shows the popover outside the given edge of rect (in view's coordinates), centred on it.
    void showRelativeToRect(const QRect &rect, QWidget *view, Qt::Edge preferredEdge);
    bool isShown() const { return isVisible(); }

signals:
    void popoverDidClose();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyBehavior();

    int m_behavior = ApplicationDefined;
    QPointer<QWidget> m_content;
};
