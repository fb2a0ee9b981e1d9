#pragma once

#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "roomstate/RoomAccess.h"
#include "stage/SeatChanges.h"
#include "ui/CustomButton.h"
#include "ui/WindowController.h"

#include <QLabel>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>

class RoomManager;
class RoomState;
class TileOperationHost;

// A small dialog with a short text and one or two buttons, chosen by a type. The document area
// asks with it whether an upload may be abandoned ("docUP") and says that a file is too large
// ("docSize", "doctype"); the seat replacement dialog asks the teacher to confirm a replacement
// ("userAsk", "askChange": the replaced user is in the room; "askOffChange": gone), and on
// confirmation this window carries the replacement out: both seat lists are written in one go
// and the library echoes them to every client. Every button hides the window. Main thread only.
class DocUploadTipsWindow : public WindowController
{
    Q_OBJECT
public:
    // The facade defaults to the process's one; the room state to the room made last.
    explicit DocUploadTipsWindow(const QString &windowNibName = "DocUploadTipsWindow",
                                 QWidget *parent = nullptr,
                                 RoomManager *facade = nullptr,
                                 const RoomState *state = nullptr);

    // Where the seat coordinator and the presenter's end are reached; not owned.
    void setOperationHost(TileOperationHost *host) { m_host = host; }

    QString type() const { return m_type; }
    // Stores the type and shows its panel with the text.
    void setViewWithIsUploading(const QString &type, const QString &tips);
    // The users of a seat change; a record is copied at once.
    void setUser(const UserInfo *user);
    void setSelectUser(const UserInfo *user);
    void setUserId(int64_t userId) { m_userId = userId; }
    void setSelectUserId(int64_t userId) { m_selectUserId = userId; }
    const std::optional<SeatChanges::Person> &user() const { return m_user; }
    const std::optional<SeatChanges::Person> &selectUser() const { return m_selectUser; }
    int64_t userId() const { return m_userId; }
    int64_t selectUserId() const { return m_selectUserId; }

    QWidget *upTipsView() const { return m_upTipsView; }
    QLabel *tipsLabel() const { return m_tipsLabel; }
    CustomButton *continueBtn() const { return m_continueBtn; }
    CustomButton *stopBtn() const { return m_stopBtn; }
    QWidget *limitTipsView() const { return m_limitTipsView; }
    QLabel *limitTF() const { return m_limitTF; }
    CustomButton *configureBtn() const { return m_configureBtn; }

    void uploadDocument();
    void cancleUploadDocument() { hide(); }
    void clickConfigureBtn();
    // The replacement of a user in the room, and of a user who left.
    void changeUserStage();
    void changeOfflineUserStage();
    void showToastWindow(const QString &text);

signals:
    // "docUP" confirmed: the document area stops its upload and opens the file chooser.
    void continueUpload();

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    void apply(const SeatChanges::SeatChange &change);

    RoomAccess m_room;
    TileOperationHost *m_host = nullptr;
    QString m_type;
    std::optional<SeatChanges::Person> m_user;
    std::optional<SeatChanges::Person> m_selectUser;
    int64_t m_userId = 0;
    int64_t m_selectUserId = 0;
    QPointer<QWidget> m_upTipsView;
    QPointer<QLabel> m_tipsLabel;
    QPointer<CustomButton> m_continueBtn;
    QPointer<CustomButton> m_stopBtn;
    QPointer<QWidget> m_limitTipsView;
    QPointer<QLabel> m_limitTF;
    QPointer<CustomButton> m_configureBtn;
};
