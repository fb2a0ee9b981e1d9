#pragma once

#include "frameworks/libPramoxOSX/include/DocRecords.h"
#include "notestore/NotePage.h"

#include <QList>
#include <QPixmap>
#include <QString>

#include <cstdint>

// One opened document, whiteboard or media file, with its pages and the page it is on. Page ids
// run 0, 1, 2 … in page order, so `currentPage` is both an id (the lookups) and a position
// (stepping). The library records are the library's; main thread only.
class NoteInfo
{
public:
    explicit NoteInfo(RtDocument *doc);
    explicit NoteInfo(LiveodItem *lod);

    bool isPublish() const { return m_isPublish; }
    void setIsPublish(bool publish) { m_isPublish = publish; }
    uint32_t docid() const { return m_docid; }
    void setDocid(uint32_t id) { m_docid = id; }
    int32_t status() const { return m_status; }
    void setStatus(int32_t status) { m_status = status; }
    int32_t percent() const { return m_percent; }
    void setPercent(int32_t percent) { m_percent = percent; }
    // The name of the icon of the document's kind in the image catalogue; empty for none.
    const QString &imageName() const { return m_imageName; }
    QPixmap image() const;
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    int64_t currentPage() const { return m_currentPage; }
    void setCurrentPage(int64_t page) { m_currentPage = page; }
    const QList<NotePagePtr> &pages() const { return m_pages; }
    RtDocument *doc() const { return m_doc; }
    LiveodItem *lod() const { return m_lod; }
    const QString &lodid() const { return m_lodid; }
    const QString &flag() const { return m_flag; }
    void setFlag(const QString &flag) { m_flag = flag; }

    bool isLod() const { return m_lod != nullptr; }
    NotePagePtr queryPage(int64_t pageId) const;
    NotePagePtr defaultPage();
    NotePagePtr setPage(int64_t pageId);
    NotePagePtr nextPage();
    NotePagePtr prevPage();

    static QString imageNameForDocumentType(int32_t type);
    static QString imageNameForLodKind(int32_t kind);

private:
    bool m_isPublish = false;
    uint32_t m_docid = 0;
    int32_t m_status = 0;
    int32_t m_percent = 0;
    QString m_imageName;
    QString m_name;
    int64_t m_currentPage = 0;
    QList<NotePagePtr> m_pages;
    RtDocument *m_doc = nullptr;
    LiveodItem *m_lod = nullptr;
    QString m_lodid;
    QString m_flag;
};

using NoteInfoPtr = std::shared_ptr<NoteInfo>;
