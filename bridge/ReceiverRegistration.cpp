/*
 * Runs a stored withdraw action at most once: at an explicit withdraw(), at destruction or when
 * another registration is assigned over it. Moving hands the action on and leaves the source with
 * nothing to run.
 */
#include "bridge/ReceiverRegistration.h"

#include <utility>

ReceiverRegistration::ReceiverRegistration(std::function<void()> withdraw)
    : m_withdraw(std::move(withdraw))
{}

ReceiverRegistration::~ReceiverRegistration()
{
    withdraw();
}

ReceiverRegistration::ReceiverRegistration(ReceiverRegistration &&other) noexcept
    : m_withdraw(std::exchange(other.m_withdraw, {}))
{}

ReceiverRegistration &ReceiverRegistration::operator=(ReceiverRegistration &&other) noexcept
{
    if (this != &other) {
        withdraw();
        m_withdraw = std::exchange(other.m_withdraw, {});
    }
    return *this;
}

void ReceiverRegistration::withdraw()
{
    // Emptied before the call, so a nested or repeated withdraw finds nothing to run.
    if (const auto withdraw = std::exchange(m_withdraw, {}))
        withdraw();
}
