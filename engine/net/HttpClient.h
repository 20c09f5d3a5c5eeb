#pragma once

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

// Runs HTTP requests on its own worker thread, one after another, never on the caller's thread.
// Completions run on that worker thread: callers that touch game state hand them on through
// MainThreadQueue. TLS peers are always verified; only http and https are spoken; redirects are
// not followed.
class HttpClient {
public:
    using Completion = std::function<void(HttpResponse)>;

    HttpClient();
    // Cancels what is running or queued (each completion still runs, with HttpError::Cancelled).
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues the request; safe from any thread.
    void Send(HttpRequest request, Completion completion);
    // Requests queued or running.
    int Pending() const;
    // Ends the request in flight and every queued one as cancelled; later sends are cancelled too.
    void Shutdown();

private:
    struct Job {
        HttpRequest Request;
        Completion Done;
    };

    void Work();
    HttpResponse Perform(const HttpRequest& request);

    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<Job> m_Jobs;
    int m_Running = 0;
    std::atomic<bool> m_Stopping{false};
    std::thread m_Worker;
};

} // namespace engine
