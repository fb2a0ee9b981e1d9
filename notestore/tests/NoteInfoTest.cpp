/*
 * Checks what a NoteInfo reports when made from a document or from a live item, how its page
 * cursor moves, and which icon name each document type yields. The document tests share a fixture
 * whose three pages have ids 0 to 2, equal to their positions. Each cursor case builds its own
 * document and info, so no position carries over from the case before.
 */
#include "notestore/NoteInfo.h"

#include <gtest/gtest.h>

namespace {

// `doc` points at the `pages` of the same object, so a copy of a Document would still refer to the
// original's pages.
struct Document
{
    RtPage pages[3];
    RtDocument doc;

    Document()
    {
        for (uint32_t i = 0; i < 3; ++i) {
            pages[i].m_pageId = i;
            doc.m_pages.push_back(&pages[i]);
        }
        doc.m_docId = 42;
        doc.m_type = 7;
    }
};

// Null becomes -100, outside the fixture's ids and the cursor value -1, so "no page" cannot pass
// for page 0.
int64_t idOf(const NotePagePtr &page)
{
    return page ? int64_t(page->pageid()) : -100;
}

} // namespace

TEST(NoteInfoTest, MadeFromADocument)
{
    Document d;
    NoteInfo info(&d.doc);
    EXPECT_EQ(info.docid(), 42u);
    EXPECT_EQ(info.pages().size(), 3);
    EXPECT_EQ(info.pages()[2]->page(), &d.pages[2]);
    EXPECT_EQ(info.imageName(), QStringLiteral("RT_PD_DOCUMENT_PDF"));
    EXPECT_FALSE(info.isLod());

    LiveodItem item;
    // As a document type, 2 gives the Word icon; the RT_LOD_SERVER expected below shows that an
    // item's type is not looked up that way.
    item.m_type = 2;
    item.m_id = "clip*9.mp4";
    item.m_name = "课程";
    NoteInfo lod(&item);
    EXPECT_TRUE(lod.isLod());
    EXPECT_EQ(lod.name(), QStringLiteral("课程"));
    EXPECT_EQ(lod.imageName(), QStringLiteral("RT_LOD_SERVER"));
    EXPECT_TRUE(lod.pages().isEmpty());
}

// The cursor may hold a position without a page: setPage(9) answers none yet leaves 9. defaultPage
// pulls -3 up to 0 but leaves 5 alone.
TEST(NoteInfoTest, PageCursorRules)
{
    const struct
    {
        const char *name;
        int64_t start;
        int op; // 0 defaultPage, 1 setPage(arg), 2 nextPage, 3 prevPage
        int64_t arg;
        int64_t answer; // page id, -100 for none
        int64_t after;
    } cases[] = {
        {"default from negative", -3, 0, 0, 0, 0},
        {"default beyond the last", 5, 0, 0, -100, 5},
        {"set to -1", 1, 1, -1, -100, 1},
        {"set to an id no page has", 1, 1, 9, -100, 9},
        {"set", 0, 1, 2, 2, 2},
        {"next on the last", 2, 2, 0, 2, 2},
        {"next from -1", -1, 2, 0, 0, 0},
        {"prev on the first", 0, 3, 0, 0, 0},
        {"prev", 2, 3, 0, 1, 1},
    };
    for (const auto &c : cases) {
        Document d;
        NoteInfo info(&d.doc);
        info.setCurrentPage(c.start);
        NotePagePtr page;
        switch (c.op) {
        case 0:
            page = info.defaultPage();
            break;
        case 1:
            page = info.setPage(c.arg);
            break;
        case 2:
            page = info.nextPage();
            break;
        default:
            page = info.prevPage();
            break;
        }
        EXPECT_EQ(idOf(page), c.answer) << c.name;
        EXPECT_EQ(info.currentPage(), c.after) << c.name;
    }
}

TEST(NoteInfoTest, IconsByDocumentType)
{
    const struct
    {
        int32_t type;
        const char *image;
    } cases[] = {{1, "RT_PD_DOCUMENT_PPT"},
                 {10, "RT_PD_DOCUMENT_PPT"},
                 {2, "RT_PD_DOCUMENT_WORD"},
                 {3, "RT_PD_DOCUMENT_TXT"},
                 {4, "RT_PD_DOCUMENT_EXCEL"},
                 {6, "RT_PD_DOCUMENT_JPEG"},
                 {48, "RT_PD_WHITEBOARD"},
                 {9, "RT_PD_WHITEBOARD"}};
    for (const auto &c : cases)
        EXPECT_EQ(NoteInfo::imageNameForDocumentType(c.type), QString(c.image)) << c.type;
}
