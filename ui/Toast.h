#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// A short message over a window: white text on a dark, slightly transparent plate, at most 250
// points wide, shown for 2.0 s and then faded out. One shared toast serves the program; showing a
// new text replaces the one on screen and starts the 2.0 s again. Main thread only.
class Toast : public QWidget
{
    Q_OBJECT
public:
    static constexpr int DisplayMilliseconds = 2000;
    static constexpr int MaximumWidth = 250;

    static Toast *shared();

    // Shows the text centred over `over` (its window), or over the primary screen without one.
    void showText(const QString &text, QWidget *over = nullptr);

    QString text() const { return m_label->text(); }
    // The timer that ends the toast, for tests to drive.
    QTimer *hideTimer() { return &m_hideTimer; }

    explicit Toast(QWidget *parent = nullptr);

private:
    void finish();

    QLabel *m_label;
    QTimer m_hideTimer;
};
