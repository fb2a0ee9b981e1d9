#pragma once

#include <atomic>
#include <memory>

// One receiver of the facade. Written on the main thread; read by the sinks on whatever thread the
// library calls them. A read hands out a strong reference, so a receiver replaced meanwhile stays
// alive until the forwarded call returns. Neither reading nor writing allocates.
template<typename Receiver>
class ReceiverSlot
{
public:
    std::shared_ptr<Receiver> load() const { return m_receiver.load(std::memory_order_acquire); }
    void store(std::shared_ptr<Receiver> receiver)
    {
        m_receiver.store(std::move(receiver), std::memory_order_release);
    }

private:
    std::atomic<std::shared_ptr<Receiver>> m_receiver;
};
