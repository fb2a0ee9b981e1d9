#pragma once

#include "bridge/ReceiverRegistration.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <concepts>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

// Lets go of a receiver's last strong reference on the main thread: at once when called there (or
// when no application runs), else from the main thread's event loop.
void releaseReceiverOnMainThread(std::shared_ptr<void> receiver);

// A QObject that receives an area's events.
template<typename T, typename Receiver>
concept QObjectReceiver = std::derived_from<T, Receiver> && std::derived_from<T, QObject>;

// A receiver as a registration hands it to the facade: held strongly (a std::shared_ptr, which
// keeps it alive for a call on a library thread), or a QObject, held through a QPointer guard so
// that an object deleted by its parent drops out of its slot. A QObject receiver, in either form,
// is only ever called on the thread that registered it, the main thread: a library thread's call
// finds no receiver and gets the sink's default answer.
template<typename Receiver>
class ReceiverHandle
{
public:
    ReceiverHandle() = default;
    ReceiverHandle(std::nullptr_t) {}

    template<std::derived_from<Receiver> T>
    ReceiverHandle(std::shared_ptr<T> receiver)
        : m_receiver(receiver.get())
    {
        if constexpr (std::derived_from<T, QObject>) {
            m_guard = receiver.get();
            m_guarded = receiver != nullptr;
        }
        m_owner = std::move(receiver);
    }

    template<QObjectReceiver<Receiver> T>
    ReceiverHandle(T *receiver)
        : m_receiver(receiver)
        , m_guard(receiver)
        , m_guarded(receiver != nullptr)
    {}

private:
    template<typename>
    friend class ReceiverSlot;

    std::shared_ptr<Receiver> m_owner;
    Receiver *m_receiver = nullptr;
    QPointer<QObject> m_guard;
    bool m_guarded = false;
};

// One receiver of the facade. Written on the main thread; read by the sinks on whatever thread
// the library calls them (the facade says beside each slot which threads those are). A read hands
// out a strong reference, so a receiver replaced or withdrawn meanwhile stays alive until the
// forwarded call returns; when that call held the last reference, the receiver is let go on the
// main thread all the same. Reading does not allocate.
template<typename Receiver>
class ReceiverSlot
{
public:
    ReceiverSlot()
        : m_core(std::make_shared<Core>())
    {}

    // The receiver for one call, or null.
    std::shared_ptr<Receiver> load() const
    {
        std::shared_ptr<Entry> entry = m_core->get();
        if (!entry || !entry->receiver)
            return nullptr;
        if (entry->guarded
            && (std::this_thread::get_id() != entry->thread || entry->guard.isNull()))
            return nullptr;
        Receiver *receiver = entry->receiver;
        return std::shared_ptr<Receiver>(std::move(entry), receiver);
    }

    // Puts the receiver in the slot in place of the one there (null empties it). The registration
    // takes it out again unless another has taken the slot since.
    ReceiverRegistration store(ReceiverHandle<Receiver> handle)
    {
        if (!handle.m_receiver) {
            m_core->exchange(nullptr);
            return {};
        }
        auto entry = std::make_shared<Entry>();
        entry->owner = std::move(handle.m_owner);
        entry->receiver = handle.m_receiver;
        entry->guard = handle.m_guard;
        entry->guarded = handle.m_guarded;
        entry->thread = std::this_thread::get_id();
        m_core->exchange(entry);
        return ReceiverRegistration(
            [core = std::weak_ptr<Core>(m_core), stored = std::weak_ptr<Entry>(entry)] {
                const std::shared_ptr<Core> slot = core.lock();
                const std::shared_ptr<Entry> expected = stored.lock();
                if (slot && expected)
                    slot->clearIf(expected);
            });
    }

private:
    struct Entry
    {
        ~Entry()
        {
            if (owner && std::this_thread::get_id() != thread)
                releaseReceiverOnMainThread(std::move(owner));
        }

        std::shared_ptr<Receiver> owner;
        Receiver *receiver = nullptr;
        QPointer<QObject> guard;
        bool guarded = false;
        std::thread::id thread;
    };
    // Shared with the registrations, which may outlive the facade. The entry is read and written
    // under a mutex held only to copy or swap the pointer: a lock-free atomic shared pointer of
    // this standard library orders a reader's pointer read only loosely against the next writer.
    // An entry taken out is let go after the mutex, since its receiver may go with it.
    struct Core
    {
        std::shared_ptr<Entry> get() const
        {
            std::lock_guard lock(mutex);
            return entry;
        }
        void exchange(std::shared_ptr<Entry> replacement)
        {
            {
                std::lock_guard lock(mutex);
                entry.swap(replacement);
            }
        }
        void clearIf(const std::shared_ptr<Entry> &expected)
        {
            std::shared_ptr<Entry> taken;
            std::lock_guard lock(mutex);
            if (entry == expected)
                taken = std::move(entry);
        }

        mutable std::mutex mutex;
        std::shared_ptr<Entry> entry;
    };

    std::shared_ptr<Core> m_core;
};
