#pragma once
// A TCP relay on loopback between a client and the PostgreSQL test server
// that can stop answering the way a frozen server does: its socket stays
// open and the kernel acknowledges whatever arrives, but nothing comes back.
// A server process stopped with SIGSTOP shows the same to its client; the
// relay can also freeze at an exact point of the protocol (the first query of
// a new session), which no signal can time.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class FreezingRelay {
public:
    // Relays to the server at 127.0.0.1:serverPort from a port of its own.
    explicit FreezingRelay(int serverPort) : serverPort_(serverPort) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(listen_, 16) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error("relay: cannot listen on loopback");
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Loop(); });
    }
    ~FreezingRelay() {
        stop_ = true;
        thread_.join();
        for (auto& p : pairs_) {
            ::close(p.client);
            ::close(p.server);
        }
        ::close(listen_);
    }
    FreezingRelay(const FreezingRelay&) = delete;
    FreezingRelay& operator=(const FreezingRelay&) = delete;

    int Port() const { return port_; }
    // From now on nothing flows on the sessions open now.
    void Freeze() {
        std::lock_guard<std::mutex> l(m_);
        for (auto& p : pairs_)
            p.frozen = true;
    }
    // A session opened from now on freezes when its client sends its first query: it has
    // logged in, and the query never reaches the server.
    void FreezeAtFirstQuery() { freezeAtQuery_ = true; }
    // The frozen sessions are closed, as a thawed server finds its client gone; new sessions
    // flow again.
    void Thaw() {
        freezeAtQuery_ = false;
        std::lock_guard<std::mutex> l(m_);
        for (auto& p : pairs_)
            if (p.frozen) p.closed = true;
    }

private:
    struct Pair {
        int client, server;
        std::string pending; // client bytes not yet relayed: an incomplete message
        bool startup = true; // before the start-up message's end (no type bytes yet)
        bool frozen = false, closed = false;
    };

    static uint32_t Int32(const std::string& s, size_t at) {
        uint32_t v;
        std::memcpy(&v, s.data() + at, 4);
        return ntohl(v);
    }

    // Relays the client's complete messages, holding back from the first query on when the
    // session freezes there.
    void RelayClient(Pair& p) {
        for (;;) {
            size_t size;
            if (p.startup) {
                if (p.pending.size() < 8) return;
                size = Int32(p.pending, 0);
                const uint32_t code = Int32(p.pending, 4);
                // SSL and GSSAPI encryption requests come before the start-up message.
                if (code != 80877103 && code != 80877104) p.startup = false;
            } else {
                if (p.pending.size() < 5) return;
                if (p.pending[0] == 'Q' && freezeAtQuery_) {
                    p.frozen = true;
                    return;
                }
                size = 1 + Int32(p.pending, 1);
            }
            if (p.pending.size() < size) return;
            if (!SendAll(p.server, p.pending.data(), size)) {
                p.closed = true;
                return;
            }
            p.pending.erase(0, size);
        }
    }

    static bool SendAll(int fd, const char* data, size_t n) {
        while (n > 0) {
            const ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL);
            if (w <= 0) return false;
            data += w;
            n -= static_cast<size_t>(w);
        }
        return true;
    }

    void Accept() {
        const int c = ::accept(listen_, nullptr, nullptr);
        if (c < 0) return;
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(serverPort_));
        if (s < 0 || ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(c);
            if (s >= 0) ::close(s);
            return;
        }
        std::lock_guard<std::mutex> l(m_);
        pairs_.push_back(Pair{c, s, {}, true, false, false});
    }

    void Loop() {
        char buf[16384];
        while (!stop_) {
            std::vector<pollfd> fds{{listen_, POLLIN, 0}};
            {
                std::lock_guard<std::mutex> l(m_);
                for (auto it = pairs_.begin(); it != pairs_.end();) {
                    if (it->closed) {
                        ::close(it->client);
                        ::close(it->server);
                        it = pairs_.erase(it);
                        continue;
                    }
                    // A frozen session is never read: what arrives waits in the kernel.
                    const short ev = it->frozen ? 0 : POLLIN;
                    fds.push_back({it->client, ev, 0});
                    fds.push_back({it->server, ev, 0});
                    ++it;
                }
            }
            if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
            if (fds[0].revents & POLLIN) Accept();
            std::lock_guard<std::mutex> l(m_);
            for (size_t i = 1; i + 1 < fds.size(); i += 2) {
                Pair* p = nullptr;
                for (auto& q : pairs_)
                    if (q.client == fds[i].fd) p = &q;
                if (!p || p->frozen || p->closed) continue;
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    const ssize_t n = ::recv(p->client, buf, sizeof buf, 0);
                    if (n <= 0) {
                        p->closed = true;
                        continue;
                    }
                    p->pending.append(buf, static_cast<size_t>(n));
                    RelayClient(*p);
                }
                if (!p->frozen && (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR))) {
                    const ssize_t n = ::recv(p->server, buf, sizeof buf, 0);
                    if (n <= 0 || !SendAll(p->client, buf, static_cast<size_t>(n)))
                        p->closed = true;
                }
            }
        }
    }

    int serverPort_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> freezeAtQuery_{false};
    std::mutex m_;
    std::vector<Pair> pairs_;
    std::thread thread_;
};

} // namespace testing_support
