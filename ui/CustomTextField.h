#pragma once

#include "ui/AttributedString.h"
#include "ui/TextRange.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <memory>

class QTextDocument;

// Told of a click on a link of a CustomTextField, with the link's value.
class CustomTextFieldDelegate
{
public:
    virtual ~CustomTextFieldDelegate() = default;
    virtual void hyperlinkToUrl(const QString &url) = 0;
};

// A read-only label whose text may hold links: the pointer becomes a pointing hand over a link,
// and a click on a link tells the delegate the link.
class CustomTextField : public QWidget
{
    Q_OBJECT
public:
    // One rectangle of a link's text: a link that wraps gives one record per line.
    struct HyperlinkInfo
    {
        TextRange range;
        QString url;
        QRectF rect;
    };

    explicit CustomTextField(QWidget *parent = nullptr);

    // Plain text, never read as markup.
    void setStringValue(const QString &text);
    QString stringValue() const;
    void setAttributedStringValue(const AttributedString &text);
    AttributedString attributedStringValue() const { return m_text; }

    // Held weakly, as HoverButton holds its delegate.
    CustomTextFieldDelegate *delegate() const;
    void setDelegate(CustomTextFieldDelegate *delegate);

    // A new document laid out like the field's text, in the field's coordinates.
    std::unique_ptr<QTextDocument> textView() const;
    QList<HyperlinkInfo> hyperlinkInfos() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void resetCursorRects(const QPointF &position);

    AttributedString m_text;
    CustomTextFieldDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
};
