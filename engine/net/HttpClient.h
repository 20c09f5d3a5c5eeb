#pragma once

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

#include <functional>
#include <memory>

namespace engine {

// Runs HTTP requests, never blocking the caller, with the request's timeouts and body cap. Each
// platform has its backend: on the desktop libcurl on a worker thread of the client's own, one
// request after another, whose completions run on that thread; in the page the browser's fetch,
// whose completions run on the main thread, outside the frame. Either way callers that touch game
// state hand completions on through MainThreadQueue. TLS peers are always verified; only http and
// https are spoken; redirects are not followed.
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
    struct Backend;
    std::unique_ptr<Backend> m_Backend;
};

} // namespace engine
