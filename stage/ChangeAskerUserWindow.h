#pragma once

#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "roomstate/RoomAccess.h"
#include "stage/DocUploadTipsWindow.h"
#include "ui/CustomButton.h"
#include "ui/LotteryEmptyWindowController.h"
#include "ui/WindowController.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <optional>

class PictureButton;
class RoomManager;
class RoomState;
class TileOperationHost;

// The seat replacement dialog, offered when a teacher seats somebody while the stage is full: it
// lists everybody who holds a seat (teacher seats first, the presenter on top), the teacher picks
// one row, and confirming hands the replacement to the tips window, which asks once more and
// carries it out. Replacing the last teacher on the teacher seats is refused with a warning.
// Nine rows at most. Main thread only.
class ChangeAskerUserWindow : public WindowController
{
    Q_OBJECT
public:
    static constexpr int RowCount = 9;

    // The facade defaults to the process's one; the room state to the room made last.
    explicit ChangeAskerUserWindow(const QString &windowNibName = "ChangeAskerUserWindow",
                                   QWidget *parent = nullptr,
                                   RoomManager *facade = nullptr,
                                   const RoomState *state = nullptr);

    void settingContent() {}
    // Handed on to the tips window; not owned.
    void setOperationHost(TileOperationHost *host);

    // Keeps a copy of the record of the user to be seated (none when that user left).
    void setChangeUser(const UserInfo *user);
    const std::optional<UserInfo> &changeUser() const { return m_changeUser; }
    // Rebuilds the rows from the room's current seat lists and presenter.
    void refreshUserListArray();
    // Rebuilds the rows from the given seated entries, the presenter moved to the top.
    void refreshUserListArray(const QStringList &seatedEntries);
    const QStringList &userListArray() const { return m_userListArray; }
    int64_t selectTag() const { return m_selectTag; }

    // Selects a row (its radio button pressed).
    void selectAskerUser(int row);
    void changeAskerSure();
    void clickCancel() { hide(); }
    void showToastWindow(const QString &text);

    QLabel *changeUserLabel() const { return m_changeUserLabel; }
    QWidget *presentorImage() const { return m_presentorImage; }
    QLabel *rowLabel(int row) const { return m_rowLabels.value(row); }
    PictureButton *radioButton(int row) const { return m_radioButtons.value(row); }
    // The picture a row's radio button shows: "单选1", or "单选4" when selected.
    QString radioImage(int row) const;
    DocUploadTipsWindow *docUploadTipsWindow() const { return m_docUploadTipsWindow; }
    LotteryEmptyWindowController *warnInfoWindow() const { return m_warnInfoWindow; }

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    void showRows();
    void setRadioImage(int row, const char *name);
    void resetAndClose();

    RoomAccess m_room;
    TileOperationHost *m_host = nullptr;
    std::optional<UserInfo> m_changeUser;
    QStringList m_userListArray;
    int64_t m_selectTag = -1;
    QPointer<QLabel> m_changeUserLabel;
    QPointer<QLabel> m_presentorImage;
    QList<QLabel *> m_rowLabels;
    QList<PictureButton *> m_radioButtons;
    QPointer<CustomButton> m_sureButton;
    QPointer<CustomButton> m_cancelButton;
    QPointer<DocUploadTipsWindow> m_docUploadTipsWindow;
    QPointer<LotteryEmptyWindowController> m_warnInfoWindow;
};
