#pragma once

#include "platform/ScreenCapture.h"
#include "sharing/AreaAsWindow.h"
#include "sharing/AsAnnoWindow.h"
#include "sharing/AsSelectDelegate.h"
#include "sharing/DesktopAsWindow.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <vector>

class QAbstractButton;
class QFrame;
class QPushButton;
class QScrollArea;
class QTimer;
class StartSharingHost;

// The dialog in which the presenter chooses what to share (the whole desktop, one window or an
// area of the screen) and starts the share. It tells the side tab bar (selectAsDel) the window
// to grab and the rectangle, in screen coordinates with the origin at the top left; the frame
// supply reads them there. Starting hides the room window, lays the annotation window over the
// screen, shows the sharer's tool window (made once and kept) and, for an area, the area frame,
// then starts the share and requests a key frame every 87th tick of a 0.1 s timer until the
// share stops.
class StartSharingWindow : public QWidget
{
    Q_OBJECT
public:
    explicit StartSharingWindow(QWidget *parent = nullptr);
    ~StartSharingWindow() override;

    DesktopAsWindow *desktopAsWindow() const { return m_desktopAsWindow; }
    void setSelectAsDel(AsSelectDelegate *delegate) { m_selectAsDel = delegate; }
    AsSelectDelegate *selectAsDel() const { return m_selectAsDel; }
    void setStartSharingHost(StartSharingHost *host) { m_host = host; }

    // Rebuilds the list of windows with their pictures; the desktop is chosen again.
    void changeDesktopOrWindowImage();
    int pictureRefreshes() const { return m_pictureRefreshes; }
    void selectDesktopsharing();
    void selectAreaSharing();
    // The window button of list entry index.
    void selectWindowAs(int index);
    // The start button: refused with an alert where no screen source can give the share its
    // pictures (a Wayland desktop) and while a media file plays or is paused.
    void startAs();
    void imStartAsing();
    // Takes the media token, starts the share and the key-frame timer.
    void startAsRunning();
    // The key-frame timer's tick.
    void refresTimes();
    // The share ended: the key-frame timer stops.
    void stopAsRunning();

    AsAnnoWindow *asAnnoWindow() const { return m_asAnnoWindow; }
    void setAsAnnoWindow(AsAnnoWindow *window) { m_asAnnoWindow = window; }
    AreaAsWindow *areaAsWindow() const { return m_areaAsWindow; }
    void setAreaAsWindow(AreaAsWindow *window) { m_areaAsWindow = window; }

    QString selectStatus() const { return m_selectStatus; }
    bool asWindow() const { return m_asWindow; }
    uint32_t windowId() const { return m_windowId; }
    QRectF asRect() const { return m_asRect; }
    QRectF asAreaRect() const { return m_asAreaRect; }
    int64_t areaType() const { return m_areaType; }
    int64_t areaScaleTag() const { return m_areaScaleTag; }
    int64_t count() const { return m_count; }
    QTimer *keyFrameTimer() const { return m_keyFrameTimer; }
    const std::vector<CapturedWindow> &windowListArray() const { return m_windowListArray; }

    // The dialog's controls.
    QPushButton *startAsBtn() const { return m_startAsBtn; }
    QPushButton *screenAsBtn() const { return m_screenAsBtn; }
    QPushButton *areaAsBtn() const { return m_areaAsBtn; }
    QFrame *selectImage() const { return m_selectImage; }
    QScrollArea *windowAsScroll() const { return m_windowAsScroll; }
    QWidget *documentView() const { return m_documentView; }
    // The window buttons, in list order.
    const QList<QAbstractButton *> &windowButtons() const { return m_windowButtons; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void getActiveWindows();
    void setWindowAsBtnInitialize();
    void showSelectImageAround(const QWidget *button);
    void makeAsAnnoWindow();
    void reportChoice();
    QRectF mainScreenFrame() const;
    // The dialog closed (not hidden by a start): the last area and annotation tool are forgotten.
    void windowWillClose();

    QPushButton *m_startAsBtn = nullptr;
    QPushButton *m_screenAsBtn = nullptr;
    QPushButton *m_areaAsBtn = nullptr;
    QFrame *m_selectImage = nullptr;
    QScrollArea *m_windowAsScroll = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_documentView = nullptr;
    QList<QAbstractButton *> m_windowButtons;
    bool m_titleApplied = false;

    AsSelectDelegate *m_selectAsDel = nullptr;
    StartSharingHost *m_host = nullptr;
    QString m_selectStatus;
    QPointer<AreaAsWindow> m_areaAsWindow;
    QPointer<AsAnnoWindow> m_asAnnoWindow;
    QRectF m_asAreaRect;
    int64_t m_areaType = 0;
    int64_t m_areaScaleTag = 0;
    int64_t m_asAnnoTag = -1;
    QColor m_asAnnoColor = Qt::red;
    int64_t m_asAnnoColorTag = 1;
    std::vector<CapturedWindow> m_windowListArray;
    bool m_asWindow = false;
    uint32_t m_windowId = 0;
    QRectF m_asRect;
    int64_t m_count = 0;
    QPointer<DesktopAsWindow> m_desktopAsWindow;
    QTimer *m_keyFrameTimer = nullptr;
    int m_pictureRefreshes = 0;
};
