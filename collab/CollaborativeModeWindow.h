#pragma once

#include <QPointer>
#include <QPushButton>
#include <QWidget>

// The choice of the collaborative browsing mode: interactive (the students follow and may use the
// pages) or sharing (the browser is shared as a screen). The choice is announced with
// modeChosen(sharing) and the window closes.
class CollaborativeModeWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CollaborativeModeWindow(const QString &nibName = "CollaborativeModeWindow",
                                     QWidget *parent = nullptr);
    void showWindow();
    QPushButton *interactiveButton() const { return m_interactiveButton; }
    QPushButton *sharingButton() const { return m_sharingButton; }

signals:
    void modeChosen(bool sharing);

private:
    QPointer<QPushButton> m_interactiveButton;
    QPointer<QPushButton> m_sharingButton;
};
