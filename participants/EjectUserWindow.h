#pragma once

#include "participants/ParticipantActions.h"
#include "roomstate/RoomAccess.h"
#include "ui/CustomButton.h"
#include "ui/WindowController.h"

#include <QLabel>
#include <QPointer>
#include <QString>

#include <cstdint>

class RoomManager;

// The shared confirmation window before an eject, a presenter change or a document action: the caller hands
// over the user or the document and the tip type, which chooses the question, the buttons and what
// confirming does. Type 0 ejects the user (a student on an interactive seat leaves the seat with
// its own steps first, ParticipantActions::ejectUser). Type 1 closes a whiteboard page and type 2 a document (id 0: an upload entry,
// removed from the document list by name); type 3 clears the page's annotations; type 4 only tells
// that a published document cannot be deleted. Type 5 hands the presenter right to the user, type 6
// takes it from whoever holds it, type 7 only tells that leaving the teacher seat cost the presenter
// right. Confirm, cancel and closing all hide the window; it is made once per caller and reused.
// Main thread only.
class EjectUserWindow : public WindowController
{
    Q_OBJECT
public:
    // The facade defaults to the process's one.
    explicit EjectUserWindow(const QString &windowNibName = "EjectUserWindow",
                             QWidget *parent = nullptr,
                             RoomManager *facade = nullptr);

    int64_t userId() const { return m_userId; }
    void getEjectUser(int64_t userId) { m_userId = userId; }
    // The class and the room a type 0 eject works with (by default the process's own).
    void setParticipantActions(const ParticipantActions &actions) { m_actions = actions; }
    // The document a type 1 or 2 confirmation is about.
    void getDocId(uint32_t docId, bool onServer, const QString &name);
    uint32_t docId() const { return m_docId; }
    bool onServer() const { return m_onServer; }
    QString docName() const { return m_docName; }
    int64_t tipType() const { return m_tipType; }
    // Sets the question and lays out the buttons for the type.
    void getTipTypeAbouTips(int64_t type);

    QLabel *tipsTF() const { return m_tipsTF; }
    CustomButton *configureBtn() const { return m_configureBtn; }
    CustomButton *cancleBtn() const { return m_cancleBtn; }

    void clickEjectUserButton();
    void clickCancleButton() { hide(); }

signals:
    // The presenter changed through this window: the room ends what the presenter ran.
    void presenterChanged(int64_t userId);
    // A notice for the room's prompt strip.
    void showTipsView(const QString &text);
    // Type 2 confirmed for an upload entry: the document list drops the entries of that name.
    void removeUploadEntries(const QString &name);
    // Type 3 confirmed: the document area clears the page's annotations.
    void cleanAllAnnoRequested();

protected:
    void loadWindow() override;
    void windowDidLoad() override;
    void closeEvent(QCloseEvent *event) override;

private:
    RoomAccess m_room;
    ParticipantActions m_actions;
    int64_t m_userId = 0;
    int64_t m_tipType = -1;
    uint32_t m_docId = 0;
    bool m_onServer = false;
    QString m_docName;
    QPointer<QLabel> m_tipsTF;
    QPointer<CustomButton> m_configureBtn;
    QPointer<CustomButton> m_cancleBtn;
};
