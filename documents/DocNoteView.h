#pragma once

#include "notestore/NoteInfo.h"

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

class DocNoteView;

// The receiver of a tab's clicks.
class touchEventDelegate
{
public:
    virtual ~touchEventDelegate() = default;
    virtual void touchButtonView(const NoteInfoPtr &note) = 0;
    virtual void rightTouchButtonView(DocNoteView *view, const NoteInfoPtr &note) = 0;
};

// One tab of the strip: the document's name (plain text), a close button and a separator, in
// that child order. A tab sends its clicks to its delegate, nothing without one.
class DocNoteView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int TabWidth = 160;
    static constexpr int TabHeight = 26;

    explicit DocNoteView(const QRect &frame, QWidget *parent = nullptr);

    const NoteInfoPtr &note() const { return m_note; }
    void setNote(const NoteInfoPtr &note);
    touchEventDelegate *touchDelegate() const { return m_touchDelegate; }
    void setTouchDelegate(touchEventDelegate *delegate) { m_touchDelegate = delegate; }

    QLabel *nameField() const { return m_nameField; }
    QPushButton *closeButton() const { return m_closeButton; }
    QWidget *separator() const { return m_separator; }
    // The close button carries the document id.
    uint32_t closeTag() const { return m_closeTag; }

    // Lays the three children out for a tab `width` wide.
    void setTabWidth(int width);
    // The highlighted look (white name, "关闭2", dark background) or the plain one.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    QColor nameColor() const;
    void setNameColor(const QColor &color);

signals:
    void closeClicked(uint32_t docId);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    NoteInfoPtr m_note;
    touchEventDelegate *m_touchDelegate = nullptr;
    QPointer<QLabel> m_nameField;
    QPointer<QPushButton> m_closeButton;
    QPointer<QWidget> m_separator;
    uint32_t m_closeTag = 0;
    bool m_highlighted = false;
};
