/*
 * Checks who a launch code lets into a class. The service must admit a code only as it issued it,
 * and the client must refuse a code whose service address is off this machine or malformed.
 * Genuine codes come from the fixture's code(); the tests alter them as text and open them as a
 * participant would. A refusal is judged from both sides: the intruder hears a failed join, and
 * those already in the class hear nothing.
 */
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/libPramoxOSX/tests/SocketClassFixture.h"

namespace {

// What a participant heard besides the line reports that come every two seconds.
std::vector<std::string> heard(Participant &p)
{
    // take() empties the recorder, so each call returns only what came since the last one; this
    // lets the refusal loop judge every case separately.
    std::vector<std::string> lines;
    for (auto &line : p.events.take()) {
        if (line.rfind("OnNetwork", 0) != 0)
            lines.push_back(line);
    }
    return lines;
}

std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    // Text that is not found fails the test, because an unaltered code would still be valid and
    // the case would prove nothing. Only the first match is replaced.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

using IdentityTest = SocketClassTest;

TEST_F(IdentityTest, IssuedCodesNameTheServiceAndCarryAMac)
{
    const auto parsed = pramox::parseLaunchCode(code(101, "Bo", 0));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->service, server->address());
    EXPECT_EQ(parsed->mac.size(), pramox::MacBytes);
    EXPECT_EQ(parsed->userId, 101);
    EXPECT_EQ(parsed->role, 0);
}

TEST_F(IdentityTest, CodesTheServiceDidNotIssueForThatIdentityAreRefusedAndNothingChanges)
{
    Participant &ann = enter(1, "Ann", UserRole::Teacher);
    Participant &bo = enter(101, "Bo", 0);
    const std::string bosCode = code(101, "Bo", 0);
    const std::string cysCode = code(102, "Cy", 0);
    // A second service with its own signer. Its code names the tested server's address, so it gets
    // there and only the MAC is wrong.
    pramox::ClassService otherService(std::make_unique<pramox::CodeSigner>());
    pramox::LaunchCode elsewhere;
    elsewhere.classId = ClassId;
    elsewhere.userId = 102;
    elsewhere.name = "Cy";
    const std::string otherServicesCode
        = otherService.issueLaunchCode(elsewhere, server->address());
    // The 5 skips "&mac=" itself. The MAC is taken to run to the end of the code, as the forged
    // and missing MAC cases also assume.
    const std::string mac = bosCode.substr(bosCode.find("&mac=") + 5);

    const struct
    {
        const char *what;
        std::string code;
    } cases[] = {
        {"forged MAC",
         replaced(cysCode, cysCode.substr(cysCode.find("&mac=")), "&mac=" + std::string(64, '0'))},
        {"no MAC", cysCode.substr(0, cysCode.find("&mac="))},
        {"name altered", replaced(cysCode, "name=Cy", "name=Cyrus")},
        {"user altered", replaced(cysCode, "user=102", "user=103")},
        {"code replayed for another class", replaced(cysCode, "class=1001", "class=1002")},
        {"student claims the teacher role", replaced(cysCode, "role=student", "role=teacher")},
        {"student claims the assistant role", replaced(cysCode, "role=student", "role=assistant")},
        {"issued by another service", otherServicesCode},
        {"second login of Bo with Cy's MAC",
         replaced(replaced(cysCode, "user=102", "user=101"), "name=Cy", "name=Bo")},
        {"second login of Bo with the readable demo code",
         pramox::makeLaunchCode(ClassId, 101, "Bo", "student") + "&service=" + server->address()},
    };
    for (const auto &c : cases) {
        Participant &intruder = open(c.code);
        // The first number is the result: 1 here, against 0 followed by the user's id when a join
        // succeeds, as at the end of this test.
        EXPECT_EQ(intruder.events.matching("OnRoomJoin"),
                  std::vector<std::string>{"OnRoomJoin 1 0 0"})
            << c.what;
        // The next checks expect silence, which means little until events already under way have
        // had time to arrive.
        settle();
        EXPECT_EQ(heard(ann), std::vector<std::string>{}) << c.what;
        EXPECT_EQ(heard(bo), std::vector<std::string>{}) << c.what;
        EXPECT_EQ(intruder.client->getUserFromId(1), nullptr) << c.what;
        EXPECT_EQ(ann.client->getUserFromId(102), nullptr) << c.what;
        // The last two cases present Bo's own id, so his record must still be there with the role
        // he entered with.
        EXPECT_EQ(ann.client->getUserFromId(101)->m_role, 0) << c.what;
    }
    EXPECT_TRUE(logged("refused a join to class"));
    {
        // The log names the class, never a code or its MAC.
        std::lock_guard lock(logMutex);
        // Searching for the first 16 characters also catches a MAC that was logged cut short.
        for (const auto &line : log)
            EXPECT_EQ(line.find(mac.substr(0, 16)), std::string::npos) << line;
    }

    // Bo's own code is what a second login of Bo takes: the earlier client goes.
    Participant &again = open(bosCode);
    EXPECT_EQ(again.events.matching("OnRoomJoin"), std::vector<std::string>{"OnRoomJoin 0 101 0"});
    EXPECT_TRUE(waitFor(bo, "OnRoomLeave 5"));
}

TEST_F(IdentityTest, ServiceAddressesOffThisMachineAreRefusedByTheClient)
{
    const std::string good = code(101, "Bo", 0);
    for (const std::string address :
         {"10.0.0.1:7000", "example.org:7000", "127.0.0.1:0", "127.0.0.1:70000", "127.0.0.1"}) {
        // Only the address differs from a good code, so the refusal must come from it: two hosts
        // elsewhere, port 0, a port above 65535, and no port.
        const std::string bad = replaced(good, server->address(), address);
        EXPECT_FALSE(pramox::parseLaunchCode(bad)) << address;
        pramox::RoutineClient client(pramox::ClassService::embedded());
        EXPECT_FALSE(client.Init(bad)) << address;
    }
}
