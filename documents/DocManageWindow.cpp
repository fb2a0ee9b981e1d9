/*
 * Shows the room's documents and media files as rows with buttons, and starts uploads. The two
 * arrays are the source of the table: setting either one rebuilds all rows, and each row's buttons
 * carry the index they were built with. A click checks that index again, then asks the room facade
 * to act or the host to put a question; the host may be absent, and its answers and the chosen
 * files come back through callbacks that first test whether the window still exists. An upload
 * runs from addDocoument() over uploadFile() and the file chooser to didChooseFiles(), which
 * either opens the transcoding window or hands the file to the service. m_isUpload makes the next
 * attempt ask first.
 */
#include "documents/DocManageWindow.h"

#include "bridge/RoomManager.h"
#include "documents/DocManageHost.h"
#include "documents/FileChooserDialog.h"
#include "documents/LodView.h"
#include "documents/TranscodingModeWindow.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "ui/DataConver.h"
#include "ui/TitleBar.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QVariantAnimation>
#include <QtDebug>

#include <cstdio>

namespace {

constexpr int RowHeight = 50;
constexpr QSize IconSize(20, 20);

// A status icon that can turn, a full turn each second; it turns only while it is on screen.
class TurningIcon : public QLabel
{
public:
    // The animation only supplies an angle from 0 to 360 and asks for a repaint; paintEvent()
    // reads the angle. Nothing runs yet: follow() starts it.
    explicit TurningIcon(QWidget *parent)
        : QLabel(parent)
        , m_animation(new QVariantAnimation(this))
    {
        m_animation->setObjectName("turning");
        m_animation->setStartValue(0.0);
        m_animation->setEndValue(360.0);
        m_animation->setDuration(1000);
        // -1 repeats without end, so only stop() in follow() ends the turning.
        m_animation->setLoopCount(-1);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }
    void setPicture(const QString &name)
    {
        m_picture = ImageCatalogue::imageNamed(name, IconSize);
        update();
    }
    // May be called before the icon is on screen, as makeCell() does: the wish is kept in
    // m_turning and showEvent() starts the animation later.
    void setTurning(bool turning)
    {
        m_turning = turning;
        follow();
    }
    bool isTurning() const { return m_turning; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Moves the origin to the icon's centre, so that the rotation turns the picture about its
        // middle. The 20 by 20 picture is then drawn from (-10, -10).
        painter.translate(width() / 2.0, height() / 2.0);
        if (m_turning)
            painter.rotate(m_animation->currentValue().toDouble());
        painter.drawPixmap(QPointF(-IconSize.width() / 2.0, -IconSize.height() / 2.0), m_picture);
    }
    void showEvent(QShowEvent *event) override
    {
        QLabel::showEvent(event);
        follow();
    }
    void hideEvent(QHideEvent *event) override
    {
        QLabel::hideEvent(event);
        follow();
    }

private:
    // The animation runs while the icon should turn and can be seen; a hidden window's icon
    // costs nothing.
    void follow()
    {
        const bool run = m_turning && isVisible();
        if (run && m_animation->state() != QAbstractAnimation::Running)
            m_animation->start();
        else if (!run)
            m_animation->stop();
    }

    QVariantAnimation *m_animation;
    bool m_turning = false;
    QPixmap m_picture;
};

// Sets both text roles, as labels draw with WindowText and buttons with ButtonText.
void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

// The row buttons: a picture of the catalogue, or one of the three button faces drawn as a
// rounded background.
void setButtonLook(QPushButton *button, const QString &picture, const QColor &title)
{
    // Names found here are drawn as a coloured background without an icon: "小按钮1" gives 2F9AFF.
    // Another name, such as "云端2", gives its catalogue icon on a transparent background, and an
    // empty name gives neither.
    static const QHash<QString, QString> faces
        = {{"小按钮1", "2F9AFF"}, {"小按钮4", "4F5466"}, {"小按钮5", "474B59"}};
    const auto face = faces.constFind(picture);
    button->setIcon(face != faces.constEnd() || picture.isEmpty()
                        ? QIcon()
                        : ImageCatalogue::iconNamed(picture));
    button->setStyleSheet(
        QStringLiteral(
            "QPushButton { border: none; border-radius: 4px; background: %1; color: %2; }")
            .arg(face != faces.constEnd() ? DataConver::getColor(*face).name()
                                          : QStringLiteral("transparent"),
                 title.name()));
    // Keeps the picture's name on the widget, since it cannot be read back from the icon or the
    // style sheet.
    button->setProperty("picture", picture);
}

QLabel *plainLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Document names come from other clients: never markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// 0 and 1 read the same here, but markUnfinishedEntries() tells them apart: a stopped 0 becomes 4,
// a stopped 1 becomes 5. A number outside 0 to 5 gives an empty text.
QString statusText(int32_t status)
{
    switch (status) {
    case 0:
    case 1:
        return QStringLiteral("上传中");
    case 2:
        return QStringLiteral("转码中");
    case 3:
        return QStringLiteral("转码完成");
    case 4:
        return QStringLiteral("上传失败");
    case 5:
        return QStringLiteral("转码失败");
    default:
        return {};
    }
}

// A media file's name as the list shows it: its name and its extension.
QString mediaFileName(const LiveodItem &file)
{
    // The extension is taken from the file's m_id, not from its name: the name "song" with an id
    // whose extension is "mp3" is shown as "song.mp3".
    return QStringLiteral("%1.%2").arg(QString::fromStdString(file.m_name),
                                       LodView::extensionOf(file.m_id));
}

// A row button's name for a screen reader: what it does (its title unless told) and the file it
// acts on, so that the buttons of different rows are told apart.
void nameButton(QPushButton *button, const QString &fileName, const QString &action = {})
{
    // Without an action the button's title is read now, so the title must be set before this call.
    const QString words = action.isEmpty() ? button->text() : action;
    button->setAccessibleName(QStringLiteral("%1 %2").arg(words, fileName));
}

QString typePicture(const QString &name)
{
    // The last dot counts: "a.b.pptx" gives "pptx" and the picture "ppt". A name without a dot has
    // no extension and gets the picture for other files.
    const qsizetype dot = name.lastIndexOf('.');
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    if (extension == "ppt" || extension == "pptx")
        return QStringLiteral("ppt");
    if (extension == "doc" || extension == "docx")
        return QStringLiteral("word");
    if (extension == "pdf")
        return QStringLiteral("pdft格式");
    return QStringLiteral("其他");
}

} // namespace

DocManageWindow::DocManageWindow(QWidget *parent, RoomManager *facade)
    : WindowController("DocManageWindow", parent)
    , m_room(facade)
    , m_fileChooser(openFileChooserDialog)
{
    loadWindowIfNeeded();
}

bool DocManageWindow::amPresenter() const
{
    const UserInfo *me = m_room.facade().getMyUserInfo();
    // The test for 0 keeps a user without an id from passing as presenter when RoomGetPresentor()
    // answers 0 as well. The facade is asked at each call, so the answer can differ from the one a
    // row was drawn with.
    return me && me->m_userId != 0 && m_room.facade().RoomGetPresentor() == me->m_userId;
}

void DocManageWindow::loadWindow()
{
    resize(620, 420);
    // The content lies under the title strip, which the title style adds above it.
    m_controlView = new QWidget(this);
    m_controlView->setObjectName("controlView");
    m_controlView->setGeometry(0, TitleBar::StripHeight, width(), height());
    m_controlView->setAutoFillBackground(true);
    QPalette palette = m_controlView->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(60 / 255.0, 0.2481, 71 / 255.0));
    m_controlView->setPalette(palette);

    m_titleView = new QWidget(m_controlView);
    m_titleView->setObjectName("titleView");
    m_titleView->setGeometry(0, 0, width(), 40);
    m_titleView->setAutoFillBackground(true);
    // Reuses the palette set up for the content area; only its Window colour changes for the
    // strip.
    palette.setColor(QPalette::Window, QColor(48, 50, 56));
    m_titleView->setPalette(palette);

    m_uploadBtn = new QPushButton(QStringLiteral("上传文档"), m_titleView);
    m_uploadBtn->setObjectName("uploadBtn");
    m_uploadBtn->setGeometry(width() - 110, 8, 96, 24);
    m_uploadBtn->setFocusPolicy(Qt::NoFocus);
    connect(m_uploadBtn, &QPushButton::clicked, this, &DocManageWindow::addDocoument);

    // The table places its rows by this same RowHeight, and the cells centre their parts in it, so
    // both must use the one constant.
    m_docTableview = new DocListTable(RowHeight, m_controlView);
    m_docTableview->setObjectName("docTableview");
    m_docTableview->setGeometry(0, 40, width(), height() - 40);

    // The empty-list picture and its text are made after the table, so they lie above it.
    m_defaultImage = new QLabel(m_controlView);
    m_defaultImage->setObjectName("defaultImage");
    m_defaultImage->setGeometry((width() - 80) / 2, 140, 80, 80);
    m_defaultImage->setPixmap(ImageCatalogue::imageNamed("暂无文档", QSize(80, 80)));
    m_defaultTipsTF = plainLabel(m_controlView, "defaultTipsTF");
    m_defaultTipsTF->setGeometry(0, 230, width(), 20);
    m_defaultTipsTF->setAlignment(Qt::AlignCenter);
    m_defaultTipsTF->setText(QStringLiteral("暂无文档"));
    setTextColor(m_defaultTipsTF, DataConver::getColor("A9ADB3"));
}

void DocManageWindow::windowDidLoad()
{
    TitleBar::resetTitleBarWithTitle(this, QStringLiteral("文档管理"));
    // Starts with an empty list, which also gives the upload button its first look and shows the
    // empty hint. The controls of loadWindow() must exist by now.
    getDocumentListData({});
}

// Does nothing when the list was replaced meanwhile and no longer holds the entry. Otherwise the
// shortened copy goes through getDocumentListData(), so the button, hint and rows follow.
void DocManageWindow::removeUploadEntry(const NoteInfoPtr &entry)
{
    QList<NoteInfoPtr> rest = m_docListArray;
    // The entry itself, not its name: two uploads of one file are two entries.
    if (rest.removeOne(entry))
        getDocumentListData(rest);
}

// Replaces the document list and brings everything drawn from it up to date, so changes to the
// list should pass through here. At MaxDocuments the upload button only turns grey and stays
// enabled; addDocoument() tests the same limit to turn the click down.
void DocManageWindow::getDocumentListData(const QList<NoteInfoPtr> &documents)
{
    m_docListArray = documents;
    const bool full = m_docListArray.size() >= MaxDocuments;
    const QColor title = full ? DataConver::getColor("787B80") : QColor(Qt::white);
    const QColor background = DataConver::getColor(full ? "474B59" : "2F9AFF");
    m_uploadBtn->setStyleSheet(
        QStringLiteral(
            "QPushButton { border: none; border-radius: 12px; background: %1; color: %2; }")
            .arg(background.name(), title.name()));
    // The two colours are also kept as properties, so that they can be read without taking the
    // style sheet apart.
    m_uploadBtn->setProperty("titleColor", title);
    m_uploadBtn->setProperty("backgroundColor", background);
    showEmptyHint();
    reloadTable();
}

// Replaces the media files only; the documents stay, but their rows are rebuilt too, because the
// table is always filled as a whole.
void DocManageWindow::setMediaFiles(const QList<LiveodItem> &files)
{
    m_mediaFiles = files;
    showEmptyHint();
    reloadTable();
}

void DocManageWindow::showEmptyHint()
{
    // Media files alone are enough to hide the hint, although its text speaks of documents.
    const bool empty = m_docListArray.isEmpty() && m_mediaFiles.isEmpty();
    m_defaultImage->setVisible(empty);
    m_defaultTipsTF->setVisible(empty);
}

void DocManageWindow::playMediaFile(int index)
{
    // The index was fixed when the row was built; the test keeps one that no longer fits the list
    // from reading past its end.
    if (index < 0 || index >= m_mediaFiles.size())
        return;
    // The class service decides who may play (the teacher side), plays it and tells everybody; a
    // file it cannot play comes back as the media-file panel's failure.
    if (!m_room.facade().LodStart(m_mediaFiles.at(index).m_id, 0, 0))
        std::fprintf(stdout, "[DocManageWindow] media file start refused\n");
}

// Deletes the old rows and builds new ones, documents first, then media files. A document's table
// row equals its index in m_docListArray, but a media file's does not: after 3 documents, media
// file 1 stands in table row 4, while its button still carries 1.
void DocManageWindow::reloadTable()
{
    m_docTableview->clearContents();
    for (int row = 0; row < int(m_docListArray.size()); ++row)
        m_docTableview->appendRow(makeCell(row, m_docListArray.at(row)));
    for (int index = 0; index < int(m_mediaFiles.size()); ++index)
        m_docTableview->appendRow(makeMediaCell(index, m_mediaFiles.at(index)));
}

DocListRow *DocManageWindow::makeMediaCell(int index, const LiveodItem &file)
{
    // Made without a parent: appendRow() puts it into the table's column, which then owns it.
    auto *cell = new DocListRow;
    cell->setObjectName("MediaListCell");
    const QString fileName = mediaFileName(file);
    cell->setAccessibleName(fileName);
    const int w = m_docTableview->rowWidth();
    const int y = (RowHeight - IconSize.height()) / 2;

    auto *typeIcon = new QLabel(cell);
    typeIcon->setObjectName("typeIcon");
    typeIcon->setGeometry(16, y, IconSize.width(), IconSize.height());
    const QString picture = NoteInfo::imageNameForLodKind(file.m_type);
    // A kind without a picture leaves the icon empty; its column stays free, so the names remain
    // in line.
    if (!picture.isEmpty())
        typeIcon->setPixmap(ImageCatalogue::imageNamed(picture, IconSize));
    typeIcon->setProperty("picture", picture);

    QLabel *name = plainLabel(cell, "nameTF");
    name->setGeometry(44, 0, 220, RowHeight);
    name->setText(fileName);
    setTextColor(name, Qt::white);

    auto *play = new QPushButton(QStringLiteral("播放"), cell);
    play->setObjectName("playBtn");
    // Leaves out the room of a document row's cloud button (24 wide) and the gap of 10, so that
    // play stands in the publish column.
    play->setGeometry(qMax(420, w - 190) + 24 + 10, y - 4, 70, 28);
    play->setFocusPolicy(Qt::NoFocus);
    setButtonLook(play, "小按钮1", Qt::white);
    play->setToolTip(QStringLiteral("播放"));
    nameButton(play, fileName);
    // Captures the index by value. It stays right because setMediaFiles() rebuilds the rows
    // whenever the list changes.
    connect(play, &QPushButton::clicked, this, [this, index] { playMediaFile(index); });
    return cell;
}

// Builds a document's row in its state at this moment; a later change of the entry shows only
// after the next reload. `note` must not be null, and `row` must be its index in m_docListArray,
// since the buttons act by that index.
DocListRow *DocManageWindow::makeCell(int row, const NoteInfoPtr &note)
{
    auto *cell = new DocListRow;
    cell->setObjectName("DocListCell");
    cell->setAccessibleName(note->name());
    const int w = m_docTableview->rowWidth();
    const int y = (RowHeight - IconSize.height()) / 2;

    auto *typeIcon = new QLabel(cell);
    typeIcon->setObjectName("typeIcon");
    typeIcon->setGeometry(16, y, IconSize.width(), IconSize.height());
    typeIcon->setPixmap(ImageCatalogue::imageNamed(typePicture(note->name()), IconSize));
    typeIcon->setProperty("picture", typePicture(note->name()));

    QLabel *name = plainLabel(cell, "nameTF");
    name->setGeometry(44, 0, 220, RowHeight);
    name->setText(note->name());
    setTextColor(name, Qt::white);

    // Null while the entry is only an upload without a document; the page count and the cloud and
    // publish buttons depend on it below.
    const RtDocument *doc = note->doc();
    const int32_t status = note->status();
    auto *statusIcon = new TurningIcon(cell);
    statusIcon->setObjectName("statusIcon");
    statusIcon->setGeometry(270, y, IconSize.width(), IconSize.height());
    QLabel *statusTF = plainLabel(cell, "statusTF");
    setTextColor(statusTF, DataConver::getColor("A9ADB3"));
    statusTF->setText(statusText(status));
    // 0 to 2 are still running and turn; 3 is finished and needs no icon. The turning begins once
    // the table shows the row.
    if (status >= 0 && status <= 2) {
        statusIcon->setPicture("加载");
        statusIcon->setProperty("picture", "加载");
        statusIcon->setTurning(true);
    } else if (status == 3) {
        statusIcon->hide();
    } else {
        statusIcon->setPicture("上传失败");
        statusIcon->setProperty("picture", "上传失败");
    }
    // A finished entry's text stands where the icon would be.
    const int statusX = status == 3 ? statusIcon->x() : statusIcon->geometry().right() + 1;
    // Beside an icon the text begins at 290 (270 + 20) and, being 80 wide, ends where the page
    // column starts at 370. For a finished entry it begins at 270.
    statusTF->setGeometry(statusX, 0, 80, RowHeight);

    QLabel *pages = plainLabel(cell, "pageTF");
    pages->setGeometry(370, 0, 40, RowHeight);
    setTextColor(pages, DataConver::getColor("A9ADB3"));
    pages->setText(doc ? QString::number(qsizetype(note->pages().size())) : QStringLiteral("-"));

    auto *cloud = new QPushButton(cell);
    cloud->setObjectName("cloudBtn");
    // The buttons are placed from the right: a row 620 wide puts cloud at 430, publish at 463 and
    // delete at 542. In rows narrower than 610 the minimum of 420 applies, which keeps the buttons
    // clear of the page count, whose column ends at 410.
    cloud->setGeometry(qMax(420, w - 190), y - 2, 24, 24);
    // The row number is also kept as a property on each of the three buttons; the clicks
    // themselves use the number captured in the lambdas below.
    cloud->setProperty("row", row);
    auto *publish = new QPushButton(cell);
    publish->setObjectName("publishBtn");
    publish->setGeometry(cloud->geometry().right() + 10, y - 4, 70, 28);
    publish->setProperty("row", row);
    auto *remove = new QPushButton(QStringLiteral("删除"), cell);
    remove->setObjectName("deleteBtn");
    remove->setGeometry(publish->geometry().right() + 10, y - 4, 60, 28);
    remove->setProperty("row", row);
    setButtonLook(remove, "小按钮4", Qt::white);
    for (QPushButton *button : {cloud, publish, remove})
        button->setFocusPolicy(Qt::NoFocus);

    if (doc) {
        if (doc->m_saved) {
            setButtonLook(cloud, "云端2", DataConver::getColor("A9ADB3"));
            cloud->setText({});
            cloud->setToolTip(QStringLiteral("云端文档"));
        } else {
            setButtonLook(cloud, "云端3", DataConver::getColor("A9ADB3"));
            cloud->setToolTip(QStringLiteral("上传到云端"));
        }
        publish->setText(doc->m_published ? QStringLiteral("取消发布") : QStringLiteral("发布"));
        // Only the look and the tooltip change for a user who is not presenter. The button stays
        // enabled, and publishDocument() tests the right again when clicked.
        if (amPresenter()) {
            setButtonLook(publish, "小按钮1", Qt::white);
            publish->setToolTip({});
        } else {
            setButtonLook(publish, "小按钮5", DataConver::getColor("787B80"));
            publish->setToolTip(QStringLiteral("需要获得演示权才可操作"));
        }
    } else {
        // An upload without a document has nothing to save or publish yet. Both buttons stay in
        // place so that the columns line up, and their clicks end in the tests for a document.
        setButtonLook(cloud, "云端3", DataConver::getColor("A9ADB3"));
        cloud->setToolTip({});
        publish->setText(QStringLiteral("发布"));
        setButtonLook(publish, "小按钮5", DataConver::getColor("787B80"));
    }
    // The cloud button shows a picture only: it is named by what its picture offers.
    nameButton(cloud,
               note->name(),
               cloud->toolTip().isEmpty() ? QStringLiteral("上传到云端") : cloud->toolTip());
    // Comes after the title was set above, because the spoken name is built from it: a published
    // document's button is read as "取消发布" and the file name.
    nameButton(publish, note->name());
    nameButton(remove, note->name());
    connect(cloud, &QPushButton::clicked, this, [this, row] { saveDocumentToServies(row); });
    connect(publish, &QPushButton::clicked, this, [this, row] { publishDocument(row); });
    connect(remove, &QPushButton::clicked, this, [this, row] { removeDocument(row); });
    return cell;
}

void DocManageWindow::addDocoument()
{
    if (m_docListArray.size() >= MaxDocuments)
        return;
    uploadFile();
}

void DocManageWindow::uploadFile()
{
    // With an upload running the method only asks and returns. A yes calls it again from the
    // callback, and that second call goes on to the file chooser.
    if (m_isUpload) {
        // Going on stops the running upload and asks for a file again.
        if (!m_host)
            return;
        // The answer may come after the window is gone; the QPointer is null then, where a
        // captured `this` would dangle.
        QPointer<DocManageWindow> self(this);
        m_host->showUploadTips(
            this,
            "docUP",
            QStringLiteral("当前有文档正在上传，继续上传将会中止上传或转码操作，是否继续上传？"),
            [self](bool goOn) {
                if (!goOn || !self)
                    return;
                // Must come before the second uploadFile(), which would otherwise find m_isUpload
                // still set and ask the same question again.
                self->setIsUpload(false);
                self->uploadFile();
            });
        return;
    }
    // Takes away a tips window left from an earlier attempt, such as the one about a file's size,
    // before the chooser opens.
    if (m_host)
        m_host->hideUploadTips(this);
    QPointer<DocManageWindow> self(this);
    m_fileChooser(this,
                  Localized::string("click.open"),
                  {"docx", "doc", "pdf", "ppt", "pptx"},
                  [self](const QStringList &files) {
                      if (self)
                          self->didChooseFiles(files);
                  });
}

// Gives the size in units of 1048576 bytes, with its fraction: 1572864 bytes are 1.5. A path that
// is missing or is a folder gives 0.
double DocManageWindow::fileSizeAtPath(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        qInfo().noquote() << QStringLiteral("计算文件大小：文件不存在");
        return 0;
    }
    return double(info.size()) / double(1 << 20);
}

// Tells which files go through the transcoding window first. The other types the chooser offers,
// ppt and pptx, are handed to the service at once.
bool DocManageWindow::needsTranscodingChoice(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf('.');
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1);
    return extension == "docx" || extension == "doc" || extension == "pdf" || extension == "PDF";
}

// Takes the first file only. An empty list means that nothing was chosen and leaves everything as
// it was, including a mark set by an earlier upload.
void DocManageWindow::didChooseFiles(const QStringList &files)
{
    if (files.isEmpty())
        return;
    // The chooser answers absolute paths; ".." steps are resolved before the path leaves here.
    const QString path = QDir::cleanPath(QFileInfo(files.first()).absoluteFilePath());
    // A file of exactly the limit passes; only a larger one is turned down. This stands before
    // both ways of uploading, so it holds for each. Without a host the file is turned down without
    // a message.
    if (fileSizeAtPath(path) > MaxFileMegabytes) {
        if (m_host)
            m_host->showUploadTips(
                this, "docSize", QStringLiteral("文档大小不能超过50M"), [](bool) {});
        return;
    }
    const QString fileName = QFileInfo(path).fileName();
    if (fileName.isEmpty())
        return;
    m_localFileName = fileName;
    if (needsTranscodingChoice(fileName)) {
        // Only one transcoding window at a time: an earlier one, with its older file, is closed
        // first. WA_DeleteOnClose, set on each of them below, lets Qt delete it after closing.
        if (m_transcodingModeWindow)
            m_transcodingModeWindow->close();
        m_transcodingModeWindow = new TranscodingModeWindow(this, this, m_room.givenFacade());
        m_transcodingModeWindow->setAttribute(Qt::WA_DeleteOnClose);
        m_transcodingModeWindow->setFileURLPath(path);
        m_transcodingModeWindow->setLocalFileName(fileName);
        m_transcodingModeWindow->showWindow();
        // No upload has begun on this way: the path and name are handed to the transcoding window,
        // while m_isUpload and the list entries stay untouched here.
        return;
    }
    // The service refuses an upload a user may not make; then nothing here changes.
    if (!m_room.facade().DocRemoteOpen(path, fileName, 0))
        return;
    // Comes only after the service accepted the file, so a refusal leaves the entries of other
    // uploads alone. The empty name spares none of the unfinished ones.
    markUnfinishedEntries({});
    m_isUpload = true;
}

// Marks the uploads that were cut short as failed, then shows the list again. 0 becomes 4, while 1
// and 2 become 5, so entries with 0, 2 and 4 end as 4, 5 and 4. Entries that have a document or
// stand at 3 are passed over.
void DocManageWindow::markUnfinishedEntries(const QString &keepName)
{
    // The host's list is preferred, so this call also brings the window up to the area's current
    // documents, even when no status changes. Without a host the window's own list serves.
    QList<NoteInfoPtr> documents = m_host ? m_host->documentArray() : m_docListArray;
    for (const NoteInfoPtr &note : std::as_const(documents)) {
        if (!note || note->doc() || note->status() == 3)
            continue;
        // Compares by name, so all entries called `keepName` keep their status, not just one of
        // them.
        if (!keepName.isEmpty() && note->name() == keepName)
            continue;
        if (note->status() == 0)
            note->setStatus(4);
        else if (note->status() == 1 || note->status() == 2)
            note->setStatus(5);
    }
    getDocumentListData(documents);
}

void DocManageWindow::saveDocumentToServies(int row)
{
    if (row < 0 || row >= m_docListArray.size())
        return;
    // An entry that is still an upload has no document and so no id to save under; the click then
    // does nothing.
    if (const RtDocument *doc = m_docListArray.at(row)->doc())
        m_room.facade().DocSaveToServer(doc->m_docId);
}

void DocManageWindow::publishDocument(int row)
{
    if (row < 0 || row >= m_docListArray.size())
        return;
    const RtDocument *doc = m_docListArray.at(row)->doc();
    // Asked again here, because the presenter may have changed since the row was drawn.
    if (!doc || !amPresenter())
        return;
    // Asks for the opposite of the present state: a published document is withdrawn, another is
    // published. The row keeps its old title until the list is next reloaded.
    m_room.facade().DocPublish(doc->m_docId, !doc->m_published);
}

void DocManageWindow::removeDocument(int row)
{
    if (row < 0 || row >= m_docListArray.size())
        return;
    // Keeps a shared pointer of its own instead of the row number: by the time the user answers,
    // the list may have been replaced and the same number may mean another entry.
    const NoteInfoPtr note = m_docListArray.at(row);
    if (!m_host)
        return;
    const RtDocument *doc = note->doc();
    // Tested before the question is put, so that a published document never reaches the deleting
    // type 2. The callback is empty because there is no choice to act on.
    if (doc && doc->m_published) {
        // Only a notice: a published document is withdrawn first.
        m_host->confirmDocumentAction(this, 4, 0, false, {}, [](bool) {});
        return;
    }
    // Confirmed, the room's dialog deletes a document; an upload entry (no document yet) goes
    // from this list only, and only the pressed row's entry.
    const uint32_t docId = note->docid();
    QPointer<DocManageWindow> self(this);
    m_host->confirmDocumentAction(this,
                                  2,
                                  docId,
                                  doc ? doc->m_saved != 0 : false,
                                  note->name(),
                                  [self, docId, note](bool confirmed) {
                                      // An id of 0 marks an upload entry, which this window has to
                                      // drop itself. With a real id nothing is removed here: the
                                      // host's side deletes the document, and the row goes when a
                                      // new list arrives.
                                      if (confirmed && self && docId == 0)
                                          self->removeUploadEntry(note);
                                  });
}
