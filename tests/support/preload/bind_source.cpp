// Preloaded into the zsync client that a simulated controller starts: every
// IPv4 connection it makes leaves from ORVELLO_TEST_SOURCE_ADDRESS, as a
// real controller's fetches leave from the controller's own address. The
// client has no option of its own for it. Without the variable, and for a
// socket already bound, connect passes untouched.

#include <cstdlib>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>

extern "C" int connect(int fd, const sockaddr *address, socklen_t length)
{
    using Connect = int (*)(int, const sockaddr *, socklen_t);
    static const auto next = reinterpret_cast<Connect>(::dlsym(RTLD_NEXT, "connect"));
    const char *source = std::getenv("ORVELLO_TEST_SOURCE_ADDRESS");
    sockaddr_in bound{};
    socklen_t boundLength = sizeof bound;
    if (source && address && address->sa_family == AF_INET &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&bound), &boundLength) == 0 && bound.sin_port == 0 &&
        bound.sin_addr.s_addr == htonl(INADDR_ANY)) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        if (::inet_pton(AF_INET, source, &local.sin_addr) == 1)
            ::bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof local);
    }
    return next(fd, address, length);
}
