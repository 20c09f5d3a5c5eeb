#pragma once

#include "authoring/PackingAttempt.h"
#include "authoring/PackingSetup.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The search for a compact heap: attempt after attempt, each with its own order of the copies,
// until one stays below its field size and fits a phone screen. The first such attempt in order
// is accepted, however many attempts run side by side, so a search gives the same heap on one
// thread or on many. It is a plain object: made on the main thread, it runs on any one thread
// (Run), or a slice at a time (Advance); Cancel, Progress and Done may be called from any thread.
class PackingSearch {
public:
    // One finished attempt, in order.
    struct Attempt {
        int Number = 0;
        int Total = 0;
        float FieldSize = 0;
        float Area = 0;
        bool Fits = false;
        bool Accepted = false;
    };
    // Runs one attempt whole instead of the simulation (for tests).
    using AttemptSource = std::function<PackingAttempt::Outcome(int index, const std::vector<int>& order)>;

    // orders: the order of the copies for each attempt, as many as the setup has attempts.
    PackingSearch(std::shared_ptr<const PackingSetup> setup, std::vector<std::vector<int>> orders,
                  AttemptSource source = {});
    ~PackingSearch();
    PackingSearch(const PackingSearch&) = delete;
    PackingSearch& operator=(const PackingSearch&) = delete;

    // Runs the search to its end on the calling thread, with that many attempts side by side (1: one
    // after another on this thread). finished hears every attempt in order, on this thread.
    void Run(int threads, const std::function<void(const Attempt&)>& finished = {});
    // Runs attempts one after another until the search ends or the clock reaches the deadline, and
    // stops between two steps; true when the search has ended.
    bool Advance(const std::function<double()>& clock, double deadline);

    // Stops the search at its next step; it then ends with nothing kept.
    void Cancel();
    bool Cancelled() const { return m_Cancelled; }
    bool Done() const { return m_Done; }
    // From 0 to 1: the share of the attempts' steps done, 1 once the search has ended.
    float Progress() const;
    int TotalAttempts() const { return static_cast<int>(m_Orders.size()); }
    // The attempts finished in order so far, from the index first on.
    std::vector<Attempt> FinishedAttempts(size_t first = 0) const;

    // Once done: the index of the accepted attempt, or none.
    std::optional<int> AcceptedIndex() const { return m_Accepted; }
    // Once done: the attempt whose heap stays (the accepted one, or the last one), or none when the
    // search was cancelled or had no attempts.
    std::optional<int> KeptIndex() const;
    // The heap of the attempt that stays; empty when none stays.
    const PackingAttempt::Outcome* Kept() const;

private:
    PackingAttempt::Outcome RunAttempt(int index);
    // Takes the finished attempts in order while the next one is there; the lock is held.
    void TakeInOrder(const std::function<void(const Attempt&)>& finished, std::unique_lock<std::mutex>& lock);
    void Worker();
    bool Stopped(int index) const;
    void End(std::unique_lock<std::mutex>& lock);

    std::shared_ptr<const PackingSetup> m_Setup;
    std::vector<std::vector<int>> m_Orders;
    AttemptSource m_Source;
    int m_StepsPerAttempt = 0;

    mutable std::mutex m_Mutex;
    std::condition_variable m_Arrived;
    std::vector<std::optional<PackingAttempt::Outcome>> m_Outcomes;
    std::vector<Attempt> m_Finished;
    std::optional<int> m_Accepted;
    std::optional<int> m_Kept;
    std::atomic<int> m_Next{0};
    // No attempt after this index matters any more.
    std::atomic<int> m_Last;
    std::atomic<long long> m_StepsDone{0};
    std::atomic<bool> m_Cancelled{false};
    std::atomic<bool> m_Done{false};
    // The attempt that Advance is in the middle of.
    std::unique_ptr<PackingAttempt> m_Current;
};
