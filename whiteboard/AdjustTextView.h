#pragma once

#include <QColor>
#include <QTextEdit>
#include <QWidget>

// The text view of a text box: grows with its text, strokes a thin grey outline, pastes only plain
// text (and leaves only that plain text on the clipboard), and hands modifier-key changes anywhere
// in the application to its own key handling while it exists.
class MyTextView : public QTextEdit
{
    Q_OBJECT
public:
    explicit MyTextView(const QRect &frame, QWidget *parent = nullptr);
    ~MyTextView() override;

    // Six hexadecimal digits (red, green, blue) as an opaque colour; an invalid colour otherwise.
    static QColor getColor(const QString &hex);
    // How many modifier-key changes reached the view's key handling.
    int modifierChanges() const { return m_modifierChanges; }
    // Sizes the view to its laid-out text: never below the size it was made with, never above
    // its largest size. Runs on every change of the text.
    void growWithText();

protected:
    void insertFromMimeData(const QMimeData *source) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setup();
    int m_modifierChanges = 0;
    QSize m_smallest; // the size the view was made with
};

// The text box: a transparent frame holding one MyTextView of (80 × scale, 40 × scale) at (2, 2),
// whose text lays out in (frame width − 4, frame height − 4) and which grows with its text up to
// that size.
class AdjustTextView : public QWidget
{
    Q_OBJECT
public:
    AdjustTextView(const QRect &frame, float scale, QWidget *parent = nullptr);

    MyTextView *textView() const { return m_textView; }
    // The size the text lays out in and the text view may grow to.
    QSize containerSize() const { return m_containerSize; }

private:
    MyTextView *m_textView = nullptr;
    QSize m_containerSize;
};
