#pragma once

#include <chrono>
#include <string>

// Whether the class service a launch code names answers there. A code issued by a class service
// of its own names that service's address (its "service" entry, 127.0.0.1:PORT); a code without
// one is served by the service embedded in the library, which is always there. When the library
// refuses a code, this tells a service that cannot be reached (not started yet, or gone) from a
// code that is no good.
namespace ClassServiceProbe {

enum class Reach {
    // The code names no service address the client could use.
    NoService,
    // Something accepts connections at the address.
    Listening,
    // Nothing does, or it did not answer within the deadline.
    NotListening,
};

// The service address of a launch code, percent-decoded; empty when it names none.
std::string serviceAddress(const std::string &launchCode);
// Tries a connection to the code's service address (a loopback address only) and closes it at
// once. A loopback connection is accepted or refused at once; the deadline bounds the rest.
Reach reach(const std::string &launchCode,
            std::chrono::milliseconds deadline = std::chrono::milliseconds(1000));

} // namespace ClassServiceProbe
