#pragma once

#include <cstdint>
#include <string>

// Receiver of the screen-sharing events (the share viewer). Defaults: nothing, or NO for the two
// questions. Called on the main thread, inside the heart beat, except OnAsCaptureData, which a
// library thread asks: a QObject receiver never gets that question (the sink answers NO).
class asDelegate
{
public:
    virtual ~asDelegate() = default;

    virtual void OnAsJoinConfirm(bool /*success*/) {}
    virtual void OnAsBegin(int64_t /*userId*/) {}
    virtual void
    OnAsData(const uint8_t * /*data*/, uint32_t /*dataLen*/, int32_t /*width*/, int32_t /*height*/)
    {}
    virtual void OnAsEnd() {}
    virtual void OnDsBegin(int64_t /*userId*/) {}
    virtual void OnDsEnd() {}
    virtual bool OnAsCaptureData(std::string & /*data*/,
                                 int32_t * /*width*/,
                                 int32_t * /*height*/,
                                 void * /*sign*/)
    {
        return false;
    }
    virtual bool OnAsPushModeForceKey(void * /*sign*/) { return false; }
};
