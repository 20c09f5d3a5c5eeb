/*
 * Runs HTTP requests one at a time on a worker thread, so that Send does not wait for the network.
 * Send queues a job under the mutex and wakes the worker; Work takes jobs in the order they were
 * queued, runs each outside the lock and gives the response to its completion on the worker
 * thread. Perform is a blocking libcurl transfer whose callbacks fill the response and poll the
 * stop flag. Once Shutdown raises that flag, the running transfer is aborted, and the jobs still
 * queued are answered as cancelled instead of being dropped.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {

namespace {

// Shared by every client in the process, so clients constructed on several threads set libcurl up
// once.
std::once_flag s_CurlInit;

// What the callbacks see of one transfer. The pointers are borrowed from Perform's arguments and
// locals, so it must not outlive that call.
struct Transfer {
    const HttpRequest* Request;
    HttpResponse* Response;
    const std::atomic<bool>* Stopping;
    bool TooLarge = false;
};

// Returning fewer bytes than were offered makes libcurl give up. With a cap of 100 and 90 bytes
// stored, a piece of 10 is kept, while a piece of 11 ends the transfer and none of it is stored.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer.Response->Body.size() + bytes > transfer.Request->MaxResponseBytes) {
        transfer.TooLarge = true;
        return 0; // ends the transfer with CURLE_WRITE_ERROR
    }
    transfer.Response->Body.append(data, bytes);
    return bytes;
}

// libcurl passes one whole header line per call, with its line ending and no terminating zero. A
// line "ETag: abc" is stored as "etag" with the value "abc"; when a name comes twice, the later
// value replaces the earlier.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    std::string line(data, bytes);
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
        return bytes; // the status line, or the blank line that ends the headers
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string value = line.substr(colon + 1);
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    value.erase(value.begin(), std::find_if(value.begin(), value.end(), notSpace));
    value.erase(std::find_if(value.rbegin(), value.rend(), notSpace).base(), value.end());
    transfer.Response->Headers[name] = value;
    return bytes;
}

// A nonzero result makes curl_easy_perform return CURLE_ABORTED_BY_CALLBACK, which ErrorOf turns
// into Cancelled. libcurl also calls this while no data moves, so a stalled transfer notices a
// shutdown too.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->Stopping->load() ? 1 : 0;
}

HttpError ErrorOf(CURLcode code, const Transfer& transfer) {
    switch (code) {
    case CURLE_OK:
        return HttpError::None;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    // This and the next two can also come after the request went out, so CouldNotConnect does not
    // prove that the server never acted on it.
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return HttpError::CouldNotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpError::TimedOut;
    case CURLE_ABORTED_BY_CALLBACK:
        return HttpError::Cancelled;
    case CURLE_WRITE_ERROR:
        return transfer.TooLarge ? HttpError::TooLarge : HttpError::Other;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
        return HttpError::Tls;
    default:
        return HttpError::Other;
    }
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

// libcurl on a worker thread of the client's own.
struct HttpClient::Backend {
    struct Job {
        HttpRequest Request;
        Completion Done;
    };
    // Owned by the client and its worker together, so that a completion that drops the last
    // reference to the client (on the worker thread) leaves the worker a state to finish with.
    struct Shared {
        // Guards Jobs and Running. Stopping is set under it as well, but is atomic because the
        // worker reads it during a transfer without the lock.
        std::mutex Mutex;
        std::condition_variable Wake;
        std::deque<Job> Jobs;
        int Running = 0;
        std::atomic<bool> Stopping{false};
    };

    static void Work(const std::shared_ptr<Shared>& shared);
    static HttpResponse Perform(const HttpRequest& request, const std::atomic<bool>& stopping);

    std::shared_ptr<Shared> State = std::make_shared<Shared>();
    std::thread Worker;
};

HttpClient::HttpClient() : m_Backend(std::make_unique<Backend>()) {
    // Must come before the thread starts, as the worker may create a curl handle at once.
    std::call_once(s_CurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_Backend->Worker = std::thread([shared = m_Backend->State] { Backend::Work(shared); });
}

HttpClient::~HttpClient() {
    Shutdown();
    // The last reference may go in a completion, on the worker itself: it finishes on its own.
    std::thread& worker = m_Backend->Worker;
    // A thread cannot join itself; join would throw. From another thread, join blocks until the
    // worker has answered every job left in the queue.
    if (worker.get_id() == std::this_thread::get_id())
        worker.detach();
    else
        worker.join();
}

void HttpClient::Send(HttpRequest request, Completion completion) {
    const std::shared_ptr<Backend::Shared>& shared = m_Backend->State;
    std::unique_lock lock(shared->Mutex);
    if (shared->Stopping) {
        // The completion may call Send or Pending, which lock this same non-recursive mutex. It
        // runs here on the caller's thread, before Send returns.
        lock.unlock();
        HttpResponse cancelled;
        cancelled.Error = HttpError::Cancelled;
        cancelled.Message = "the HTTP client has shut down";
        if (completion)
            completion(std::move(cancelled));
        return;
    }
    shared->Jobs.push_back({std::move(request), std::move(completion)});
    shared->Wake.notify_one();
}

// Counts queued jobs plus the one in transfer: after three sends with the first under way, 2 + 1 =
// 3. A job whose completion is running no longer counts.
int HttpClient::Pending() const {
    Backend::Shared& shared = *m_Backend->State;
    std::lock_guard lock(shared.Mutex);
    return static_cast<int>(shared.Jobs.size()) + shared.Running;
}

void HttpClient::Shutdown() {
    Backend::Shared& shared = *m_Backend->State;
    std::lock_guard lock(shared.Mutex);
    // Set under the mutex, so that the worker cannot miss the wake-up between testing its
    // condition and going to sleep.
    shared.Stopping = true;
    shared.Wake.notify_all();
}

void HttpClient::Backend::Work(const std::shared_ptr<Shared>& shared) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(shared->Mutex);
            shared->Wake.wait(lock, [&] { return shared->Stopping || !shared->Jobs.empty(); });
            // Awake with an empty queue means that the client is stopping. With jobs left the loop
            // goes on, so that their completions still run.
            if (shared->Jobs.empty())
                return;
            job = std::move(shared->Jobs.front());
            shared->Jobs.pop_front();
            // Raised under the same lock as the pop, so Pending never sees the job in neither
            // place.
            ++shared->Running;
        }
        HttpResponse response;
        if (shared->Stopping) {
            response.Error = HttpError::Cancelled;
            response.Message = "the HTTP client has shut down";
        } else {
            response = Perform(job.Request, shared->Stopping);
        }
        {
            // Answered before its completion runs, so whoever the completion wakes sees it done.
            std::lock_guard lock(shared->Mutex);
            --shared->Running;
        }
        if (job.Done)
            job.Done(std::move(response));
        job = {};
    }
}

// Error reports only whether the exchange worked: a 404 comes back as None with Status 404.
// Redirects are not followed, since libcurl does so only on request.
HttpResponse HttpClient::Backend::Perform(const HttpRequest& request, const std::atomic<bool>& stopping) {
    HttpResponse response;
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) {
        response.Error = HttpError::Other;
        response.Message = "cannot start a transfer";
        return response;
    }
    Transfer transfer{&request, &response, &stopping};
    CURL* e = easy.get();
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(e, CURLOPT_URL, request.Url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its timeouts, which does not work with several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, request.ConnectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, request.TotalTimeoutMs);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &transfer);
    // Without this libcurl never calls OnProgress, and a shutdown would have to wait for the
    // transfer's end.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &transfer);
    // NOBODY rather than a custom method name, with which libcurl would wait for a body that a
    // HEAD response never has.
    if (request.Method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (request.Method != "GET") {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.Method.c_str());
        if (request.Method == "PUT" || !request.Body.empty()) {
            // libcurl keeps this pointer without copying, so the request must stay unchanged until
            // the transfer ends. The explicit size lets the body contain zero bytes.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, request.Body.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.Body.size()));
        }
    }
    std::unique_ptr<curl_slist, ListDeleter> headers;
    // A body of its own type. Curl's own lines (Accept, Expect, Content-Length) are not signed.
    bool hasType = false;
    for (const auto& [name, value] : request.Headers) {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        hasType = hasType || lower == "content-type";
        // The append returns the list's head, which is why ownership is released to it and taken
        // back. The list must live until the transfer is over.
        headers.reset(curl_slist_append(headers.release(), (name + ": " + value).c_str()));
    }
    // Otherwise libcurl would label the body as a web form, as it does for other methods that send
    // a body without a type.
    if (request.Method == "PUT" && !hasType)
        headers.reset(curl_slist_append(headers.release(), "Content-Type: application/octet-stream"));
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(e, CURLOPT_EXPECT_100_TIMEOUT_MS, 200L);

    const CURLcode code = curl_easy_perform(e);
    response.Error = ErrorOf(code, transfer);
    if (response.Error == HttpError::None) {
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &response.Status);
    } else {
        // The buffer starts zeroed, so an empty first character means that libcurl wrote no detail
        // and its general text for the code is used.
        response.Message = errorText[0] ? errorText : curl_easy_strerror(code);
        if (response.Error == HttpError::TooLarge)
            response.Message =
                "the response is larger than " + std::to_string(request.MaxResponseBytes) + " bytes";
    }
    return response;
}

} // namespace engine
