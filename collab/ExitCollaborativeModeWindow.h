#pragma once

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <cstdint>

class CollaborativeTitleView;

// Asks the presenter to confirm leaving the collaborative mode; made once by the title bar and
// reused. exitCollaborative is also how the application's quit flow ends the mode.
class ExitCollaborativeModeWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ExitCollaborativeModeWindow(const QString &nibName = "ExitCollaborativeModeWindow",
                                         QWidget *parent = nullptr);

    void setTitleView(CollaborativeTitleView *titleView) { m_titleView = titleView; }
    QPushButton *configureBtn() const { return m_configureBtn; }
    QPushButton *cancleBtn() const { return m_cancleBtn; }
    // The title bar's mode when it showed the dialog (0 interactive, 1 sharing).
    int64_t mode() const { return m_mode; }
    void setMode(int64_t mode) { m_mode = mode; }
    void showWindow();

    void cancleAction();
    void exitCollaborativeMode();
    // Leaves the mode: the bar and the browser hidden, every tab and page gone, the class's mode
    // 0, the window share stopped when the bar is in sharing mode now, the sharing flag cleared.
    void exitCollaborative();

private:
    QPointer<CollaborativeTitleView> m_titleView;
    QPointer<QPushButton> m_configureBtn;
    QPointer<QPushButton> m_cancleBtn;
    int64_t m_mode = 0;
};
