/*
 * Builds the rows of four tables (picture operations, scales, document pages and whiteboards) and
 * answers clicks on them. A reload builds the rows anew: the whiteboards' drawing views are taken
 * out, the old cells dropped, and count, height and cell asked for again. m_switchDocKind decides
 * what a thumbnail row shows, and m_selectOperaRow, m_docIndex and m_blackboardIndex decide which
 * row is marked, so these must be set before a reload. Choosing a page or whiteboard moves the
 * mark here and asks the library for the page turn.
 */
#include "bridge/RoomManager.h"
#include "documents/DocListCells.h"
#include "documents/DocView.h"
#include "documents/DocViewNames.h"
#include "platform/ImageCatalogue.h"
#include "whiteboard/DocDrawingView.h"

#include <QFileInfo>
#include <QPixmap>
#include <QTableWidget>

namespace {

using DocViewNames::BlackBoard;
using DocViewNames::Document;
using DocViewNames::DownloadPath;
constexpr int LandscapeRowHeight = 110;
constexpr int PortraitRowHeight = 143;

bool isLandscape(const NotePagePtr &page)
{
    // The width must exceed the height, so a square page counts as portrait, and so does a page
    // without a record.
    return page && page->page() && page->page()->m_width > page->page()->m_height;
}

// A whiteboard's name in its row: whole below 8 characters, else its first five, "..._" and what
// follows its last underscore (the whole name when it has none).
QString shortName(const QString &name)
{
    if (name.size() < 8)
        return name;
    // Whiteboard_12 becomes White..._12, and Whiteboard, which has no underscore, becomes
    // White..._Whiteboard.
    const qsizetype cut = name.lastIndexOf(QLatin1Char('_'));
    const QString tail = cut < 0 ? name : name.mid(cut + 1);
    return QStringLiteral("%1..._%2").arg(name.left(5), tail);
}

// Thumbnail drawing views sit in whiteboard rows only while shown there; before a row goes they
// are taken out, so that they outlive it.
void takeThumbnailsOut(QTableWidget *table)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        QWidget *cell = table->cellWidget(row, 0);
        if (!cell)
            continue;
        for (DocDrawingView *thumb : cell->findChildren<DocDrawingView *>()) {
            // A widget without a parent is a window of its own, so the view is hidden before it is
            // detached.
            thumb->hide();
            thumb->setParent(nullptr);
        }
    }
}

} // namespace

// --- rows and heights ---------------------------------------------------------------------------------

int DocView::numberOfRowsInTableView(const QTableWidget *table) const
{
    if (table == m_imageTableView)
        return int(imageOpArray().size());
    if (table == m_scaleTableView)
        return int(scaleArray().size());
    if (table == m_docTableView)
        return m_document ? int(m_document->pages().size()) : 0;
    // A table that is none of the three above is taken to be the whiteboard list.
    return int(m_blackboardArray.size());
}

int DocView::heightOfRow(const QTableWidget *table, int row) const
{
    if (table == m_imageTableView)
        return 30;
    if (table == m_scaleTableView)
        return 28;
    if (table == m_docTableView) {
        // A row whose page is missing keeps the landscape height and gets no cell.
        const NotePagePtr page = m_document ? m_document->queryPage(row) : nullptr;
        if (!page || !page->page())
            return LandscapeRowHeight;
        return isLandscape(page) ? LandscapeRowHeight : PortraitRowHeight;
    }
    return LandscapeRowHeight;
}

// --- cells --------------------------------------------------------------------------------------------

QWidget *DocView::viewForRow(const QTableWidget *table, int row)
{
    if (table == m_imageTableView || table == m_scaleTableView) {
        const bool withIcon = table == m_imageTableView;
        // The cell is made without a parent; setCellWidget in reloadList hands it to the table,
        // which owns it from then on.
        auto *cell = new DocOperationCell(
            QLatin1String(withIcon ? DocOperationCell::ImageCell : DocOperationCell::ScaleCell));
        fillOperationCell(cell, row, withIcon);
        return cell;
    }
    return thumbnailCell(table, row);
}

void DocView::fillOperationCell(QWidget *view, int row, bool withIcon)
{
    // The cast is unchecked, so the caller must pass a DocOperationCell, as viewForRow does.
    auto *cell = static_cast<DocOperationCell *>(view);
    const bool chosen = row == m_selectOperaRow;
    cell->setChosen(chosen);
    if (withIcon) {
        const QString icon = leftImageArray().value(row)
                             + (chosen ? QStringLiteral("-选中") : QStringLiteral("-默认"));
        cell->icon()->setPixmap(ImageCatalogue::imageNamed(icon, cell->icon()->size()));
        cell->icon()->setProperty("imageName", icon);
        cell->text()->setText(imageOpArray().value(row));
        // Tags are the row plus an offset, 101 here and 1001 for scales: row 2 gets tag 103, and
        // selectedOperation subtracts 101 to get 2 again.
        const int tag = row + 101;
        cell->button()->setProperty("tag", tag);
        connect(
            cell->button(), &QPushButton::clicked, this, [this, tag] { selectedOperation(tag); });
    } else {
        cell->text()->setText(scaleArray().value(row));
        const int tag = row + 1001;
        cell->button()->setProperty("tag", tag);
        connect(cell->button(), &QPushButton::clicked, this, [this, tag] { selectDocScale(tag); });
    }
}

QWidget *DocView::thumbnailCell(const QTableWidget *table, int row)
{
    DocThumbnailCell *cell = nullptr;
    // The table decides the type of cell, while m_switchDocKind below decides its content. A null
    // result means that the row stays without a cell.
    if (table == m_docTableView) {
        const NotePagePtr page = m_document ? m_document->queryPage(row) : nullptr;
        if (!page || !page->page())
            return nullptr;
        cell = new DocThumbnailCell(QLatin1String(isLandscape(page)
                                                      ? DocThumbnailCell::TransListCell
                                                      : DocThumbnailCell::PortraitListCell));
    } else {
        if (!m_myUser)
            return nullptr;
        cell = new DocThumbnailCell(QLatin1String(DocThumbnailCell::BlackListCell));
    }
    cell->setAttribute(Qt::WA_TranslucentBackground);

    bool selected = false;
    if (m_switchDocKind == Document) {
        // Page thumbnails: the cached picture, or a placeholder for the page's orientation.
        cell->deleteButton()->hide();
        QLabel *image = cell->imageView();
        image->show();
        const NotePagePtr page = m_document ? m_document->queryPage(row) : nullptr;
        // The key is made of document, row and flag, so another flag leads to another cached file.
        const QString key
            = m_document ? DocViewRules::thumbnailKey(m_document->docid(), row, m_document->flag())
                         : QString();
        const QString file = thumbnailFile(key);
        QPixmap picture;
        if (!file.isEmpty() && QFileInfo::exists(file))
            picture.load(file);
        // Loading can fail even if the file exists, so the test is on the picture itself; an
        // unreadable file gets the placeholder too.
        if (!picture.isNull()) {
            image->setPixmap(picture);
            image->setProperty("imageName", file);
        } else {
            const QString placeholder = isLandscape(page) ? QStringLiteral("文档-横向-默认备份")
                                                          : QStringLiteral("文档-竖向-重新传");
            image->setPixmap(ImageCatalogue::imageNamed(placeholder, image->size()));
            image->setProperty("imageName", placeholder);
        }
        cell->label()->setText(QString::number(row + 1));
        selected = row == m_docIndex;
    } else if (row >= 0 && row < m_blackboardArray.size()) {
        // Whiteboard thumbnails: the whiteboard's own drawing view, scaled into the container.
        const NoteInfoPtr entry = m_blackboardArray.at(row);
        QWidget *container = cell->container();
        for (QWidget *child :
             container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            child->setParent(nullptr);
        // A whiteboard of type 48 never offers its delete button. For the others the user must be
        // on the teacher's side and also be the presenter.
        const bool defaultBoard = entry->doc() && entry->doc()->m_type == 48;
        cell->deleteButton()->setVisible(!defaultBoard && isTeacherSide() && iAmPresenter());
        cell->deleteButton()->setProperty("tag", row);
        connect(cell->deleteButton(), &QPushButton::clicked, this, [this, row] {
            deleteBlackboard(row);
        });
        if (DocDrawingView *thumb = getCustomDrawingViewdocId(entry->docid())) {
            thumb->setParent(container);
            thumb->setAttribute(Qt::WA_TransparentForMouseEvents);
            const NotePagePtr page = entry->defaultPage();
            // Both sizes must be positive because the scale below divides by them.
            if (page && page->page() && m_isThumbnails && page->page()->m_width > 0
                && page->page()->m_height > 0) {
                const double pw = page->page()->m_width;
                const double ph = page->page()->m_height;
                // The smaller ratio makes the whole page fit: a page of 800 by 600 in a container
                // of 200 by 75 gives 0.25 and 0.125, so the scale is 0.125 and the view 100 by 75.
                const double s = std::min(container->width() / pw, container->height() / ph);
                thumb->setGeometry(0, 0, int(pw * s), int(ph * s));
                thumb->setNoteInfo(entry);
                thumb->setCurrentPage(page);
                thumb->setM_scale(float(s));
                thumb->reloadPageInfo();
                // The shown whiteboard's thumbnail frames the layer the live view works on.
                if (m_document && m_drawingView) {
                    if (DocDrawingView *shown = getCustomDrawingViewdocId(m_document->docid())) {
                        shown->setCurrentIndex(m_drawingView->currentIndex());
                        const auto &models = shown->drawLayerModels();
                        const int64_t index = shown->currentIndex();
                        // The index was copied from the live view, whose layers may differ in
                        // number from the thumbnail's, so it is checked against the thumbnail's
                        // own layers.
                        if (index >= 0 && index < int64_t(models.size()) && models[index])
                            models[index]->drawLayer.focusImageRect(models[index]->getLayerRect(),
                                                                    shown->m_scale());
                    }
                }
            }
            // Qt hides a widget when its parent changes, so the view must be shown again after
            // being put into the container.
            thumb->show();
        }
        if (m_myUser)
            cell->label()->setText(shortName(entry->name()));
        selected = row == m_blackboardIndex;
    }
    cell->button()->setProperty("tag", row);
    connect(cell->button(), &QPushButton::clicked, this, [this, row] {
        selectBlackBoardOrDocuments(row);
    });
    cell->setSelected(selected);
    return cell;
}

void DocView::reloadList(QTableWidget *table)
{
    if (!table)
        return;
    // This comes before the rows are deleted, since a deleted cell takes its child widgets with it
    // and m_drawViewArray would be left with dead pointers.
    takeThumbnailsOut(table);
    // The old rows go at once, as a long list reloaded often would otherwise pile them up; only
    // the row whose button is being clicked waits for the event loop.
    const auto *clicked = qobject_cast<const QWidget *>(sender());
    for (int row = 0; row < table->rowCount(); ++row) {
        // Fetched before removeCellWidget, after which the table no longer gives the widget back.
        QWidget *old = table->cellWidget(row, 0);
        table->removeCellWidget(row, 0);
        // Deleting this cell now would destroy the button while its clicked signal is still being
        // delivered. It is only hidden, and goes later through the deletion that removeCellWidget
        // has scheduled.
        if (old && clicked && old->isAncestorOf(clicked))
            old->hide();
        else
            delete old;
    }
    const int rows = numberOfRowsInTableView(table);
    table->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        table->setRowHeight(row, heightOfRow(table, row));
        if (QWidget *cell = viewForRow(table, row))
            table->setCellWidget(row, 0, cell);
        // A screen reader reads the table's cells, not the widgets drawn over them: the picture
        // operations' cells carry their words.
        if (table == m_imageTableView) {
            auto *item = new QTableWidgetItem;
            item->setData(Qt::AccessibleTextRole, imageOpArray().value(row));
            table->setItem(row, 0, item);
        }
    }
}

void DocView::reloadBlackBoardList()
{
    reloadList(m_blackBoardTableView);
}

void DocView::reloadDocList()
{
    reloadList(m_docTableView);
}

void DocView::reloadDocRow(int row)
{
    // Rebuilds a single page row, leaving the number of rows and their heights as they are; a row
    // outside the table is ignored.
    if (!m_docTableView || row < 0 || row >= m_docTableView->rowCount())
        return;
    QWidget *old = m_docTableView->cellWidget(row, 0);
    m_docTableView->removeCellWidget(row, 0);
    delete old;
    if (QWidget *cell = viewForRow(m_docTableView, row))
        m_docTableView->setCellWidget(row, 0, cell);
}

// --- choosing rows ------------------------------------------------------------------------------------

void DocView::selectedOperation(int tag)
{
    // Undoes the offset given in fillOperationCell; a tag outside the list of operations is
    // ignored.
    const int row = tag - 101;
    if (row < 0 || row >= imageOpArray().size())
        return;
    // Set before the reload, because the cells compare their row with it to show the chosen look.
    m_selectOperaRow = row;
    reloadList(m_imageTableView);
    m_imageScrollerView->hide();
    // The tool bar's picture button shows the chosen operation's picture.
    const QString base = leftImageArray().at(row);
    // The part before 小 is the base name of the tool bar's picture. If that character is missing,
    // indexOf gives -1 and left returns the whole name.
    const QString picture = base.left(base.indexOf(QStringLiteral("小"))) + QStringLiteral("-选中");
    m_addImageBtn->setIcon(ImageCatalogue::iconNamed(picture));
    m_addImageBtn->setProperty("imageName", picture);
    resetSetView();
    // The operation stays chosen without a document, but the request is sent only when there is
    // one with a record.
    if (m_document && m_document->doc())
        emit pictureOperationRequested(row);
}

void DocView::selectBlackBoardOrDocuments(int tag)
{
    // The row's thumbnail is fetched when it is not cached yet.
    if (m_document) {
        const QString key
            = DocViewRules::thumbnailKey(m_document->docid(), tag, m_document->flag());
        const QString file = thumbnailFile(key);
        if (!file.isEmpty() && !QFileInfo::exists(file))
            downloadThumbnailImage(QString::fromLatin1(DownloadPath), key);
    }
    RoomManager *library = facade();
    const bool sync = iAmPresenter() && m_isSync;
    if (m_switchDocKind == Document) {
        const NotePagePtr page = m_document ? m_document->queryPage(tag) : nullptr;
        if (!page)
            return;
        // The mark moves at once, without waiting for the library to report the page turn, and the
        // reload below shows it.
        m_docIndex = tag;
        if (library)
            library->DocGotoPage(m_document->docid(), page->pageid(), sync);
        reloadDocList();
        return;
    }
    if (!m_myUser || tag < 0 || tag >= m_blackboardArray.size())
        return;
    m_blackboardIndex = tag;
    // A copy of the shared pointer keeps the entry alive through the library call, even if the
    // list changes meanwhile.
    const NoteInfoPtr entry = m_blackboardArray.at(tag);
    const NotePagePtr page = entry->defaultPage();
    if (library && page)
        library->DocGotoPage(entry->docid(), page->pageid(), sync);
    reloadBlackBoardList();
}
