#pragma once

#include "TestPaths.h"
#include "bridge/testing/ClassOfThree.h"
#include "frameworks/libPramoxOSX/include/IDocEvent.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "testsupport/TestWait.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The document events one member receives, one line each ("publish 3 1 1 0"), with the
// documents the library handed over kept by id.
class DocEventLines : public IDocEvent
{
public:
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, int32_t>> uploads; // file, status
    std::vector<RtDocument *> opened;

    bool has(const std::string &line) const
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    RtDocument *document(uint32_t docId) const
    {
        for (RtDocument *doc : opened) {
            if (doc->m_docId == docId)
                return doc;
        }
        return nullptr;
    }
    void OnDocJoinConfirm(bool) override {}
    void OnDocOpened(RtDocument *doc) override
    {
        opened.push_back(doc);
        lines.push_back("opened " + std::to_string(doc->m_docId));
    }
    void OnDocClosed(uint32_t docId) override
    {
        lines.push_back("closed " + std::to_string(docId));
        std::erase_if(opened, [docId](RtDocument *doc) { return doc->m_docId == docId; });
    }
    void OnDocGotoPage(uint32_t docId, uint32_t pageId, int32_t) override
    {
        lines.push_back("goto " + std::to_string(docId) + " " + std::to_string(pageId));
    }
    void OnDocSavedOnServer(uint32_t docId, bool ok, bool) override
    {
        lines.push_back("saved " + std::to_string(docId) + " " + std::to_string(ok));
    }
    void OnDocPublish(uint32_t docId, bool ok, bool publish, bool) override
    {
        lines.push_back("publish " + std::to_string(docId) + " " + std::to_string(ok) + " "
                        + std::to_string(publish));
    }
    void OnDocPageReady(uint32_t, RtPage *) override {}
    void OnDocReceiveAnno(uint32_t, uint32_t, RtAnnoBase *) override {}
    void OnDocRemoveAnno(uint32_t, uint32_t, int64_t) override {}
    void OnDocRename(uint32_t, const std::string &) override {}
    void OnPageChanged(uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void OnDocPageStartRequest(uint32_t, uint32_t) override {}
    void OnDocUploadStatus(const std::string &file, int32_t status, int32_t) override
    {
        uploads.emplace_back(file, status);
    }
    void OnDocExtInfo(uint32_t, const std::string &) override {}
};

// A class member whose document events are written down.
struct DocMember : ClassMember
{
    DocEventLines docs;

    DocMember(int64_t id, const char *name, const char *role)
        : ClassMember(id, name, role, 9191)
    {
        client->SetDocEvent(&docs);
    }
};

// A teacher (1), an assistant (2) and a student (7) in one class; the main thread's queued calls
// run between heart beats.
class DocClassTest : public ClassOfThree<DocMember>
{
protected:
    DocClassTest() { deliver = true; }

    // Beats until the member's upload ends with a final status (3 or more).
    void finishUpload(DocMember &member)
    {
        EXPECT_TRUE(TestWait::until([&] {
            pump();
            return !member.docs.uploads.empty() && member.docs.uploads.back().second >= 3;
        }));
        pump();
        pump();
    }
    void setPresenter(int64_t userId)
    {
        ASSERT_TRUE(teacher->facade->RoomSetPresentor(userId));
        pump();
        ASSERT_EQ(teacher->facade->RoomGetPresentor(), userId);
    }
    // The teacher uploads the two-page PDF; answers the teacher's document (none on failure).
    RtDocument *uploadPdf()
    {
        const size_t before = teacher->docs.opened.size();
        EXPECT_TRUE(teacher->facade->DocRemoteOpen(data("two-pages.pdf"), "two-pages.pdf", 0));
        finishUpload(*teacher);
        return teacher->docs.opened.size() > before ? teacher->docs.opened.back() : nullptr;
    }
    static QString data(const char *name) { return QStringLiteral(ORV_TEST_DATA_DIR "/") + name; }
};
