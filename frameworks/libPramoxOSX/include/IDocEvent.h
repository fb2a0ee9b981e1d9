/*
 * Tells a sink, registered through IRoutine::SetDocEvent, about changes to shared documents, their
 * pages and annotations. Records arrive as pointers the library owns, so a sink must not delete
 * them.
 */
#pragma once

#include "frameworks/libPramoxOSX/include/DocRecords.h"

#include <cstdint>
#include <string>

// Document, whiteboard and annotation events, delivered inside the client's heart beat.
class IDocEvent
{
public:
    virtual ~IDocEvent() = default;
    virtual void OnDocJoinConfirm(bool success) = 0;
    virtual void OnDocOpened(RtDocument *doc) = 0;
    // Pointers kept to this document or its pages must be dropped here, as the library owns them
    // only while it is open.
    virtual void OnDocClosed(uint32_t docId) = 0;
    virtual void OnDocGotoPage(uint32_t docId, uint32_t pageId, int32_t step) = 0;
    virtual void OnDocSavedOnServer(uint32_t docId, bool bRet, bool savedByMyself) = 0;
    virtual void OnDocPublish(uint32_t docId, bool bRet, bool bPublish, bool publishByMyself) = 0;
    virtual void OnDocPageReady(uint32_t docId, RtPage *pPage) = 0;
    virtual void OnDocReceiveAnno(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno) = 0;
    virtual void OnDocRemoveAnno(uint32_t docId, uint32_t pageId, int64_t llAnnoId) = 0;
    virtual void OnDocRename(uint32_t docId, const std::string &strName) = 0;
    // Page ids start at 0 in each document, so a page needs both ids to be identified.
    virtual void
    OnPageChanged(uint32_t docId, uint32_t pageId, uint32_t docIdNew, uint32_t pageIdNew)
        = 0;
    virtual void OnDocPageStartRequest(uint32_t docId, uint32_t pageId) = 0;
    virtual void OnDocUploadStatus(const std::string &file, int32_t nStatus, int32_t percent) = 0;
    virtual void OnDocExtInfo(uint32_t docId, const std::string &extInfo) = 0;
};
