/*
 * Checks how a class service's address is read out of a launch code, and whether something accepts
 * connections there. The first test goes from text to text. The second opens a real socket on the
 * loopback interface, so the probe's answer is compared with a port whose state the test controls.
 */
#include "bridge/ClassServiceProbe.h"

#include <string>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const std::string Identity = "vantixorva?class=1001&user=1&name=T&role=teacher";

// A socket listening on a free loopback port, until closed.
class LoopbackListener
{
public:
    // Port 0 in the zeroed address lets the system pick a free port, which getsockname reads back.
    // If a step fails, m_port stays 0 and the test stops at its port check.
    LoopbackListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), length) == 0
            && ::listen(m_fd, 4) == 0
            && ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~LoopbackListener() { close(); }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // Makes a second close, from the destructor, do nothing.
        m_fd = -1;
    }
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

} // namespace

TEST(ClassServiceProbeTest, TheServiceEntryOfACode)
{
    // The key must match whole, so `myservice=` gives no address, and %3A is decoded to a colon.
    const struct
    {
        std::string code;
        std::string address;
    } cases[] = {
        {Identity, ""},
        {Identity + "&service=127.0.0.1:4100&mac=00", "127.0.0.1:4100"},
        {"vantixorva?service=127.0.0.1%3A4100&class=1", "127.0.0.1:4100"},
        {Identity + "&myservice=127.0.0.1:1", ""},
        {"vantixorva", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClassServiceProbe::serviceAddress(c.code), c.address) << c.code;
}

// A service that listens is told from one that does not, and both from a code that names none
// the client could use.
TEST(ClassServiceProbeTest, ListeningOrNot)
{
    using Reach = ClassServiceProbe::Reach;
    LoopbackListener service;
    ASSERT_GT(service.port(), 0);
    const std::string code
        = Identity + "&service=127.0.0.1:" + std::to_string(service.port()) + "&mac=00";
    EXPECT_EQ(ClassServiceProbe::reach(code), Reach::Listening);
    service.close();
    EXPECT_EQ(ClassServiceProbe::reach(code), Reach::NotListening);

    // These give NoService rather than NotListening: another host, port 0, a port above 65535, no
    // port, and a host name.
    const std::string unusable[] = {
        Identity,
        Identity + "&service=10.0.0.1:4100",
        Identity + "&service=127.0.0.1:0",
        Identity + "&service=127.0.0.1:70000",
        Identity + "&service=127.0.0.1",
        Identity + "&service=localhost:4100",
    };
    for (const std::string &other : unusable)
        EXPECT_EQ(ClassServiceProbe::reach(other), Reach::NoService) << other;
}
