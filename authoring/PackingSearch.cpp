/*
 * Runs the attempts and settles them strictly by index, whatever order they end in. Run and
 * Advance put each whole outcome into its slot of m_Outcomes, directly or through Worker threads,
 * and TakeInOrder moves on from slot to slot until it meets an empty one or accepts a heap.
 * Accepting lowers m_Last, which makes attempts with a higher index stop, and End then fixes what
 * is kept. The mutex guards the slots and the finished list while workers run; only the thread in
 * Run or Advance appends to that list.
 */
#include "authoring/PackingSearch.h"

#include <algorithm>
#include <thread>

// Members are initialised in the order the class declares them, so m_Setup and m_Orders are
// already filled when the later ones read them; the parameters have been moved from by then.
PackingSearch::PackingSearch(std::shared_ptr<const PackingSetup> setup, std::vector<std::vector<int>> orders,
                             AttemptSource source)
    : m_Setup(std::move(setup)), m_Orders(std::move(orders)), m_Source(std::move(source)),
      m_StepsPerAttempt(PackingAttempt::StepsFor(m_Setup->Pieces.size())), m_Outcomes(m_Orders.size()),
      m_Last(static_cast<int>(m_Orders.size()) - 1) {
    if (m_Orders.empty())
        m_Done = true;
}

PackingSearch::~PackingSearch() = default;

// A search that has ended keeps what it found: a runner that stops it afterwards changes nothing.
void PackingSearch::Cancel() {
    // Setting the flag under the mutex keeps Run from missing the wake-up between testing its
    // condition and going to sleep.
    std::lock_guard lock(m_Mutex);
    if (m_Done)
        return;
    m_Cancelled = true;
    m_Arrived.notify_all();
}

bool PackingSearch::Stopped(int index) const {
    return m_Cancelled || index > m_Last;
}

PackingAttempt::Outcome PackingSearch::RunAttempt(int index) {
    const std::vector<int>& order = m_Orders[static_cast<size_t>(index)];
    if (m_Source) {
        PackingAttempt::Outcome outcome = m_Source(index, order);
        m_StepsDone += m_StepsPerAttempt;
        return outcome;
    }
    PackingAttempt attempt(*m_Setup, order);
    // A stopped attempt still returns a heap, but one cut short, so callers must check for a stop
    // before they store it.
    while (!Stopped(index) && attempt.Step())
        ++m_StepsDone;
    return attempt.Finish();
}

void PackingSearch::TakeInOrder(const std::function<void(const Attempt&)>& finished,
                                std::unique_lock<std::mutex>& lock) {
    const int total = TotalAttempts();
    // With slots 0 and 2 filled, only 0 is taken; once 1 arrives, a single call takes both 1 and
    // 2, unless 1 is accepted.
    while (!m_Accepted && static_cast<int>(m_Finished.size()) < total && m_Outcomes[m_Finished.size()]) {
        const auto index = static_cast<int>(m_Finished.size());
        const PackingAttempt::Outcome& outcome = *m_Outcomes[static_cast<size_t>(index)];
        Attempt attempt;
        attempt.Number = index + 1;
        attempt.Total = total;
        attempt.FieldSize = m_Setup->FieldSizeOf(index);
        attempt.Area = outcome.Area;
        attempt.Fits = outcome.Fits;
        // The comparison is strict: with a field size of 18, an area of exactly 18 is refused.
        attempt.Accepted = outcome.Area < attempt.FieldSize && outcome.Fits;
        m_Finished.push_back(attempt);
        if (attempt.Accepted) {
            m_Accepted = index;
            m_Last = index;
        }
        if (finished) {
            // The listener runs unlocked, so it may call FinishedAttempts or Cancel, which take
            // the same mutex, and workers can store results meanwhile.
            lock.unlock();
            finished(attempt);
            lock.lock();
        }
    }
    if (m_Accepted || static_cast<int>(m_Finished.size()) == total)
        End(lock);
}

void PackingSearch::End(std::unique_lock<std::mutex>&) {
    if (m_Done)
        return;
    // Without an accepted heap the last attempt stays, index 39 of 40, but only if all were
    // finished; a search cancelled earlier keeps nothing.
    if (m_Accepted)
        m_Kept = m_Accepted;
    else if (!m_Finished.empty() && static_cast<int>(m_Finished.size()) == TotalAttempts())
        m_Kept = TotalAttempts() - 1;
    // Set after m_Accepted and m_Kept, so a thread that sees Done can read the accepted index
    // without the lock.
    m_Done = true;
    m_Arrived.notify_all();
}

void PackingSearch::Worker() {
    for (;;) {
        const int index = m_Next++;
        // Returning is enough: later indices are higher and m_Last only falls, so they would be
        // stopped too.
        if (index >= TotalAttempts() || Stopped(index))
            return;
        PackingAttempt::Outcome outcome = RunAttempt(index);
        // A stop is never taken back, so if none shows here, the attempt ran to its end and its
        // outcome is whole.
        if (Stopped(index))
            return;
        std::lock_guard lock(m_Mutex);
        m_Outcomes[static_cast<size_t>(index)] = std::move(outcome);
        m_Arrived.notify_all();
    }
}

void PackingSearch::Run(int threads, const std::function<void(const Attempt&)>& finished) {
    // Zero threads become 1, and 8 threads for 3 attempts become 3.
    threads = std::clamp(threads, 1, std::max(1, TotalAttempts()));
    if (threads == 1) {
        while (!m_Done && !m_Cancelled) {
            const auto index = static_cast<int>(m_Finished.size());
            PackingAttempt::Outcome outcome = RunAttempt(index);
            std::unique_lock lock(m_Mutex);
            if (m_Cancelled)
                break;
            m_Outcomes[static_cast<size_t>(index)] = std::move(outcome);
            TakeInOrder(finished, lock);
        }
    } else {
        std::vector<std::thread> workers;
        for (int i = 0; i < threads; ++i)
            workers.emplace_back([this] { Worker(); });
        {
            std::unique_lock lock(m_Mutex);
            while (!m_Done && !m_Cancelled) {
                // Waits for the next slot in order, not for just any result; a cancel must end the
                // wait as well, since stopped workers may leave that slot empty.
                m_Arrived.wait(lock, [&] {
                    const size_t next = m_Finished.size();
                    return m_Cancelled || next >= m_Outcomes.size() || m_Outcomes[next].has_value();
                });
                TakeInOrder(finished, lock);
            }
        }
        // The lock has been released by now: a worker may still need it to store its outcome, and
        // joining while holding it would deadlock.
        for (std::thread& worker : workers)
            worker.join();
    }
    // A cancelled search leaves the loops without being ended, so it is ended here; for one
    // already ended this does nothing.
    std::unique_lock lock(m_Mutex);
    End(lock);
}

bool PackingSearch::Advance(const std::function<double()>& clock, double deadline) {
    while (!m_Done) {
        std::unique_lock lock(m_Mutex);
        if (m_Cancelled) {
            End(lock);
            break;
        }
        const auto index = static_cast<int>(m_Finished.size());
        lock.unlock();
        if (m_Source && !m_Current) {
            PackingAttempt::Outcome outcome = RunAttempt(index);
            lock.lock();
            m_Outcomes[static_cast<size_t>(index)] = std::move(outcome);
            TakeInOrder({}, lock);
        } else {
            // The attempt outlives the call, so the next slice resumes it; its index stays the
            // same because the finished list grows only when it ends.
            if (!m_Current)
                m_Current = std::make_unique<PackingAttempt>(*m_Setup, m_Orders[static_cast<size_t>(index)]);
            if (m_Current->Step()) {
                ++m_StepsDone;
            } else {
                PackingAttempt::Outcome outcome = m_Current->Finish();
                m_Current.reset();
                lock.lock();
                m_Outcomes[static_cast<size_t>(index)] = std::move(outcome);
                TakeInOrder({}, lock);
            }
        }
        // Checked after the work, so even a call past its deadline gets one step further. A
        // scripted attempt counts as one step, however long it takes.
        if (clock() >= deadline)
            break;
    }
    return m_Done;
}

float PackingSearch::Progress() const {
    if (m_Done)
        return 1;
    const double all = static_cast<double>(m_StepsPerAttempt) * TotalAttempts();
    // When attempts have no steps to count, the share of finished ones serves instead: 5 of 40
    // gives 0.125.
    if (all <= 0) {
        std::lock_guard lock(m_Mutex);
        return TotalAttempts() > 0 ? static_cast<float>(m_Finished.size()) / TotalAttempts() : 0;
    }
    return static_cast<float>(std::min(1.0, static_cast<double>(m_StepsDone) / all));
}

std::vector<PackingSearch::Attempt> PackingSearch::FinishedAttempts(size_t first) const {
    std::lock_guard lock(m_Mutex);
    if (first >= m_Finished.size())
        return {};
    return {m_Finished.begin() + static_cast<std::ptrdiff_t>(first), m_Finished.end()};
}

std::optional<int> PackingSearch::KeptIndex() const {
    std::lock_guard lock(m_Mutex);
    return m_Done ? m_Kept : std::nullopt;
}

const PackingAttempt::Outcome* PackingSearch::Kept() const {
    // KeptIndex locks the mutex itself, so it must be called before the lock below. The returned
    // pointer leads into m_Outcomes, which is never resized, and holds as long as the search
    // lives.
    std::optional<int> index = KeptIndex();
    if (!index)
        return nullptr;
    std::lock_guard lock(m_Mutex);
    return &*m_Outcomes[static_cast<size_t>(*index)];
}
