#include "LoopbackPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace mw::test {

LoopbackPort::LoopbackPort(Kind kind) {
    // No SO_REUSEADDR, so nobody can bind the port beside it; close-on-exec, so a child process the
    // test starts does not keep it.
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        (kind == Kind::Silent && ::listen(fd_, 16) != 0) ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ADD_FAILURE() << "cannot take a loopback port: " << std::strerror(errno);
        return;
    }
    port_ = ntohs(addr.sin_port);
}

LoopbackPort::~LoopbackPort() {
    if (fd_ >= 0) ::close(fd_);
}

std::string LoopbackPort::url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

}  // namespace mw::test
