// SPDX-License-Identifier: BSL-1.0
// A lazy task, as small as a coroutine test needs: it starts when awaited or
// run, gives its value to whoever awaits it, and resumes that awaiter when it
// ends. It has no executor: a task resumed on another thread goes on there.
#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

namespace lazy {

template <class T>
class [[nodiscard]] Task {
 public:
  struct promise_type {
    std::optional<T> value;
    std::coroutine_handle<> awaiter;

    Task get_return_object() noexcept {
      return Task(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept { return ResumeAwaiter{}; }
    // By value, so that `co_return` takes whatever converts to `T`.
    void return_value(T result) { value.emplace(std::move(result)); }
    void unhandled_exception() noexcept { std::terminate(); }
  };

  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  Task& operator=(Task&&) = delete;
  ~Task() {
    if (handle_) {
      handle_.destroy();
    }
  }

  [[nodiscard]] bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiter) noexcept {
    handle_.promise().awaiter = awaiter;
    return handle_;
  }
  T await_resume() { return std::move(*handle_.promise().value); }

  // Starts the task on this thread; its value, once it has ended, which it
  // has when nothing it awaits moved it to another thread.
  T run() && {
    handle_.resume();
    if (!handle_.done()) {
      std::terminate();
    }
    return std::move(*handle_.promise().value);
  }

  // Starts the task, which may end on another thread; `value()` once it has.
  void start() { handle_.resume(); }
  [[nodiscard]] T value() && { return std::move(*handle_.promise().value); }

 private:
  struct ResumeAwaiter {
    [[nodiscard]] bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> ending) noexcept {
      const std::coroutine_handle<> awaiter = ending.promise().awaiter;
      return awaiter ? awaiter : std::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };

  explicit Task(std::coroutine_handle<promise_type> handle) noexcept : handle_(handle) {}

  std::coroutine_handle<promise_type> handle_;
};

}  // namespace lazy
