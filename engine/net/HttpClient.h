#pragma once

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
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
    // Requests queued or running; one whose completion has started counts as done.
    int Pending() const;
    // Ends the request in flight and every queued one as cancelled; later sends are cancelled too.
    void Shutdown();

private:
    struct Job {
        HttpRequest Request;
        Completion Done;
    };
    // Owned by the client and its worker together, so that a completion that drops the last
    // reference to the client (on the worker thread) leaves the worker a state to finish with.
    struct Shared {
        std::mutex Mutex;
        std::condition_variable Wake;
        std::deque<Job> Jobs;
        int Running = 0;
        std::atomic<bool> Stopping{false};
    };

    static void Work(const std::shared_ptr<Shared>& shared);
    static HttpResponse Perform(const HttpRequest& request, const std::atomic<bool>& stopping);

    std::shared_ptr<Shared> m_Shared = std::make_shared<Shared>();
    std::thread m_Worker;
};

} // namespace engine
