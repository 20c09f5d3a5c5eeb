#pragma once

#include <memory>

namespace engine {

struct RoutineState;

// A started routine: whether it has ended, and a way to end it early. Another routine can wait for
// it with co_await.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : m_State(std::move(state)) {}

    bool IsDone() const;
    void Stop();
    const std::shared_ptr<RoutineState>& State() const { return m_State; }

private:
    std::shared_ptr<RoutineState> m_State;
};

} // namespace engine
