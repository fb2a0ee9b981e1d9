#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

// The short-lived result of an export, an import or a template download over the paper list: a
// dark panel with the success or failure picture, the message and a second line. While it lies
// there it swallows the mouse, so nothing beneath reacts. Its owner removes it.
class VoteCompleteView : public QWidget
{
    Q_OBJECT
public:
    // frame in the parent's coordinates.
    VoteCompleteView(const QRect &frame,
                     const QString &message,
                     const QString &remindMsg,
                     bool succeed,
                     QWidget *parent);

    QWidget *centerBgView() const { return m_centerBgView; }
    QLabel *imageView() const { return m_imageView; }
    QLabel *textLabel() const { return m_textLabel; }
    QLabel *remindLabel() const { return m_remindLabel; }
    // The picture shown: "vote_succeed" or "vote_failed".
    QString imageName() const { return m_imageName; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    // A right click's menu request stops here too: the owner beneath offers no menu.
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPointer<QWidget> m_centerBgView;
    QPointer<QLabel> m_imageView;
    QPointer<QLabel> m_textLabel;
    QPointer<QLabel> m_remindLabel;
    QString m_imageName;
};
