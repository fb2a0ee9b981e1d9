/*
 * Checks the numbered items that senders tried against what arrived, walking each sender's
 * sequences from 1 to its tried count. One function sums over all receivers and keeps refused
 * sequences out of the expected total; the other takes one sender and one observer and splits the
 * outcomes by the call's answer. Neither keeps state between calls.
 */
#include "bench/classload/DeliveryAccount.h"

namespace classload {

DeliveryAccount account(const std::map<int64_t, Sent> &sent,
                        const std::vector<std::pair<int64_t, Arrivals>> &receivers)
{
    DeliveryAccount result;
    for (const auto &[receiver, arrivals] : receivers) {
        for (const auto &[sender, tries] : sent) {
            if (sender == receiver)
                continue;
            const auto from = arrivals.find(sender);
            for (uint32_t sequence = 1; sequence <= tries.tried; ++sequence) {
                uint32_t times = 0;
                if (from != arrivals.end()) {
                    const auto it = from->second.find(sequence);
                    times = it == from->second.end() ? 0 : it->second;
                }
                // Refused sequences leave before the totals, so delivered equals expected - lost +
                // doubled. With 3 tried, 2 and 3 refused, and 1 and 2 arriving once, expected,
                // delivered and refusedYetDelivered are each 1.
                if (tries.refused.contains(sequence)) {
                    result.refusedYetDelivered += times;
                    continue;
                }
                ++result.expected;
                result.delivered += times;
                if (times == 0)
                    ++result.lost;
                else
                    result.doubled += times - 1;
            }
        }
        // The pass above looks up tried sequences only. This one finds the rest: sequence 0, those
        // past the count, and everything from a sender absent from sent, whose count is 0.
        for (const auto &[sender, bySequence] : arrivals) {
            const auto it = sent.find(sender);
            const uint32_t count = it == sent.end() ? 0 : it->second.tried;
            for (const auto &[sequence, times] : bySequence) {
                if (sequence == 0 || sequence > count)
                    result.unknown += times;
            }
        }
    }
    return result;
}

ObservedAccount observedAccount(int64_t sender, const Sent &sent, const Arrivals &observer)
{
    ObservedAccount result;
    result.tried = sent.tried;
    const auto from = observer.find(sender);
    for (uint32_t sequence = 1; sequence <= sent.tried; ++sequence) {
        const bool seen = from != observer.end() && from->second.contains(sequence)
                          && from->second.at(sequence) > 0;
        // Tried 4, refused 4, seen 1 and 2: answeredYes 3, observed 2, answeredYesLost 1 (sequence
        // 3), answeredNoLost 1.
        const bool answeredYes = !sent.refused.contains(sequence);
        result.answeredYes += answeredYes ? 1 : 0;
        result.observed += seen ? 1 : 0;
        if (seen && !answeredYes)
            ++result.answeredNoSeen;
        if (!seen && answeredYes)
            ++result.answeredYesLost;
        if (!seen && !answeredYes)
            ++result.answeredNoLost;
    }
    return result;
}

} // namespace classload
