#pragma once

#include "documents/DocNoteView.h"
#include "notestore/NoteInfo.h"
#include "roomstate/RoomAccess.h"

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <cstdint>

class NoteViewHost;
class RoomManager;

// The strip of tabs above the document area, one per document published to the class, and the
// whiteboard button at its side. A click on a tab shows that document's page; the close button,
// shown only to a presenting teacher or assistant, withdraws the document from the class. Tabs
// keep one strict order (`lessThan`) and share the tab area's width: at most 160 and at least 36
// each. Main thread only.
class NoteView
    : public QWidget
    , public touchEventDelegate
{
    Q_OBJECT
public:
    static constexpr int MaxTabWidth = 160;
    static constexpr int MinTabWidth = 36;

    // The facade defaults to the process's one.
    explicit NoteView(QWidget *parent = nullptr, RoomManager *facade = nullptr);

    // The document area the strip works for; not owned.
    void setHost(NoteViewHost *host) { m_host = host; }
    NoteViewHost *host() const { return m_host; }

    // Adds a tab for a document; a media file gets none.
    void addDocuments(const NoteInfoPtr &note);
    // Removes that document's tab and lays the others out again; nothing without one.
    void removeDocNote(uint32_t docId);
    // Withdraws the tab's document from the class and removes its tab.
    void closeDocuments(uint32_t docId);
    // Removes every document tab.
    void clear();
    // Shows or hides the close buttons by the close rule.
    void updatePresentor();
    // Tab area = strip width − 70, then lays the tabs out.
    void resetView();
    // Highlights that document's tab and un-highlights the others.
    void openDoc(uint32_t docId);
    void touchButtonView(const NoteInfoPtr &note) override;
    void rightTouchButtonView(DocNoteView *, const NoteInfoPtr &) override {}
    // The whiteboard button's action.
    void switchDocuments();

    DocNoteView *queryButtonByDoc(uint32_t docId, const QString &lodId = {}) const;
    NoteInfoPtr queryNoteByDoc(uint32_t docId, const QString &lodId = {}) const;
    void sortingNoteList();
    void ArrangeNotes();
    static bool isAvaliableFile(const QString &path);

    // The strict order of the tabs: whiteboard-kind documents (type 32) first, then documents of
    // types 1 to 8 and 10 by their names' bytes, then other documents, then media files by name;
    // ties by id.
    static bool lessThan(const NoteInfo &a, const NoteInfo &b);

    const QList<DocNoteView *> &noteButtons() const { return m_noteButtons; }
    NoteInfoPtr currentDoc() const { return m_currentDoc; }
    int64_t selectIndex() const { return m_selectIndex; }
    QWidget *titleView() const { return m_titleView; }
    QPushButton *blackboardBtn() const { return m_blackboardBtn; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool amPresenter() const;
    bool amTeacherSide() const;
    // Presenting teacher or assistant.
    bool closeAllowed() const;
    // Teacher side, students allowed to browse, or the presenter.
    bool clickAllowed() const;
    void setBlackboardLook(bool selected);

    RoomAccess m_room;
    NoteViewHost *m_host = nullptr;
    QPointer<QWidget> m_titleView;
    QPointer<QPushButton> m_blackboardBtn;
    QPointer<QWidget> m_lineImage;
    QList<DocNoteView *> m_noteButtons;
    NoteInfoPtr m_currentDoc;
    int64_t m_selectIndex = 0;
};
