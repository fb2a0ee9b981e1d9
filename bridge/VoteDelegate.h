#pragma once

#include "frameworks/libPramoxOSX/include/IVoteEvent.h"

#include <QString>

#include <cstdint>

// Receiver of the vote and answer-card events (the room controller); every method defaults to
// doing nothing. Called on the main thread, inside the heart beat; the records are valid for the
// call only.
class voteDelegate
{
public:
    virtual ~voteDelegate() = default;

    virtual void OnVoteJoinConfirm(bool /*success*/) {}
    virtual void OnVoteAdd(const CVoteGroup & /*group*/, int64_t /*optUser*/) {}
    virtual void OnVoteDel(const CVoteGroup & /*group*/, int64_t /*optUser*/) {}
    virtual void OnVotePublish(const CVoteGroup & /*group*/, int64_t /*optUser*/) {}
    virtual void OnVotePublishResult(const CVoteGroup & /*group*/, int64_t /*optUser*/) {}
    virtual void OnVoteSubmit(const CVoteGroup & /*group*/, int64_t /*optUser*/) {}
    virtual void OnVoteDeadline(const CVoteGroup & /*group*/, int64_t /*optUser*/) {}
    virtual void OnVotePostUrl(const QString & /*url*/, int64_t /*optUser*/) {}
    virtual void OnVoteClose() {}
    virtual void
    OnCardPublish(int32_t /*type*/, const CardItemList & /*items*/, int32_t /*timeout*/)
    {}
    virtual void OnCardResultPublish(int32_t /*type*/,
                                     int32_t /*totalSubmitted*/,
                                     const CardResultList & /*items*/)
    {}
    virtual void OnCardSubmit(int64_t /*userId*/, const CardIdList & /*itemIds*/) {}
    virtual void OnCardEnd() {}
};
