// Timed sequences as C++20 coroutines.
//
// A sequence is a function returning Task that co_awaits WaitForSeconds (scaled
// time), WaitForSecondsRealtime (real time) or NextFrame(). It is started on a
// component (Component::StartCoroutine), which owns it: the world resumes it
// when its wait is over and destroys it, running its locals' destructors, when
// it is stopped or its object is deactivated or destroyed.
//
// Pitfalls: a coroutine lambda's captures are gone after the first suspension,
// and reference parameters dangle. Write sequences as member functions taking
// values.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

struct WaitRequest {
  enum class Kind { None, Scaled, Real, Frame };
  Kind kind = Kind::None;
  double seconds = 0.0;
};

class Task {
 public:
  struct promise_type {
    WaitRequest request;
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : handle_(h) {}
  Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle handle() const { return handle_; }
  bool done() const { return !handle_ || handle_.done(); }
  // Runs the sequence up to its next wait; returns what it now waits for.
  WaitRequest Resume() {
    handle_.promise().request = {};
    handle_.resume();
    return handle_.done() ? WaitRequest{} : handle_.promise().request;
  }
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

 private:
  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  WaitRequest request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) noexcept { h.promise().request = request; }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `seconds` of scaled game time; frozen while the time scale is 0.
inline detail::WaitAwaiter WaitForSeconds(double seconds) {
  return {{WaitRequest::Kind::Scaled, seconds}};
}
// Waits `seconds` of real time, whatever the time scale.
inline detail::WaitAwaiter WaitForSecondsRealtime(double seconds) {
  return {{WaitRequest::Kind::Real, seconds}};
}
// Waits until the next frame.
inline detail::WaitAwaiter NextFrame() {
  return {{WaitRequest::Kind::Frame, 0.0}};
}

// Identifies one started sequence, to stop it.
struct CoroutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

}  // namespace engine
