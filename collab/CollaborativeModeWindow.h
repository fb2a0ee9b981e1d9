#pragma once

#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QWidget>

#include <cstdint>

class CollaborativeTitleView;
class CollaborativeWebWindow;

// The choice of the collaborative browsing mode: interactive (the students follow the pages in
// browsers of their own) or sharing (the browser window is shared). Its confirm starts the mode:
// the title bar, the class's mode, the browser with a first tab on the start page, placed over
// the room view below the bar. The choice stays for the next showing.
class CollaborativeModeWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CollaborativeModeWindow(const QString &nibName = "CollaborativeModeWindow",
                                     QWidget *parent = nullptr);
    // The bar and the browser the confirm starts; without them they are looked up in the window of
    // the dialog's parent (the room window) when the confirm comes.
    void setParts(CollaborativeTitleView *titleView, CollaborativeWebWindow *webWindow);
    void showWindow();

    // 0 interactive, 1 sharing.
    int32_t type() const { return m_type; }
    QPushButton *interactiveBtn() const { return m_interactiveBtn; }
    QPushButton *sharingBtn() const { return m_sharingBtn; }
    QPushButton *configureBtn() const { return m_configureBtn; }
    QPushButton *interactiveButton() const { return m_interactiveBtn; }
    QPushButton *sharingButton() const { return m_sharingBtn; }
    void selectInteractiveType();
    void selectSharingType();
    void clickConfigureAction();

    // The browser's frame over a room view of this frame, below a title bar whose bottom edge is
    // at titleBarBottom (both in the browser's parent's coordinates, y down): the room view's
    // width, down to the room view's bottom; 519 high when the room view is exactly 1280 wide.
    static QRect browserFrame(const QRect &roomView, int titleBarBottom);

signals:
    void modeChosen(bool sharing);

private:
    void setUpUI();

    QPointer<CollaborativeTitleView> m_titleView;
    QPointer<CollaborativeWebWindow> m_webWindow;
    QPointer<QWidget> m_backView;
    QPointer<QPushButton> m_interactiveBtn;
    QPointer<QPushButton> m_sharingBtn;
    QPointer<QPushButton> m_configureBtn;
    int32_t m_type = 0;
    bool m_placed = false;
};
