/*
 * Declares the adapter between the library's document event interface and the room manager, which
 * supplies the receiver at the time of each event. The adapter's only state is its pointer to the
 * manager.
 */
#pragma once

#include "frameworks/libPramoxOSX/include/IDocEvent.h"

// A forward declaration is enough for the pointer here; the .cpp includes the full type.
class RoomManager;

// Forwards the library's document events to the facade's document receiver.
class DocEventOSX final : public IDocEvent
{
public:
    explicit DocEventOSX(RoomManager *manager);

    // With override, a signature that drifts from IDocEvent fails to compile instead of silently
    // missing its event.
    void OnDocJoinConfirm(bool success) override;
    void OnDocOpened(RtDocument *doc) override;
    void OnDocClosed(uint32_t docId) override;
    void OnDocGotoPage(uint32_t docId, uint32_t pageId, int32_t step) override;
    void OnDocSavedOnServer(uint32_t docId, bool bRet, bool savedByMyself) override;
    void OnDocPublish(uint32_t docId, bool bRet, bool bPublish, bool publishByMyself) override;
    void OnDocPageReady(uint32_t docId, RtPage *pPage) override;
    void OnDocReceiveAnno(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno) override;
    void OnDocRemoveAnno(uint32_t docId, uint32_t pageId, int64_t llAnnoId) override;
    void OnDocRename(uint32_t docId, const std::string &strName) override;
    void
    OnPageChanged(uint32_t docId, uint32_t pageId, uint32_t docIdNew, uint32_t pageIdNew) override;
    void OnDocPageStartRequest(uint32_t docId, uint32_t pageId) override;
    void OnDocUploadStatus(const std::string &file, int32_t nStatus, int32_t percent) override;
    void OnDocExtInfo(uint32_t docId, const std::string &extInfo) override;

private:
    // Not owned; it must outlive the last event delivered here.
    RoomManager *m_manager;
};
