/*
 * Exercises a queue that lets other threads hand work to the main thread. Tasks are posted from
 * workers or from the test itself, and run when the main thread calls for the pending ones, which
 * returns how many it ran. The queue is shared by the whole process, so the fixture empties it
 * before each test.
 */
#include "engine/MainThreadQueue.h"
#include "engine/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

using engine::MainThreadQueue;

namespace {

class MainThreadQueueTest : public testing::Test {
protected:
    void SetUp() override {
        // Repeated until nothing is left, because a task that runs here may post another one for
        // the next call.
        while (MainThreadQueue::RunPending() > 0) {
        }
    }
};

TEST_F(MainThreadQueueTest, TasksFromWorkerThreadsRunOnTheMainThreadInPostOrder) {
    constexpr int kThreads = 4, kTasksEach = 500;
    const auto mainThread = std::this_thread::get_id();
    // Needs no lock, since the tasks that write to it are expected to run on the main thread; the
    // workers merely post them.
    std::vector<std::vector<int>> ranByThread(kThreads);
    std::atomic<int> offMainThread = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            // The thread number is captured by value, as the loop variable behind it changes while
            // the worker runs.
            for (int i = 0; i < kTasksEach; ++i)
                MainThreadQueue::Post([&, t, i] {
                    if (std::this_thread::get_id() != mainThread)
                        ++offMainThread;
                    ranByThread[t].push_back(i);
                });
        });

    // Drain while the workers are still posting.
    int ran = 0;
    // The time limit turns a lost task into a failed count instead of an endless loop.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ran < kThreads * kTasksEach && std::chrono::steady_clock::now() < deadline)
        ran += MainThreadQueue::RunPending();
    for (auto& worker : workers)
        worker.join();

    EXPECT_EQ(ran, kThreads * kTasksEach);
    EXPECT_EQ(offMainThread, 0);
    for (const auto& ran : ranByThread) {
        ASSERT_EQ(static_cast<int>(ran.size()), kTasksEach);
        // Order is promised per posting thread; how the four sequences interleave is left open.
        for (int i = 0; i < kTasksEach; ++i)
            ASSERT_EQ(ran[i], i);
    }
    EXPECT_EQ(MainThreadQueue::RunPending(), 0);
}

TEST_F(MainThreadQueueTest, TaskPostedWhileRunningWaitsForTheNextCall) {
    std::vector<std::string> ran;
    MainThreadQueue::Post([&] {
        ran.push_back("first");
        MainThreadQueue::Post([&] { ran.push_back("posted by first"); });
    });
    MainThreadQueue::Post([&] { ran.push_back("second"); });

    // The count covers the two tasks queued at the time of the call. Running the nested one too
    // could keep a self-posting task going forever.
    EXPECT_EQ(MainThreadQueue::RunPending(), 2);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(MainThreadQueue::RunPending(), 1);
    EXPECT_EQ(ran.back(), "posted by first");
}

TEST_F(MainThreadQueueTest, FailingTaskIsLoggedAndDoesNotDropTheOthers) {
    engine::LogCapture log;
    bool after = false;
    MainThreadQueue::Post([] { throw std::runtime_error("request refused"); });
    MainThreadQueue::Post([&] { after = true; });
    // The task that throws counts as run, too.
    EXPECT_EQ(MainThreadQueue::RunPending(), 2);
    EXPECT_TRUE(after);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "request refused"), 1);
}

} // namespace
