#pragma once

#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "frameworks/libPramoxOSX/src/ClassService.h"
#include "frameworks/libPramoxOSX/src/CodeSigner.h"
#include "frameworks/libPramoxOSX/src/LaunchCode.h"
#include "frameworks/libPramoxOSX/src/SocketService.h"

#include <cstdint>
#include <memory>
#include <string>

#include <arpa/inet.h>

// A class service of its own behind a loopback port, which the test starts and stops; the codes
// it issues stay good while it is stopped and once it is back on the same port.
class OwnClassService
{
public:
    bool start()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(m_port);
        m_socket = pramox::SocketService::start(m_service, address);
        if (!m_socket)
            return false;
        const std::string text = m_socket->address();
        m_port = uint16_t(std::stoi(text.substr(text.rfind(':') + 1)));
        return true;
    }
    void stop() { m_socket.reset(); }
    std::string code(int64_t userId, const std::string &name, int32_t role) const
    {
        pramox::LaunchCode identity;
        identity.classId = 1001;
        identity.userId = userId;
        identity.name = name;
        identity.role = role;
        return m_service.issueLaunchCode(identity, "127.0.0.1:" + std::to_string(m_port));
    }

private:
    pramox::ClassService m_service{std::make_unique<pramox::CodeSigner>()};
    std::unique_ptr<pramox::SocketService> m_socket;
    uint16_t m_port = 0;
};
