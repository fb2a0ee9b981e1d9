#pragma once

#include "documents/DocListTable.h"
#include "documents/TranscodingModeWindow.h"
#include "frameworks/libPramoxOSX/include/DocRecords.h"
#include "notestore/NoteInfo.h"
#include "roomstate/RoomAccess.h"
#include "ui/WindowController.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class DocManageHost;
class RoomManager;

// The document management window: the room's documents with their upload and transcoding state,
// and the upload, save, publish and delete actions. Word and PDF files first go through the
// transcoding choice; a file over 50 MiB, a second upload while one runs and a tenth document are
// refused with a tip. Publishing is the presenter's; the service refuses what a user may not do
// and the list follows its answers. Names show as plain text. A screen reader reads each row as a
// list item named by its file, and each row button by its title and the file it acts on
// ("播放 clip.mp4"). Main thread only.
class DocManageWindow : public WindowController
{
    Q_OBJECT
public:
    static constexpr int MaxDocuments = 10;
    static constexpr double MaxFileMegabytes = 50.0;

    // Opens a window-modal chooser over `window` and calls `done` with the chosen paths (none when
    // cancelled).
    using FileChooser = std::function<void(QWidget *window,
                                           const QString &prompt,
                                           const QStringList &fileTypes,
                                           std::function<void(const QStringList &files)> done)>;

    // The facade defaults to the process's one.
    explicit DocManageWindow(QWidget *parent = nullptr, RoomManager *facade = nullptr);

    // The document area whose list an upload marks; not owned.
    void setHost(DocManageHost *host) { m_host = host; }
    DocManageHost *host() const { return m_host; }
    // Tests give a chooser that answers at once; the default opens a QFileDialog.
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }

    // The list becomes a copy of `documents`; the upload button, the empty hint and the table
    // follow.
    void getDocumentListData(const QList<NoteInfoPtr> &documents);
    // The class's media files, listed under the documents, each with a play button.
    void setMediaFiles(const QList<LiveodItem> &files);
    const QList<LiveodItem> &mediaFiles() const { return m_mediaFiles; }
    // Asks the class to play media file `index` of the list from its beginning.
    void playMediaFile(int index);
    // Shows the list again, as the presenter or a status changed.
    void reloadTable();
    // The upload button's action: uploadFile() below 10 documents.
    void addDocoument();
    // Asks for a file to upload, or warns first while an upload runs.
    void uploadFile();
    // The chooser's answer.
    void didChooseFiles(const QStringList &files);
    // Turns the unfinished upload entries into failed ones as a new upload starts; `keepName`
    // spares the entries of that name (empty spares none). Shows the result.
    void markUnfinishedEntries(const QString &keepName);
    void setIsUpload(bool isUpload) { m_isUpload = isUpload; }
    bool isUpload() const { return m_isUpload; }

    void saveDocumentToServies(int row);
    void publishDocument(int row);
    void removeDocument(int row);

    // The file's size in MiB; 0 for a missing file.
    static double fileSizeAtPath(const QString &path);
    // Word and PDF files ("doc", "docx", "pdf", "PDF") go through the transcoding choice.
    static bool needsTranscodingChoice(const QString &fileName);

    const QList<NoteInfoPtr> &docListArray() const { return m_docListArray; }
    QString localFileName() const { return m_localFileName; }
    QString uploadFileName() const { return m_uploadFileName; }
    void setUploadFileName(const QString &name) { m_uploadFileName = name; }
    QPushButton *uploadBtn() const { return m_uploadBtn; }
    DocListTable *docTableview() const { return m_docTableview; }
    QLabel *defaultImage() const { return m_defaultImage; }
    QLabel *defaultTipsTF() const { return m_defaultTipsTF; }
    TranscodingModeWindow *transcodingModeWindow() const { return m_transcodingModeWindow; }

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    bool amPresenter() const;
    // Drops that one upload entry from this list (the area's list keeps it); entries of the same
    // name stay.
    void removeUploadEntry(const NoteInfoPtr &entry);
    DocListRow *makeCell(int row, const NoteInfoPtr &note);
    DocListRow *makeMediaCell(int index, const LiveodItem &file);
    void showEmptyHint();

    RoomAccess m_room;
    DocManageHost *m_host = nullptr;
    FileChooser m_fileChooser;
    bool m_isUpload = false;
    QList<NoteInfoPtr> m_docListArray;
    QList<LiveodItem> m_mediaFiles;
    QString m_localFileName;
    QString m_uploadFileName;
    QPointer<QWidget> m_controlView;
    QPointer<QWidget> m_titleView;
    QPointer<QPushButton> m_uploadBtn;
    QPointer<DocListTable> m_docTableview;
    QPointer<QLabel> m_defaultImage;
    QPointer<QLabel> m_defaultTipsTF;
    QPointer<TranscodingModeWindow> m_transcodingModeWindow;
};
