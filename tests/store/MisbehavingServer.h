#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// A server on 127.0.0.1 that looks like a store in trouble: it accepts connections and never
// answers (Hang), accepts and holds the request unread (Hold), answers every request with 500
// (Answer500), or stops listening (Refuse). It can
// first pass a number of connections (never an upload) through to a real store, so that a game
// starts with working services and then loses them, and Release it later to pass everything
// through from then on, the connections it holds too (a store that answers late or comes back).
// Port 0 listens on a free port (see Port).
class MisbehavingServer {
public:
    enum class Mode { Hang, Hold, Answer500, Refuse };

    MisbehavingServer(int port, Mode mode, int forwardFirst = 0, int storePort = 0)
        : m_Mode(mode), m_ForwardFirst(forwardFirst), m_StorePort(storePort) {
        m_Listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(m_Listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address = Address(port);
        socklen_t length = sizeof address;
        if (::bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_Listener, 16) != 0 ||
            ::getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(m_Listener);
            throw std::runtime_error("cannot listen on port " + std::to_string(port));
        }
        m_Port = ntohs(address.sin_port);
        m_Thread = std::thread([this] { Serve(); });
    }
    ~MisbehavingServer() {
        m_Stop = true;
        m_Thread.join();
        for (std::thread& relay : m_Relays)
            relay.join();
        for (int client : m_Clients)
            ::close(client);
        for (int client : m_Held)
            ::close(client);
        if (m_Listener >= 0)
            ::close(m_Listener);
    }
    int Connections() const { return m_Connections; }
    int Port() const { return m_Port; }
    // GET requests answered with 500.
    int FailedGets() const { return m_FailedGets; }
    std::string Endpoint() const { return "http://127.0.0.1:" + std::to_string(m_Port); }
    // From now on every connection, held or new, goes through to the store.
    void Release() { m_Release = true; }

private:
    static sockaddr_in Address(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }
    void Serve() {
        while (!m_Stop) {
            if (m_Release && !m_Held.empty()) {
                for (int client : m_Held)
                    m_Relays.emplace_back([this, client] { Relay(client); });
                m_Held.clear();
            }
            std::vector<pollfd> fds;
            if (m_Listener >= 0)
                fds.push_back({m_Listener, POLLIN, 0});
            for (int client : m_Clients)
                fds.push_back({client, POLLIN, 0});
            if (fds.empty()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            if (::poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            size_t first = 0;
            if (m_Listener >= 0) {
                first = 1;
                if (fds[0].revents & POLLIN)
                    Accept();
            }
            for (size_t i = first; i < fds.size(); ++i)
                if (fds[i].revents & POLLIN)
                    Read(fds[i].fd);
        }
    }
    void Accept() {
        const int client = ::accept(m_Listener, nullptr, nullptr);
        if (client < 0)
            return;
        ++m_Connections;
        // Uploads are never passed through: which of the game's first requests comes first (an
        // upload or the fetch of the remote configuration) depends on the timing of its threads.
        if (m_Release) {
            m_Relays.emplace_back([this, client] { Relay(client); });
            return;
        }
        if (m_Forwarded < m_ForwardFirst && !IsUpload(client)) {
            ++m_Forwarded;
            m_Relays.emplace_back([this, client] { Relay(client); });
            if (m_Forwarded == m_ForwardFirst && m_Mode == Mode::Refuse) {
                ::close(m_Listener);
                m_Listener = -1;
            }
            return;
        }
        if (m_Mode == Mode::Refuse) {
            ::close(client); // still listening for the requests to pass through; the rest are cut off
            return;
        }
        if (m_Mode == Mode::Hold)
            m_Held.push_back(client);
        else
            m_Clients.push_back(client);
    }
    // Whether the connection's first request puts an object, from its first bytes (waiting for
    // them up to five seconds).
    static bool IsUpload(int client) {
        char head[4];
        ssize_t got = 0;
        pollfd fd{client, POLLIN, 0};
        for (int waits = 0; waits < 100 && got < 4; ++waits) {
            if (::poll(&fd, 1, 50) > 0)
                got = ::recv(client, head, sizeof head, MSG_PEEK);
            if (got <= 0 && (fd.revents & (POLLHUP | POLLERR)))
                return false;
        }
        return got == 4 && std::string(head, 4) == "PUT ";
    }
    void Read(int client) {
        char buffer[4096];
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0 || m_Mode != Mode::Answer500)
            return;
        std::string& request = m_Requests[client];
        request.append(buffer, static_cast<size_t>(got));
        if (request.find("\r\n\r\n") == std::string::npos)
            return;
        if (request.rfind("GET ", 0) == 0)
            ++m_FailedGets;
        request.clear();
        static const std::string answer = "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n";
        ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
    }
    // Passes one connection through to the store, both ways, until either side closes.
    void Relay(int client) {
        const int store = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Address(m_StorePort);
        if (::connect(store, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(store);
            ::close(client);
            return;
        }
        pollfd fds[2] = {{client, POLLIN, 0}, {store, POLLIN, 0}};
        char buffer[16384];
        while (!m_Stop) {
            if (::poll(fds, 2, 50) <= 0)
                continue;
            bool closed = false;
            for (int i = 0; i < 2 && !closed; ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t got = ::recv(fds[i].fd, buffer, sizeof buffer, 0);
                closed =
                    got <= 0 || ::send(fds[1 - i].fd, buffer, static_cast<size_t>(got), MSG_NOSIGNAL) != got;
            }
            if (closed)
                break;
        }
        ::close(store);
        ::close(client);
    }

    Mode m_Mode;
    int m_ForwardFirst;
    int m_StorePort;
    int m_Listener = -1;
    std::vector<int> m_Clients;
    std::vector<int> m_Held;
    std::vector<std::thread> m_Relays;
    std::map<int, std::string> m_Requests;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::atomic<bool> m_Release{false};
    std::atomic<int> m_Connections{0};
    std::atomic<int> m_FailedGets{0};
    int m_Forwarded = 0;
    std::thread m_Thread;
};
