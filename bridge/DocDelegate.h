#pragma once

#include "frameworks/libPramoxOSX/include/DocRecords.h"

#include <cstdint>
#include <string>

// Receiver of the document events (the document area); every method defaults to doing nothing.
// Called on the main thread, inside the heart beat. The records belong to the library and are
// valid for the call only.
class docDelegate
{
public:
    virtual ~docDelegate() = default;

    virtual void OnDocJoinConfirm(bool /*success*/) {}
    virtual void OnDocOpened(RtDocument * /*doc*/) {}
    virtual void OnDocClosed(uint32_t /*docId*/) {}
    virtual void OnDocGotoPage(uint32_t /*docId*/, uint32_t /*pageId*/, int32_t /*step*/) {}
    virtual void OnDocSavedOnServer(uint32_t /*docId*/, bool /*bRet*/, bool /*savedByMyself*/) {}
    virtual void
    OnDocPublish(uint32_t /*docId*/, bool /*bRet*/, bool /*bPublish*/, bool /*publishByMyself*/)
    {}
    virtual void OnDocPageReady(uint32_t /*docId*/, RtPage * /*pPage*/) {}
    virtual void OnDocReceiveAnno(uint32_t /*docId*/, uint32_t /*pageId*/, RtAnnoBase * /*pAnno*/)
    {}
    virtual void OnDocRemoveAnno(uint32_t /*docId*/, uint32_t /*pageId*/, int64_t /*llAnnoId*/) {}
    virtual void OnDocRename(uint32_t /*docId*/, const std::string & /*strName*/) {}
    virtual void OnPageChanged(uint32_t /*docId*/,
                               uint32_t /*pageId*/,
                               uint32_t /*docIdNew*/,
                               uint32_t /*pageIdNew*/)
    {}
    virtual void OnDocPageStartRequest(uint32_t /*docId*/, uint32_t /*pageId*/) {}
    virtual void
    OnDocUploadStatus(const std::string & /*file*/, int32_t /*nStatus*/, int32_t /*percent*/)
    {}
    virtual void OnDocExtInfo(uint32_t /*docId*/, const std::string & /*extInfo*/) {}
};
