#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// A server on 127.0.0.1 that accepts connections and then either never answers or answers every
// request with 500: what a store that hangs or fails looks like to the game.
class MisbehavingServer {
public:
    enum class Mode { Hang, Answer500 };

    MisbehavingServer(int port, Mode mode) : m_Mode(mode) {
        m_Listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(m_Listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_Listener, 16) != 0) {
            ::close(m_Listener);
            throw std::runtime_error("cannot listen on port " + std::to_string(port));
        }
        m_Thread = std::thread([this] { Serve(); });
    }
    ~MisbehavingServer() {
        m_Stop = true;
        m_Thread.join();
        for (int client : m_Clients)
            ::close(client);
        ::close(m_Listener);
    }
    int Connections() const { return m_Connections; }

private:
    void Serve() {
        while (!m_Stop) {
            std::vector<pollfd> fds{{m_Listener, POLLIN, 0}};
            for (int client : m_Clients)
                fds.push_back({client, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                int client = ::accept(m_Listener, nullptr, nullptr);
                if (client >= 0) {
                    m_Clients.push_back(client);
                    ++m_Connections;
                }
            }
            for (size_t i = 1; i < fds.size(); ++i)
                if (fds[i].revents & POLLIN)
                    Read(fds[i].fd);
        }
    }
    void Read(int client) {
        char buffer[4096];
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0 || m_Mode == Mode::Hang)
            return;
        m_Request.append(buffer, static_cast<size_t>(got));
        if (m_Request.find("\r\n\r\n") == std::string::npos)
            return;
        m_Request.clear();
        static const std::string answer = "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n";
        ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
    }

    Mode m_Mode;
    int m_Listener = -1;
    std::vector<int> m_Clients;
    std::string m_Request;
    std::atomic<bool> m_Stop{false};
    std::atomic<int> m_Connections{0};
    std::thread m_Thread;
};
