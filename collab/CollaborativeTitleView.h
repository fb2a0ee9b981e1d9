#pragma once

#include "ui/HoverButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <cstdint>

class CollaborativeWebHost;
class CollaborativeWebView;
class ExitCollaborativeModeWindow;

// The collaborative browser's title bar over the room view, on the presenter's client while the
// mode runs: the mode and its switch, the page tabs (one per page of the browser, named by the
// page's identifier) with the add and stop buttons, the navigation buttons and the address field.
class CollaborativeTitleView
    : public QWidget
    , public HoverButtonDalegate
{
    Q_OBJECT
public:
    // Tags of the hover buttons.
    enum Tag : qint64 {
        HomeTag = 1,
        BackTag = 2,
        ForwardTag = 3,
        RefreshTag = 4,
        JumpTag = 5,
        StopTag = 6
    };

    explicit CollaborativeTitleView(QWidget *parent = nullptr);
    ~CollaborativeTitleView() override;

    void setHost(CollaborativeWebHost *host) { m_host = host; }
    CollaborativeWebHost *host() const { return m_host; }
    void setBrowser(CollaborativeWebView *browser);
    CollaborativeWebView *browser() const;

    QPushButton *switchModeBtn() const { return m_switchModeBtn; }
    QLabel *modeLabel() const { return m_modeLabel; }
    QLineEdit *inputURLlTF() const { return m_inputURLlTF; }
    QWidget *labelView() const { return m_labelView; }
    QWidget *addBtnView() const { return m_addBtnView; }
    HoverButton *stopBtn() const { return m_stopBtn; }
    HoverButton *homeBtn() const { return m_homeBtn; }
    HoverButton *preBtn() const { return m_preBtn; }
    HoverButton *nextBtn() const { return m_nextBtn; }
    HoverButton *refreshBtn() const { return m_refreshBtn; }
    HoverButton *jumpBtn() const { return m_jumpBtn; }
    ExitCollaborativeModeWindow *exitCollaborativeModeWindow() const;

    // 0 interactive, 1 sharing.
    int64_t mode() const { return m_mode; }
    // Only the field: no room data, no share.
    void setMode(int64_t mode) { m_mode = mode; }
    // Switches the mode: the labels, the room data "co.browse.mode" (1 interactive, 2 sharing),
    // and the browser's share.
    void setCollaborativeMode(int64_t mode);
    void switchCollaborativeMode();

    QString currentUUID() const { return m_currentUUID; }
    void setCurrentUUID(const QString &uuid) { m_currentUUID = uuid; }
    QList<QWidget *> &btnViewArray() { return m_btnViewArray; }

    // Adds a tab with the title for the page of that identifier and makes it current; an empty
    // title or a known identifier adds nothing.
    void addButtonView(const QString &title, const QString &identifier);
    // The add button: a new tab on the start page.
    void addDefaultWebView();
    // Retitles the tab of that identifier (an empty title changes nothing) and lays the tabs out.
    void resetButtonViewFrame(const QString &title, const QString &identifier);
    // Makes the tab of that identifier current.
    void changeWebView(const QString &identifier);
    // Closes the tab of that identifier; the last tab asks to leave the mode instead.
    void closeWebView(const QString &identifier);
    // Removes every tab (the mode is left).
    void removeAllTabs();
    // The tab of that identifier; null when there is none.
    QWidget *tabView(const QString &identifier) const;
    // The title a tab shows, as plain text.
    static QString tabTitle(const QWidget *tab);
    // The width of a title drawn in the tabs' font, plus 6.
    static double getTextWidth(const QString &text);

    void hoverButtonmouseDown(qint64 tag) override;
    void hoverButtonmouseUp(qint64 tag) override;
    void getJumpBtnImage();
    void setNextBtnState(bool enabled);
    void setPreBtnState(bool enabled);
    void setPreAndNextBtnImage();
    void refreshInputTextFieldString(const QString &text);
    // The address field's editing ended (Return, or focus left it).
    void controlTextDidEndEditing();
    // The stop button or the last tab's close: shows the exit dialog.
    void askToExit();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    HoverButton *makeButton(QWidget *parent, qint64 tag, const QString &base);
    HoverButton *buttonForTag(qint64 tag) const;
    void setTabColours(QWidget *tab, bool current);
    void setTabFrame(QWidget *tab, double x, double width);
    void placeAddButton();
    double lastRightEdge() const;
    double usableWidth() const;
    void loadTypedAddress(bool skipEmpty);

    CollaborativeWebHost *m_host = nullptr;
    QPointer<CollaborativeWebView> m_browser;
    QPointer<QWidget> m_labelBackView;
    QPointer<QLabel> m_modeLabel;
    QPointer<QPushButton> m_switchModeBtn;
    QPointer<QWidget> m_labelView;
    QPointer<QWidget> m_addBtnView;
    QPointer<QWidget> m_operaBackView;
    QPointer<QWidget> m_inputBackView;
    QPointer<QLineEdit> m_inputURLlTF;
    HoverButton *m_stopBtn = nullptr;
    HoverButton *m_homeBtn = nullptr;
    HoverButton *m_preBtn = nullptr;
    HoverButton *m_nextBtn = nullptr;
    HoverButton *m_refreshBtn = nullptr;
    HoverButton *m_jumpBtn = nullptr;
    // The room window owns it; gone with it.
    QPointer<ExitCollaborativeModeWindow> m_exitCollaborativeModeWindow;
    int64_t m_mode = 0;
    QString m_currentUUID;
    QList<QWidget *> m_btnViewArray;
};
