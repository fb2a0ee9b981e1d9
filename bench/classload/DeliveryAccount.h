#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace classload {

// Arrivals of numbered items (messages, strokes) by sender and sequence, at one receiver.
using Arrivals = std::map<int64_t, std::map<uint32_t, uint32_t>>;

// What one sender tried: sequences 1…tried, of which the library refused those in `refused` (a
// call answered false, its time out included).
struct Sent
{
    uint32_t tried = 0;
    std::set<uint32_t> refused;
};

// What every receiver got of what every sender sent (none to itself).
struct DeliveryAccount
{
    uint64_t expected = 0;            // deliveries there should have been
    uint64_t delivered = 0;           // arrivals of a sent sequence, repeats included
    uint64_t lost = 0;                // sent sequences a receiver never got
    uint64_t doubled = 0;             // arrivals beyond the first of a sequence
    uint64_t unknown = 0;             // arrivals of a sequence its sender never tried
    uint64_t refusedYetDelivered = 0; // arrivals of a sequence the sender's call refused
};

// sent: each sender's count of sequences sent; receivers: each receiver's id and its arrivals.
DeliveryAccount account(const std::map<int64_t, Sent> &sent,
                        const std::vector<std::pair<int64_t, Arrivals>> &receivers);

// One sender's items counted two ways: by what one receiver (the observer) got, and by what the
// sender's calls answered. A call that answers no (its wait on the line ran out) may still have
// reached the class, so neither count stands for the other.
struct ObservedAccount
{
    uint32_t tried = 0;           // sequences 1…tried
    uint32_t answeredYes = 0;     // calls that answered done
    uint32_t observed = 0;        // tried sequences the observer got, once or more
    uint32_t answeredNoSeen = 0;  // calls that answered no whose item the observer got
    uint32_t answeredYesLost = 0; // calls that answered done whose item the observer never got
    uint32_t answeredNoLost = 0;  // calls that answered no whose item the observer never got
};

ObservedAccount observedAccount(int64_t sender, const Sent &sent, const Arrivals &observer);

} // namespace classload
