#pragma once

#include "frameworks/libPramoxOSX/demo/DemoStudent.h"

#include <string>

namespace pramox::demo {

// A student follows the collaborative navigation: its own current address becomes each address
// the presenter announces (the service passes only the presenter's).
class DemoPeerNavigation final : public DemoTopic
{
public:
    using DemoTopic::DemoTopic;

    void OnRoomNavigate(const std::string &url) override { m_address = url; }
    // The address the student's page shows; empty before the first announcement.
    const std::string &address() const { return m_address; }

private:
    std::string m_address;
};

} // namespace pramox::demo
