#pragma once

#include "frameworks/libPramoxOSX/src/Socket.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

// A picture server on 127.0.0.1 for the tests of the thumbnails' way there: it reads each POST
// of an upload form, writes down its path, "imageKey" and file part, and answers with the status
// the test sets. While held it keeps its answers back (the uploads are written down as they
// arrive), so a test can look at the class while the uploads are still on their way.
class PictureServerDouble
{
public:
    struct Upload
    {
        std::string path;
        std::string imageKey;
        std::string picture;
    };

    PictureServerDouble()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_listener = pramox::listenOn(address);
        m_address = "http://" + pramox::addressText(address);
        m_thread = std::thread([this] { serve(); });
    }
    ~PictureServerDouble()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        m_stop.wake();
        m_thread.join();
    }

    // "http://127.0.0.1:<port>"
    std::string address() const { return m_address; }
    void hold(bool on)
    {
        {
            std::lock_guard lock(m_mutex);
            m_held = on;
        }
        m_changed.notify_all();
    }
    void answerWith(int status)
    {
        std::lock_guard lock(m_mutex);
        m_status = status;
    }
    std::vector<Upload> uploads() const
    {
        std::lock_guard lock(m_mutex);
        return m_uploads;
    }
    // Uploads answered so far.
    std::size_t answered() const
    {
        std::lock_guard lock(m_mutex);
        return m_answered;
    }

private:
    void serve()
    {
        for (;;) {
            pollfd p[2] = {{m_listener.get(), POLLIN, 0}, {m_stop.fd(), POLLIN, 0}};
            if (::poll(p, 2, -1) < 0 || p[1].revents)
                return;
            pramox::Fd client(::accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!client.valid())
                continue;
            // A client that stalls is given up, not waited for.
            const timeval patience{10, 0};
            ::setsockopt(client.get(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
            Upload upload;
            if (!read(client.get(), upload))
                continue;
            int status = 0;
            {
                std::unique_lock lock(m_mutex);
                m_uploads.push_back(upload);
                m_changed.wait(lock, [this] { return !m_held || m_stopping; });
                if (m_stopping)
                    return;
                status = m_status;
                ++m_answered;
            }
            const std::string answer = "HTTP/1.1 " + std::to_string(status)
                                       + " Answer\r\nContent-Length: 2\r\nConnection: "
                                         "close\r\n\r\n{}";
            pramox::sendAll(client.get(), answer);
        }
    }

    // The request's head and body, and the form's parts; false for a request that does not come
    // whole.
    static bool read(int fd, Upload &upload)
    {
        std::string request;
        std::size_t headEnd = std::string::npos;
        std::size_t length = 0;
        for (;;) {
            if (headEnd == std::string::npos
                && (headEnd = request.find("\r\n\r\n")) != std::string::npos) {
                const std::size_t field = request.find("Content-Length: ");
                if (field == std::string::npos || field > headEnd)
                    return false;
                length = std::stoul(request.substr(field + 16));
            }
            if (headEnd != std::string::npos && request.size() >= headEnd + 4 + length)
                break;
            char buffer[16384];
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                return false;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        upload.path = request.substr(5, request.find(' ', 5) - 5);
        const std::size_t boundaryAt = request.find("boundary=");
        if (boundaryAt == std::string::npos || boundaryAt > headEnd)
            return false;
        const std::string boundary
            = "\r\n--"
              + request.substr(boundaryAt + 9, request.find("\r\n", boundaryAt) - boundaryAt - 9);
        const std::string body = "\r\n" + request.substr(headEnd + 4, length);
        const auto part = [&](const std::string &marker) {
            const std::size_t at = body.find(marker);
            if (at == std::string::npos)
                return std::string();
            const std::size_t start = body.find("\r\n\r\n", at) + 4;
            return body.substr(start, body.find(boundary, start) - start);
        };
        upload.imageKey = part("name=\"imageKey\"");
        upload.picture = part("name=\"file\"; filename=");
        return true;
    }

    pramox::Fd m_listener;
    std::string m_address;
    pramox::Waker m_stop;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Upload> m_uploads;
    std::size_t m_answered = 0;
    int m_status = 200;
    bool m_held = false;
    bool m_stopping = false;
    std::thread m_thread;
};
