#pragma once

#include "bridge/DocDelegate.h"
#include "documents/DocManageHost.h"
#include "documents/DocPagePlayer.h"
#include "documents/DocStrip.h"
#include "documents/DocViewRoom.h"
#include "documents/DocViewRules.h"
#include "documents/NoteViewHost.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "frameworks/pensdk/PenDeviceDelegate.h"
#include "notestore/NoteInfo.h"
#include "roomstate/RoomAccess.h"
#include "ui/CaptureScreenWindow.h"
#include "whiteboard/DocDrawingView.h"
#include "whiteboard/DocDrawingViewHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QSizeF>
#include <QStringList>
#include <QTableWidget>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class RoomManager;
class ScanCodeWindow;

// The document area: shows the document or whiteboard page the class is on with its annotations,
// follows the library's document events, pages and zooms with the presenter, hands the drawing
// view's records to the class, and receives the smart pen. One per room window; main thread only.
//
// It keeps one entry (NoteInfo) per opened whiteboard and document, one live drawing view bound
// to the shown page and one thumbnail drawing view per opened whiteboard. Published documents get
// a tab in the strip (DocStrip); the page content comes from the page player (DocPagePlayer).
class DocView
    : public QWidget
    , public docDelegate
    , public DocDrawingViewHost
    , public PenDeviceDelegate
    , public DocManageHost
    , public NoteViewHost
    , public CaptureImageDelegate
{
    Q_OBJECT
public:
    // Fetches a picture server path: completion gets true and {"location": file} on success (the
    // file is the caller's to move before completion returns), and is not called otherwise.
    using Completion = std::function<void(bool, const QVariantMap &)>;
    using Downloader = std::function<void(
        const QString &path, const QVariantMap &params, Completion completion)>;
    // A downloaded picture larger than this is not cached.
    static constexpr qint64 PictureCap = 50ll * 1024 * 1024;

    explicit DocView(QWidget *parent = nullptr);
    ~DocView() override;

    // --- wiring -------------------------------------------------------------------------------------
    void setRoom(DocViewRoom *room) { m_room = room ? room : &m_noRoom; }
    void setStrip(DocStrip *strip) { m_strip = strip ? strip : &m_ownStrip; }
    DocStrip *strip() const { return m_strip; }
    // A player with a view of its own gets it placed under the drawing view; its open
    // completions set openCompleteId().
    void setPagePlayer(DocPagePlayer *player);
    void setRequest(Downloader downloader) { m_request = std::move(downloader); }
    // The library facade the view talks to; the process-wide one unless set.
    void setFacade(RoomManager *facade) { m_access.setFacade(facade); }
    RoomManager *facade() const { return &m_access.facade(); }

    // --- life cycle ---------------------------------------------------------------------------------
    const UserInfo *myUser() const override { return m_myUser; }
    void setMyUser(const UserInfo *user) { m_myUser = user; }
    // Applies my record and the presenter to the tool bar; nothing without a record.
    void setMyUserInfo(int64_t userId);
    int64_t lastRightsUserId() const { return m_lastRightsUserId; }
    void resetDocView();
    void clear();
    void networkReconnect();
    DocDrawingView *getCustomDrawingViewdocId(uint32_t docId) override;
    NoteInfoPtr getNoteInfo(uint32_t docId) const;
    static QColor setViewColoer(double red, double green, double blue);
    static QString base64Dencode(const QString &text) { return DocViewRules::base64Dencode(text); }

    // The screen-cut window while a screen cut is open, else none.
    QWidget *captureWindow() const;
    // Switches every tool off (the argument is not read).
    void resetCursorStatus(int32_t status);

    // --- state ------------------------------------------------------------------------------------
    const QList<NoteInfoPtr> &documents() const { return m_documentArray; }
    // The document management window lists these entries; a status it changes reaches this list.
    QList<NoteInfoPtr> documentArray() const override { return m_documentArray; }
    // The management window's questions go to the room.
    void confirmDocumentAction(QWidget *over,
                               int64_t tipType,
                               uint32_t docId,
                               bool onServer,
                               const QString &name,
                               std::function<void(bool)> done) override
    {
        m_room->confirmDocumentAction(over, tipType, docId, onServer, name, std::move(done));
    }
    void showUploadTips(QWidget *over,
                        const QString &type,
                        const QString &tips,
                        std::function<void(bool)> done) override
    {
        m_room->showUploadTips(over, type, tips, std::move(done));
    }
    void hideUploadTips(QWidget *over) override { m_room->hideUploadTips(over); }
    const QList<NoteInfoPtr> &blackboardArray() const { return m_blackboardArray; }
    const QList<DocDrawingView *> &drawViewArray() const { return m_drawViewArray; }
    const NoteInfoPtr &document() const { return m_document; }
    QString switchDocKind() const override { return m_switchDocKind; }
    int64_t currentPageId() const { return m_currentPageId; }
    int32_t openCompleteId() const { return m_openCompleteId; }
    // The page view reports the page id it finished opening.
    void setOpenCompleteId(int32_t id) { m_openCompleteId = id; }
    int32_t frameCount() const { return m_frameCount; }
    int32_t docIndex() const { return m_docIndex; }
    int32_t blackboardIndex() const { return m_blackboardIndex; }
    RtAnnoBase *pointAnno() const { return m_pointAnno.get(); }
    bool isThumbnails() const { return m_isThumbnails; }
    bool isSync() const override { return m_isSync; }
    bool isLock() const { return m_isLock; }
    double scale() const { return m_scale; }
    QSizeF origiRect() const { return m_origiRect; }
    int32_t selectScaleIndex() const { return m_selectScaleIndex; }
    const QString &toolbarKind() const { return m_toolbarKind; }
    void setToolbarKind(const QString &kind) { m_toolbarKind = kind; }
    DocDrawingView *drawingView() const { return m_drawingView; }
    // How often the drawing view was redrawn for removals.
    int redrawCount() const { return m_redrawCount; }

    // --- the ten tables -----------------------------------------------------------------------------
    static const QStringList &titleBtnArray();
    static const QStringList &imageOpArray();
    static const QStringList &leftImageArray();
    static const QStringList &scaleArray();
    static const QStringList &colorArray();
    static const QStringList &penTypeArray();
    static const QStringList &lineSelectArray();
    static const QStringList &fontArray();
    static const QStringList &lineWithArray();
    static const QStringList &penSelectArray();

    // --- outlets ------------------------------------------------------------------------------------
    QScrollArea *blackboard() const { return m_blackboard; }
    QWidget *coverView() const { return m_coverView; }
    QWidget *setView() const { return m_setView; }
    QWidget *nopreSetView() const { return m_nopreSetView; }
    QWidget *stuAnnoSetView() const { return m_stuAnnoSetView; }
    QWidget *syncTipView() const { return m_syncTipView; }
    QLabel *syncTipLabel() const { return m_syncTipLabel; }
    QWidget *blackBoardScroller() const { return m_blackBoardScroller; }
    QTableWidget *blackBoardTableView() const { return m_blackBoardTableView; }
    QWidget *docScrollerView() const { return m_docScrollerView; }
    QTableWidget *docTableView() const { return m_docTableView; }
    QWidget *scaleScrollerView() const { return m_scaleScrollerView; }
    QTableWidget *scaleTableView() const { return m_scaleTableView; }
    QWidget *imageScrollerView() const { return m_imageScrollerView; }
    QTableWidget *imageTableView() const { return m_imageTableView; }
    QWidget *addBlackBoardView() const { return m_addBlackBoardView; }
    QPushButton *prePageBtn() const { return m_prePageBtn; }
    QPushButton *nextPageBtn() const { return m_nextPageBtn; }
    QLineEdit *pageTextField() const { return m_pageTextField; }
    QLineEdit *noPrePageTextField() const { return m_noPrePageTextField; }
    QLineEdit *stuPageTextField() const { return m_stuPageTextField; }
    QPushButton *thumbnailBtn() const { return m_thumbnailBtn; }
    QPushButton *syncBtn() const { return m_syncBtn; }
    QPushButton *scaleBtn() const { return m_scaleBtn; }
    QPushButton *scaleButton() const { return m_scaleButton; }
    QPushButton *stuScaleBtn() const { return m_stuScaleBtn; }
    QLabel *scaleImage() const { return m_scaleImage; }
    QPushButton *pointBtn() const { return m_pointBtn; }
    QPushButton *penBtn() const { return m_penBtn; }
    QPushButton *textBtn() const { return m_textBtn; }
    QPushButton *addImageBtn() const { return m_addImageBtn; }
    QPushButton *eraseBtn() const { return m_eraseBtn; }
    QPushButton *cleanAllBtn() const { return m_cleanAllBtn; }
    QLabel *lineImage() const { return m_lineImage; }
    // Bottom-left frame of a child, as the layout rules give it.
    QRectF frameOf(const QWidget *child) const;

    // --- document events --------------------------------------------------------------------------
    void OnDocJoinConfirm(bool) override {}
    void OnDocOpened(RtDocument *doc) override;
    void OnDocClosed(uint32_t docId) override;
    void OnDocGotoPage(uint32_t docId, uint32_t pageId, int32_t step) override;
    void OnDocSavedOnServer(uint32_t, bool, bool) override {}
    void OnDocPublish(uint32_t docId, bool bRet, bool bPublish, bool publishByMyself) override;
    void OnDocPageReady(uint32_t docId, RtPage *pPage) override;
    void OnDocReceiveAnno(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno) override;
    void OnDocRemoveAnno(uint32_t docId, uint32_t pageId, int64_t llAnnoId) override;
    void OnDocRename(uint32_t, const std::string &) override {}
    void OnPageChanged(uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void OnDocPageStartRequest(uint32_t, uint32_t) override {}
    void OnDocUploadStatus(const std::string &file, int32_t nStatus, int32_t percent) override;
    void OnDocExtInfo(uint32_t docId, const std::string &extInfo) override;

    // --- the drawing view's host ------------------------------------------------------------------
    void drawViewEnd(RtAnnoBase *anno) override;
    void refreshLodBlackBoard(RtAnnoBase *anno) override;
    void keyDownChangePage(bool previous) override;
    void addImgaeToDoument(RtAnnoPicF *pic, uint32_t pageId, NoteInfo *doc) override;

    // --- pictures and thumbnails ------------------------------------------------------------------
    // Makes sure a picture's image is cached; complete runs only after a successful download.
    void isFileExistsAtPath(const QString &address, std::function<void(bool)> complete);
    void isfileExistsAtPath(const QString &address) { isFileExistsAtPath(address, {}); }
    static QString getImageType(const QString &path);
    // The cache file of a page thumbnail; empty when the key may not name a file.
    static QString thumbnailFile(const QString &key);
    void downloadThumbnailImage(const QString &path, const QString &key);

    // --- pictures from a file, a screen cut or a phone --------------------------------------------
    // Posts a form to a picture server path: completion gets true and the parsed reply on success,
    // false otherwise.
    using UploadCompletion = std::function<void(bool, const QVariant &)>;
    using Uploader = std::function<void(
        const QString &path, const QVariantMap &form, UploadCompletion completion)>;
    // Opens a window-modal chooser over window and calls done with the chosen paths (none when
    // cancelled).
    using FileChooser = std::function<void(QWidget *window,
                                           const QString &prompt,
                                           const QStringList &fileTypes,
                                           std::function<void(const QStringList &files)> done)>;
    static constexpr const char *PictureUploadPath = "/info/upload/doc";
    static constexpr const char *PictureDownloadPath = "/info/download/doc";
    void setUploader(Uploader uploader) { m_uploader = std::move(uploader); }
    // Tests give a chooser that answers at once; the default opens a file dialog.
    void setFileChooser(FileChooser chooser);
    // A new picture key: an upper-case UUID, "_", the seconds since 1970, "_", the same again.
    static QString uuidString();
    // The size a picture of the given pixel size takes on a page of the given size (page units):
    // shrunk, keeping its proportions, until it fits; never enlarged.
    static QSizeF fitPicture(QSizeF picture, QSizeF page);
    void uploadLocalImage();
    void uploadScreenCaptureImage();
    // Asks the permission service for screen capture and logs its answer.
    void getScreenCapturePermission();
    void uploadScancodeimage();
    // Uploads a picture under a new key, then downloads and places it. Only a picture (JPEG,
    // PNG, GIF or BMP by its content, whatever its name says) is sent.
    void uploadImageWith(const QString &path, const QByteArray &data);
    void finishCaptureImage(const QString &key, const QByteArray &data) override;
    void closeScreenWindow() override;
    // Fetches the key's picture, caches it and places it on the shown page; nothing while a fetch
    // of the same key is under way.
    void downloadImage(const QString &path, const QString &key);
    ScanCodeWindow *scanCodeWindow() const;
    QString imageKey() const { return m_imageKey; }
    QString scanImageKey() const { return m_scanImageKey; }

    // --- pages, sync and zoom ---------------------------------------------------------------------
    void loadPage();
    void updateAnnoView(const QString &kind);
    void setSetViewAboutDocType(const QString &kind);
    void resetSetViewForSync();
    void switchDocuments(const QString &kind) override;
    void displayThumbnails();
    void gotprepage();
    void gotonextpage();
    void selectPageSyncToAnother(uint32_t docId, uint32_t pageId);
    void turnOrStopThePage();
    bool changeDocEnableSync() const { return true; }
    float getImageScale() const;
    void changeDocScale();
    void selectPageScale(QPushButton *sender);
    void selectDocScale(int tag);
    void selectScale(int32_t index, const QString &title);
    void setBlackBoradImageFrame(int width, int height);

    // --- smart pen ---------------------------------------------------------------------------------
    bool isConnectPen() const { return m_isConnectPen; }
    // The pad lies in landscape; portrait unless set.
    bool isHorizontal() const { return m_isHorizontal; }
    void setIsHorizontal(bool isHorizontal) { m_isHorizontal = isHorizontal; }
    // The connected pad's writing area in pad units.
    float penPadWidth() const { return m_penPadWidth; }
    float penPadHeight() const { return m_penPadHeight; }
    QPointF previousPoint() const { return m_previousPoint; }
    QPointF currentPoint() const { return m_currentPoint; }

    QPointF firstPoint() const { return m_firstPoint; }
    int64_t tempPointsCount() const { return m_tempPointsCount; }
    // "begin", "add" or "end" for the last pen point.
    const QString &drawStatus() const { return m_drawStatus; }
    // The tool choice the pen draws with: the pen type (0 to 6) and the width index into
    // lineWithArray; the colour is the drawing view's.
    void setPenType(int64_t type) { m_penType = type; }
    void setLineWidthIndex(int64_t index) { m_lineWidthIndex = index; }

    // A pad of our model is connected, from a thread of its own: connecting may take a while.
    void penDeviceFound(const PenDevice &device) override;
    // Keeps the connection and, once connected, maps the pad onto the page.
    void penDeviceState(int state) override;
    // Scales the sample from pad units onto the drawing view and draws with it.
    void penOptimizedPoint(PenPoint &point) override;
    // The pen's effect on the page, the point in drawing-view coordinates.
    void getOptimizesPoint(const PenPoint &point);
    // Prepares the drawing view for the current tool: the pen picture, a layer, the line width.
    void getDrawType();
    static QColor GetrgbColor(uint32_t color);

signals:
    // The document list changed: the document management window shows documentArray() again.
    void documentListChanged();
    // A document's file name matched the one being uploaded (its upload ended).
    void uploadedDocumentOpened(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildOutlets();
    void setviewStyle();
    void initAnnoStatus();
    void resizeMainWindow();
    void placeFrame(QWidget *child, const QRectF &bottomLeftFrame);
    QWidget *visibleBar() const;
    DocViewRules::Role myRole(const QString &kind) const;
    int64_t presenterId() const;
    int64_t myUserId() const;
    bool iAmPresenter() const { return m_myUser && presenterId() == myUserId(); }
    bool isTeacherSide() const;
    void setPageFields(const QString &text);
    void showPageButtonLook(int64_t pageId, int64_t pageCount);
    void reloadBlackBoardList();
    void reloadDocList();
    // Fills one row of the page list again (a thumbnail of it arrived).
    void reloadDocRow(int row);
    // A thumbnail download is in the cache under key.
    void thumbnailStored(const QString &key);
    void updateaddBlackBoardBtnState();
    void listHeightFor(bool teacherPresenterWithList);
    void resetSetView();
    void redrawForRemoval();
    void deleteAnno();
    void checkThumbnails(const NoteInfoPtr &entry);
    // Moves a downloaded file into place on a worker thread; stored runs afterwards on the main
    // thread with whether the target now holds the download.
    static void storeDownload(const QString &location,
                              const QString &target,
                              bool imagesOnly,
                              std::function<void(bool stored)> stored = {});

    DocViewRoom m_noRoom;
    DocViewRoom *m_room = &m_noRoom;
    DocStrip m_ownStrip;
    DocStrip *m_strip = &m_ownStrip;
    DocPagePlayer m_noPlayer;
    DocPagePlayer *m_player = &m_noPlayer;
    Downloader m_request;
    RoomAccess m_access;

    const UserInfo *m_myUser = nullptr;
    int64_t m_lastRightsUserId = 0;

    QList<NoteInfoPtr> m_documentArray;
    QList<NoteInfoPtr> m_blackboardArray;
    QList<DocDrawingView *> m_drawViewArray;
    NoteInfoPtr m_document;
    QString m_switchDocKind = QStringLiteral("blackBoard");
    int64_t m_currentPageId = 0;
    int32_t m_openCompleteId = -1;
    int32_t m_frameCount = 0;
    int32_t m_docIndex = 0;
    int32_t m_blackboardIndex = 0;
    int32_t m_selectPageIndex = 0;
    // A copy of the last pointer record sent to the class: the drawing view frees its own record
    // on its next move, whether or not that move's record is sent.
    std::unique_ptr<RtAnnoBase> m_pointAnno;
    uint32_t m_deleteDocId = 0;
    bool m_isDelete = false;
    double m_deleteTime = 0;
    int64_t m_annoCount = 0;
    int64_t m_tempCount = 0;
    QTimer m_deleteTimer;
    int m_redrawCount = 0;

    double m_scale = 1.0;
    QSizeF m_origiRect;
    int32_t m_selectScaleIndex = DocViewRules::FitPageIndex;
    int64_t m_selectOperaRow = 8;
    bool m_isSync = true;
    bool m_isLock = true;
    bool m_isThumbnails = false;
    bool m_isContain = false;
    bool m_trackingMade = false;

    QString m_toolbarKind;
    int64_t m_selectFontIndex = 0;
    int64_t m_penColorIndex = 0;
    int64_t m_textColorIndex = 0;
    int64_t m_lightPenColorIndex = 2;
    int64_t m_lineWidthIndex = 0;
    int64_t m_lightLineWidthIndex = 3;
    int64_t m_penType = 0;
    QVariantMap m_selectStatusDic;

    QPointer<QScrollArea> m_blackboard;
    QPointer<QWidget> m_pageArea;
    QPointer<QWidget> m_docOpenGLView;
    QPointer<DocDrawingView> m_drawingView;
    QPointer<QWidget> m_coverView;
    QPointer<QWidget> m_setView;
    QPointer<QWidget> m_nopreSetView;
    QPointer<QWidget> m_stuAnnoSetView;
    QPointer<QWidget> m_syncTipView;
    QPointer<QLabel> m_syncTipLabel;
    QPointer<QWidget> m_blackBoardScroller;
    QPointer<QTableWidget> m_blackBoardTableView;
    QPointer<QWidget> m_docScrollerView;
    QPointer<QTableWidget> m_docTableView;
    QPointer<QWidget> m_scaleScrollerView;
    QPointer<QTableWidget> m_scaleTableView;
    QPointer<QWidget> m_imageScrollerView;
    QPointer<QTableWidget> m_imageTableView;
    QPointer<QWidget> m_addBlackBoardView;
    QPointer<QPushButton> m_pointBtn, m_penBtn, m_textBtn, m_addImageBtn, m_eraseBtn, m_cleanAllBtn,
        m_thumbnailBtn, m_lockBtn, m_syncBtn, m_penButton, m_textButton, m_addImageButton,
        m_scaleButton, m_nolockButton, m_stuLockButton, m_stuScaleBtn;
    QPointer<QWidget> m_penStyleView, m_colorView, m_lineSizeView, m_textSizeView, m_drawPenView;
    QPointer<QLabel> m_lineImage;
    QPointer<QPushButton> m_prePageBtn, m_nextPageBtn, m_scaleBtn;
    QPointer<QLineEdit> m_pageTextField, m_noPrePageTextField, m_stuPageTextField;
    QPointer<QLabel> m_scaleImage, m_noScaleImage, m_stuScaleImage;

    // --- pictures from a file, a screen cut or a phone --------------------------------------------
    void placePicture(const QString &key, QSizeF pixels);
    Uploader m_uploader;
    FileChooser m_fileChooser;
    QString m_imageKey;
    QString m_scanImageKey;
    QPointer<CaptureScreenWindow> m_captureWindow;
    QPointer<ScanCodeWindow> m_scanCodeWindow;
    // Keys whose picture is being fetched.
    QSet<QString> m_picturesInFlight;

    bool m_isConnectPen = false;
    bool m_isHorizontal = false;
    float m_penPadWidth = 0;
    float m_penPadHeight = 0;
    QPointF m_previousPoint;
    QPointF m_currentPoint;

    // --- whiteboard pages, the page frame and the four lists ---------------------------------------
public:
    // No whiteboard is asked for while the class holds this many or more.
    static constexpr int MaxBlackboards = 99;
    // Asks the library for a new whiteboard named after me and my count of whiteboards.
    void addNewBlackboard();
    // Asks to confirm deleting the whiteboard of that row; the default whiteboard is never deleted.
    void deleteBlackboard(int tag);
    // The pointer entered or left the add-page control's hover area.
    void setIsInAddView(bool inside);
    bool isInAddView() const { return m_isInAddView; }
    // The lists' data: rows, row heights and the cell of a row (none for a page list row without
    // a page, and for a whiteboard row before my record is known).
    int numberOfRowsInTableView(const QTableWidget *table) const;
    int heightOfRow(const QTableWidget *table, int row) const;
    QWidget *viewForRow(const QTableWidget *table, int row);
    // Fills a list again from its data.
    void reloadList(QTableWidget *table);
    // A picture-operation row's button (tag = row + 101).
    void selectedOperation(int tag);
    // A whiteboard-list or page-list row's button (tag = row).
    void selectBlackBoardOrDocuments(int tag);
    // Draws a record just built from my input on the shown item's thumbnail.
    void refreshCurrentBlackBoardArray(RtAnnoBase *anno);
    int64_t selectOperaRow() const { return m_selectOperaRow; }
    // Clears the shown page's annotations and its thumbnail's for the whole class (after the
    // room's confirmation), the tool kept.
    void cleanAllAnno();
    DocPagePlayer *pagePlayer() const { return m_player; }
    // What the strip of opened documents asks.
    bool previewDoc() const override;
    void setDrawingAnnoId(int64_t annoId) override;
    NoteInfoPtr currentBlackboard() const override;

Q_SIGNALS:
    // A picture operation was chosen while a page is shown: 0 a local picture, 1 by QR code, 2 a
    // screen cut with the room window in place, 3 one with the room window minimised.
    void pictureOperationRequested(int row);

private:
    void applyAddBoardLook();
    void fillOperationCell(QWidget *cell, int row, bool withIcon);
    QWidget *thumbnailCell(const QTableWidget *table, int row);
    bool m_isInAddView = false;
    QPointer<QWidget> m_pagePlayerView;

    // --- tool bar: tool choice, pointer tracking, drop-downs and auto-hide -----------------------
public:
    // The bar's actions; a sender is the clicked control (its "tag" property is its tag).
    void clickAnnoPoiter(QPushButton *sender);
    void clickAnnoPenBtn(QPushButton *sender);
    void selectPenType(QPushButton *sender);
    void clickAnnoPen(QPushButton *sender, bool isCancle);
    void clickAnnoLine(QPushButton *sender, bool isCancle);
    void clickAnnoLightPen(QPushButton *sender, bool isCancle);
    void clickAnnoRectangle(QPushButton *sender, bool isCancle);
    void clickAnnoText(QPushButton *sender);
    void selectAnnoLineWidth(QPushButton *sender);
    void selectAnnoPenColor(QPushButton *sender);
    void selectTextSizeFont(QPushButton *sender);
    // Marks the colour button of tag colorTag and the width button of tag widthTag as chosen.
    void setColorLineWith(int64_t colorTag, int64_t widthTag);
    void setAnnoColorAndLineWidth();
    void setAnnoTextColorAndFont();
    // Tag 7 toggles the area eraser; any other tag asks before clearing the page.
    void clickCleanAnno(QPushButton *sender);
    void showOrHiddenSetView();
    void updateSetView() {}
    // The tag of a bar control (-1 without one).
    static int tagOf(const QObject *control);
    // The image name a bar control shows.
    static QString imageOf(const QObject *control);
    // The part of name before its first "-", followed by "-选中".
    static QString highButtonImageImage(const QString &name);

    int64_t penType() const { return m_penType; }
    int64_t penColorIndex() const { return m_penColorIndex; }
    int64_t lightPenColorIndex() const { return m_lightPenColorIndex; }
    int64_t textColorIndex() const { return m_textColorIndex; }
    int64_t lineWidthIndex() const { return m_lineWidthIndex; }
    int64_t lightLineWidthIndex() const { return m_lightLineWidthIndex; }
    int64_t selectFontIndex() const { return m_selectFontIndex; }
    uint32_t colorData() const { return m_colorData; }
    bool isSelectPenBtn() const { return m_isSelectPenBtn; }
    // The current image of each bar button; starts as titleBtnArray().
    const QStringList &titleBtnImages() const { return m_titleBtnImages; }
    const QVariantMap &selectStatusDic() const { return m_selectStatusDic; }
    QWidget *drawPenView() const { return m_drawPenView; }
    QWidget *penStyleView() const { return m_penStyleView; }
    QWidget *colorView() const { return m_colorView; }
    QWidget *lineSizeView() const { return m_lineSizeView; }
    QWidget *textSizeView() const { return m_textSizeView; }
    QPushButton *lockBtn() const { return m_lockBtn; }
    QPushButton *nolockButton() const { return m_nolockButton; }
    QPushButton *stuLockButton() const { return m_stuLockButton; }
    QPushButton *penButton() const { return m_penButton; }
    QPushButton *textButton() const { return m_textButton; }
    QPushButton *addImageButton() const { return m_addImageButton; }
    QLabel *stuScaleImage() const { return m_stuScaleImage; }

    // Pointer tracking over the view and its children; location in this view's coordinates.
    void mouseMoved(QPoint location);
    void isShowBtnHighStatus(QPoint location);
    void isHidenSuspensionView();
    void refleshMousePoint();
    void hiddeSetView();
    void showSetView();
    void hiddenSetView();
    void animationDidStop();
    bool ishiddenSetView() const { return m_ishiddenSetView; }
    bool isAnno() const { return m_isAnno; }
    bool isContain() const { return m_isContain; }
    bool isInToolBoxView() const { return m_isInToolBoxView; }
    bool isInSetView() const override { return m_isInSetView; }
    // The shown bar's rectangle (this view's coordinates) at the last pointer move.
    QRect setRect() const { return m_setRect; }
    bool lockTimerRunning() const { return m_lockTimer.isActive(); }
    int64_t lockCount() const { return m_lockCount; }
    bool suspensionTimerRunning() const { return m_timer.isActive(); }
    // Slide animations: how long they run.
    static constexpr int SlideMs = 200;

    // The drawing views' changes go to the class through this view's facade.
    bool docModifyAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *anno) override;
    bool docRemoveAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *anno) override;
    bool docRemoveAllAnnotation(uint32_t docId, uint32_t pageId) override;

private:
    void buildToolBar();
    // The line kinds (rectangle false) and the rectangle kinds of the pen-type buttons.
    void clickAnnoShape(QPushButton *sender, bool isCancle, bool rectangle);
    void connectToolBar();
    void trackPointer(QObject *watched, QEvent *event);
    void setLockTimer();
    void setSuspensionTimer();
    void closeFirstDropDown();
    void resetCursorOverBar();
    bool mayOpenDropDown(bool penRegion) const;
    void placeDrawPenView(bool forText, int left);
    void showImage(QPushButton *button, const QString &name);
    QRect regionOf(const QWidget *control) const;
    void slideBars(int fromY, int toY);
    QPushButton *childButton(QWidget *container, int position) const;
    QList<QPushButton *> buttonsOf(QWidget *container) const;

    uint32_t m_colorData = 0;
    bool m_isSelectPenBtn = false;
    QStringList m_titleBtnImages;
    QStringList m_penSelectArray;
    bool m_ishiddenSetView = false;
    bool m_isAnno = false;
    bool m_isInToolBoxView = false;
    bool m_isInSetView = false;
    QRect m_setRect;
    QTimer m_lockTimer;
    int64_t m_lockCount = 0;
    QTimer m_timer;
    QPointer<QObject> m_slide;
    QPointF m_lastMoveGlobal;
    quint64 m_lastMoveStamp = 0;

    QPointF m_firstPoint;
    int64_t m_tempPointsCount = 0;
    QString m_drawStatus;
    // A pen down started a stroke with a layer that the moves and the up continue.
    bool m_penStroke = false;
    bool mayWriteWithPen() const;
    void showPenPicture();
};
