#pragma once

#include "support/wait.h"

#include <gtest/gtest.h>

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

// Runs the task to its end on the event loop and returns its value, or throws
// what it threw. QCoro::waitFor in QCoro 0.8 would hang on an exception.
template <class T>
T finish(QCoro::Task<T> task, int timeoutMs = 30000)
{
    struct State {
        std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
        std::exception_ptr error;
        bool done = false;
    };
    auto state = std::make_shared<State>();
    [](QCoro::Task<T> task, std::shared_ptr<State> state) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                state->value = true;
            } else {
                state->value.emplace(co_await std::move(task));
            }
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done = true;
    }(std::move(task), state);
    if (!waitUntil([&] { return state->done; }, timeoutMs))
        throw std::runtime_error("the task did not finish in time");
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->value);
}

// The exception of type E the task ends with; fails the test when it returns
// or throws something else.
template <class E, class T>
E failureOf(QCoro::Task<T> task)
{
    try {
        finish(std::move(task));
    } catch (const E& error) {
        return error;
    } catch (const std::exception& other) {
        ADD_FAILURE() << "threw another error: " << other.what();
        throw;
    }
    ADD_FAILURE() << "did not throw";
    throw std::runtime_error("did not throw");
}
