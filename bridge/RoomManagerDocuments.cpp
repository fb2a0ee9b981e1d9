/*
 * Forwards document, page, annotation, translation, media-playback and sharing requests to
 * mRountine and returns its answer unchanged. Nothing is stored or validated on the way, and
 * mRountine is dereferenced without a check, so it must be set before these operations are used.
 * Qt strings are converted to UTF-8 std::string values, while std::string arguments pass through
 * with whatever encoding the caller chose. The begin, data and end steps of a translation are
 * separate calls, and keeping them in order is left to the caller.
 */
#include "bridge/RoomManager.h"

// Document, media-file and screen-sharing operations.

bool RoomManager::DocRemoteOpen(const QString &file, const QString &strDescription, int32_t mode)
{
    // toStdString yields UTF-8, so a path with non-ASCII characters reaches the library as UTF-8
    // bytes, not in the system's local encoding.
    return mRountine->DocRemoteOpen(file.toStdString(), strDescription.toStdString(), mode);
}

bool RoomManager::DocRemoteOpenfileName(const QString &fileName, const QString &strDescription)
{
    // Reaches the same library operation as DocRemoteOpen but gives no mode, so the choice of mode
    // is left to the library.
    return mRountine->DocRemoteOpen(fileName.toStdString(), strDescription.toStdString());
}

RtDocument *RoomManager::GetDocById(uint32_t docId)
{
    // The pointer is handed on as the library returned it, null included, and this class keeps no
    // copy of it.
    return mRountine->GetDocById(docId);
}

RtDocument *RoomManager::DocOpen(const QString &file)
{
    return mRountine->DocOpen(file.toStdString());
}

RtDocument *RoomManager::DocOpen_server(const std::string &file)
{
    // Unlike DocOpen, the name is already a std::string and is not converted, so its encoding is
    // the caller's responsibility.
    return mRountine->DocOpen_server(file);
}

RtDocument *RoomManager::DocGetCurrentDoc()
{
    return mRountine->DocGetCurrentDoc();
}

bool RoomManager::DocNewBlackboard(const std::string &name, int32_t type, bool bGoto, bool bSync)
{
    return mRountine->DocNewBlackboard(name, type, bGoto, bSync);
}

bool RoomManager::DocNewWhiteboard(const QString &name, bool createOnce)
{
    return mRountine->DocNewWhiteboard(name.toStdString(), createOnce);
}

bool RoomManager::DocGotoPage(uint32_t docId, uint32_t pageId, bool sync2other)
{
    return mRountine->DocGotoPage(docId, pageId, sync2other);
}

bool RoomManager::DocGotoAnimation(uint32_t docId, uint32_t pageId, int32_t step, bool sync2other)
{
    // The step is signed here but unsigned in the library. Values from 0 up are unchanged, while a
    // negative one wraps modulo 2^32: -1 arrives as 4294967295.
    return mRountine->DocGotoAnimation(docId, pageId, static_cast<uint32_t>(step), sync2other);
}

bool RoomManager::DocPublish(uint32_t docId, bool bPublished)
{
    return mRountine->DocPublish(docId, bPublished);
}

bool RoomManager::DocSaveToServer(uint32_t docId)
{
    return mRountine->DocSaveToServer(docId);
}

bool RoomManager::DocClose(uint32_t docId, bool onServer)
{
    return mRountine->DocClose(docId, onServer);
}

bool RoomManager::DocRename(uint32_t docId, const std::string &strNewName)
{
    return mRountine->DocRename(docId, strNewName);
}

bool RoomManager::DocAddAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno)
{
    // Only the pointer is passed on: the annotation is neither copied nor freed here.
    return mRountine->DocAddAnnotation(docId, pageId, pAnno);
}

bool RoomManager::DocAddAnnotationEx(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno)
{
    // Makes exactly the same library call as DocAddAnnotation, so the two are interchangeable; a
    // change to one has to be weighed for the other.
    return mRountine->DocAddAnnotation(docId, pageId, pAnno);
}

bool RoomManager::DocModifyAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno)
{
    return mRountine->DocModifyAnnotation(docId, pageId, pAnno);
}

bool RoomManager::DocRemoveAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno)
{
    return mRountine->DocRemoveAnnotation(docId, pageId, pAnno);
}

bool RoomManager::DocRemoveAllAnnotation(uint32_t docId, uint32_t pageId)
{
    return mRountine->DocRemoveAllAnnotation(docId, pageId);
}

bool RoomManager::DocTranslateBegin(uint32_t docId)
{
    return mRountine->DocTranslateBegin(docId);
}

bool RoomManager::DocTranslataData(uint32_t docId,
                                   uint32_t pageHandle,
                                   uint32_t pageWidth,
                                   uint32_t pageHeight,
                                   int32_t bitCount,
                                   const QString &titleText,
                                   const QString &fullText,
                                   const QString &aniCfg,
                                   const QString &pageComment,
                                   const QString &data)
{
    // The five texts become temporary std::string objects that live only until this call returns.
    // Page data also travels as text, so it is re-encoded as UTF-8 like the titles and comments.
    // The argument order must match the library's, since swapping two of the texts or two of the
    // sizes would still compile.
    return mRountine->DocTranslataData(docId,
                                       pageHandle,
                                       pageWidth,
                                       pageHeight,
                                       bitCount,
                                       titleText.toStdString(),
                                       fullText.toStdString(),
                                       aniCfg.toStdString(),
                                       pageComment.toStdString(),
                                       data.toStdString());
}

bool RoomManager::DocTranslateEnd(uint32_t docId, bool bSuccess)
{
    return mRountine->DocTranslateEnd(docId, bSuccess);
}

bool RoomManager::LodStart(const std::string &id, uint32_t startTime, int32_t withRepeat)
{
    return mRountine->LodStart(id, startTime, withRepeat);
}

bool RoomManager::LodSkip(const std::string &id, uint32_t skipToTime)
{
    return mRountine->LodSkip(id, skipToTime);
}

bool RoomManager::LodPause(const std::string &id)
{
    return mRountine->LodPause(id);
}

bool RoomManager::LodStop(const std::string &id)
{
    return mRountine->LodStop(id);
}

bool RoomManager::LodAdd(const std::string &id, const std::string &url)
{
    return mRountine->LodAdd(id, url);
}

bool RoomManager::LodRemove(const std::string &id)
{
    return mRountine->LodRemove(id);
}

bool RoomManager::AsBegin()
{
    // The library's flag is fixed to false and is not offered to callers.
    return mRountine->AsBegin(false);
}

bool RoomManager::AsEnd()
{
    return mRountine->AsEnd();
}

void RoomManager::AsForceKey()
{
    mRountine->AsForceKey();
}

bool RoomManager::AsBrowserEnd()
{
    return mRountine->AsBrowserEnd();
}
