#pragma once

#include <functional>

// Keeps one receiver registered with the facade for as long as it lives. Destroying it (or
// withdraw()) takes the receiver out of its slot, unless a later registration has taken the slot
// since; a registration that outlives its facade does nothing. Made, moved and destroyed on the
// main thread.
class ReceiverRegistration
{
public:
    ReceiverRegistration() = default;
    explicit ReceiverRegistration(std::function<void()> withdraw);
    ~ReceiverRegistration();
    ReceiverRegistration(ReceiverRegistration &&other) noexcept;
    // Withdraws the receiver this registration held, then takes over the other's.
    ReceiverRegistration &operator=(ReceiverRegistration &&other) noexcept;
    ReceiverRegistration(const ReceiverRegistration &) = delete;
    ReceiverRegistration &operator=(const ReceiverRegistration &) = delete;

    void withdraw();

private:
    std::function<void()> m_withdraw;
};
