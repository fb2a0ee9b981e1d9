#pragma once

#include <cstdint>

// A roll call's data: how long the students have to sign in.
class RollCallDataModel
{
public:
    int32_t duration() const { return m_duration; }
    void setDuration(int32_t seconds) { m_duration = seconds; }

private:
    int32_t m_duration = 0;
};
