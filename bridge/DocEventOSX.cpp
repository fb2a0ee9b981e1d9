/*
 * Relays document events from the library to whichever receiver the room manager currently holds.
 * Each handler asks the manager for the receiver when its event arrives, so a receiver set or
 * replaced later is picked up without registering anything here. Without a receiver the event is
 * dropped: nothing is queued or replayed. Arguments pass through unchanged, and the handlers run
 * the receiver synchronously on the calling thread.
 */
#include "bridge/DocEventOSX.h"

#include "bridge/RoomManager.h"

// Only stores the pointer and calls nothing on it. The handlers use it without a null check, so it
// must be valid by the first event.
DocEventOSX::DocEventOSX(RoomManager *manager)
    : m_manager(manager)
{}

void DocEventOSX::OnDocJoinConfirm(bool success)
{
    if (const auto receiver = m_manager->docReceiver())
        receiver->OnDocJoinConfirm(success);
}

void DocEventOSX::OnDocOpened(RtDocument *doc)
{
    // The condition keeps the receiver in a local, so the test and the call use the same one. The
    // record is passed on by pointer, not copied, so it has to stay valid until the receiver
    // returns.
    if (const auto receiver = m_manager->docReceiver())
        receiver->OnDocOpened(doc);
}

void DocEventOSX::OnDocClosed(uint32_t docId)
{
    if (const auto receiver = m_manager->docReceiver())
        receiver->OnDocClosed(docId);
}

void DocEventOSX::OnDocGotoPage(uint32_t docId, uint32_t pageId, int32_t step)
{
    if (const auto receiver = m_manager->docReceiver())
        receiver->OnDocGotoPage(docId, pageId, step);
}

void DocEventOSX::OnDocSavedOnServer(uint32_t docId, bool bRet, bool savedByMyself)
{
    if (const auto receiver = m_manager->docReceiver())
        receiver->OnDocSavedOnServer(docId, bRet, savedByMyself);
}

void DocEventOSX::OnDocPublish(uint32_t docId, bool bRet, bool bPublish, bool publishByMyself)
{
    // The three flags share one type, so the compiler would not notice a swapped order.
    if (const auto receiver = m_manager->docReceiver())
        receiver->OnDocPublish(docId, bRet, bPublish, publishByMyself);
}

void DocEventOSX::OnDocPageReady(uint32_t docId, RtPage *pPage)
{
    if (const auto receiver = m_manager->docReceiver())
        receiver->OnDocPageReady(docId, pPage);
}

void DocEventOSX::OnDocReceiveAnno(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno)
{
    if (const auto receiver = m_manager->docReceiver())
        receiver->OnDocReceiveAnno(docId, pageId, pAnno);
}

void DocEventOSX::OnDocRemoveAnno(uint32_t docId, uint32_t pageId, int64_t llAnnoId)
{
    if (const auto receiver = m_manager->docReceiver())
        receiver->OnDocRemoveAnno(docId, pageId, llAnnoId);
}

void DocEventOSX::OnDocRename(uint32_t docId, const std::string &strName)
{
    if (const auto receiver = m_manager->docReceiver())
        receiver->OnDocRename(docId, strName);
}

void DocEventOSX::OnPageChanged(uint32_t docId,
                                uint32_t pageId,
                                uint32_t docIdNew,
                                uint32_t pageIdNew)
{
    // The page being left comes first, then the new one; all four ids are uint32_t, so only their
    // order tells them apart.
    if (const auto receiver = m_manager->docReceiver())
        receiver->OnPageChanged(docId, pageId, docIdNew, pageIdNew);
}

void DocEventOSX::OnDocPageStartRequest(uint32_t docId, uint32_t pageId)
{
    if (const auto receiver = m_manager->docReceiver())
        receiver->OnDocPageStartRequest(docId, pageId);
}

void DocEventOSX::OnDocUploadStatus(const std::string &file, int32_t nStatus, int32_t percent)
{
    if (const auto receiver = m_manager->docReceiver())
        receiver->OnDocUploadStatus(file, nStatus, percent);
}

void DocEventOSX::OnDocExtInfo(uint32_t docId, const std::string &extInfo)
{
    if (const auto receiver = m_manager->docReceiver())
        receiver->OnDocExtInfo(docId, extInfo);
}
