#pragma once

#include <QAbstractButton>
#include <QWidget>

// The title bar's accessory: the window's own buttons (close and, where the window allows it,
// minimise) at the right end of the title strip, above it.
class CommonTitleBarViewController : public QWidget
{
    Q_OBJECT
public:
    // Height of the accessory: the strip's.
    static constexpr int Height = 30;
    static constexpr int ButtonWidth = 30;

    explicit CommonTitleBarViewController(QWidget *window);

    QAbstractButton *closeButton() const { return m_closeButton; }
    // nullptr when the window cannot be minimised.
    QAbstractButton *minimizeButton() const { return m_minimizeButton; }

    // Keeps the accessory at the top right of its window.
    void placeAtTopRight();

private:
    QAbstractButton *m_closeButton = nullptr;
    QAbstractButton *m_minimizeButton = nullptr;
};
