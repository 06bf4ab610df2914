#pragma once
// Loopback ports a test keeps for itself, for "nothing answers there": while the object lives no other
// program (a running server, a parallel test) can take the port, so the answer never depends on what
// else runs on the machine.
#include <string>

namespace mw::test {

class LoopbackPort {
public:
    enum class Kind {
        Refusing,  // bound, not listening: every connection is refused at once
        Silent,    // listening, never accepting: connections complete in the backlog and nothing answers
    };
    explicit LoopbackPort(Kind kind = Kind::Refusing);
    ~LoopbackPort();
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;

    // 0 when no port could be taken (the test has failed then).
    int port() const { return port_; }
    // "http://127.0.0.1:<port>/"
    std::string url() const;

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace mw::test
