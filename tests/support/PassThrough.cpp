#include "PassThrough.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {
sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// All of it, or false when the peer is gone.
bool sendAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, std::size_t(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}
} // namespace

PassThrough::PassThrough(int targetPort, int listenPort)
    : m_targetPort(targetPort) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address = loopback(listenPort);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0 || ::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("the pass-through cannot listen");
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

PassThrough::~PassThrough() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    wake();
    m_thread.join();
    for (const Pair& pair : m_pairs) {
        ::close(pair.client);
        ::close(pair.target);
    }
    ::close(m_listener);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void PassThrough::wake() {
    const char one = 1;
    [[maybe_unused]] const auto written = ::write(m_wake[1], &one, 1);
}

void PassThrough::holdExisting() {
    {
        std::lock_guard lock(m_mutex);
        for (Pair& pair : m_pairs)
            pair.held = true;
    }
    wake();
}

void PassThrough::holdNew(bool on) {
    std::lock_guard lock(m_mutex);
    m_holdNew = on;
}

int PassThrough::connections() const {
    std::lock_guard lock(m_mutex);
    return int(m_pairs.size());
}

void PassThrough::run() {
    char buffer[64 * 1024];
    for (;;) {
        // Each round polls the listener, the wake pipe and both ends of every pair not held.
        std::vector<pollfd> waits{{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                return;
            for (const Pair& pair : m_pairs) {
                if (pair.held)
                    continue;
                waits.push_back({pair.client, POLLIN, 0});
                waits.push_back({pair.target, POLLIN, 0});
            }
        }
        if (::poll(waits.data(), waits.size(), 1000) <= 0)
            continue;
        if (waits[1].revents & POLLIN)
            while (::read(m_wake[0], buffer, sizeof buffer) > 0) {
            }
        if (waits[0].revents & POLLIN) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            const int target = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_in address = loopback(m_targetPort);
            if (client >= 0 && target >= 0 &&
                ::connect(target, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                std::lock_guard lock(m_mutex);
                m_pairs.push_back({client, target, m_holdNew});
            } else {
                ::close(client);
                ::close(target);
            }
        }
        for (std::size_t i = 2; i < waits.size(); ++i) {
            if (!(waits[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            std::lock_guard lock(m_mutex);
            auto pair = std::find_if(m_pairs.begin(), m_pairs.end(), [&](const Pair& p) {
                return p.client == waits[i].fd || p.target == waits[i].fd;
            });
            if (pair == m_pairs.end() || pair->held)
                continue;
            const int from = waits[i].fd;
            const int to = from == pair->client ? pair->target : pair->client;
            const ssize_t got = ::recv(from, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN) || (got > 0 && !sendAll(to, buffer, got))) {
                // One end closed: the other learns it the same way.
                ::close(pair->client);
                ::close(pair->target);
                m_pairs.erase(pair);
            }
        }
    }
}
