#pragma once

#include <cstdint>
#include <string>

namespace pramox {

// The buzzer turn whose answers the service passes on: the last one a teacher-side user
// published. Every client counts 3 s of ready count from the publish it received and then takes
// answers for 9 s; a client receives the publish only after it went through the service, so on
// the service's clock no fair press arrives before the end of the ready count. Answers count
// from there to the end of the answering time, for the turn's own publisher only; the
// publisher's result or any close ends the turn sooner.
class BuzzerTurn
{
public:
    static constexpr int64_t ReadyMs = 3000;
    static constexpr int64_t AnsweringMs = 9000;

    void publish(const std::string &owner, int64_t now)
    {
        m_owner = owner;
        m_publishedAt = now;
        m_open = true;
    }
    // A "success" of the turn's owner or a "close" of anyone ends the turn.
    void ended(const std::string &operation, const std::string &owner)
    {
        if (operation == "close" || (operation == "success" && owner == m_owner))
            m_open = false;
    }
    // Whether an answer to owner's turn arriving now is taken.
    bool takes(const std::string &owner, int64_t now) const
    {
        const int64_t opens = m_publishedAt + ReadyMs;
        return m_open && owner == m_owner && now >= opens && now <= opens + AnsweringMs;
    }

private:
    bool m_open = false;
    std::string m_owner;
    int64_t m_publishedAt = 0;
};

} // namespace pramox
