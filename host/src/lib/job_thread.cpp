#include "lib/job_thread.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>

#include "appshell/fatal.hpp"

namespace quenloft {

// Kept by the thread too, so that a thread let go at the end never outlives what it reads.
struct JobThread::Shared {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> jobs;
  bool stopping = false;
  bool busy = false;
};

void JobThread::work(const std::shared_ptr<Shared>& shared) {
  std::unique_lock lock(shared->mutex);
  for (;;) {
    shared->wake.wait(lock, [&] { return shared->stopping || !shared->jobs.empty(); });
    if (shared->stopping) return;
    std::function<void()> job = std::move(shared->jobs.front());
    shared->jobs.pop_front();
    shared->busy = true;
    lock.unlock();
    // A thread's entry is a frame no exception may leave.
    appshell::run_guarded("a job of the program's work thread", job);
    job = nullptr;  // what it holds goes here, not under the lock
    lock.lock();
    shared->busy = false;
  }
}

JobThread::~JobThread() { stop(); }

bool JobThread::run(std::function<void()> job) {
  if (!shared_) {
    auto shared = std::make_shared<Shared>();
    try {
      thread_ = std::thread(work, shared);
    } catch (const std::system_error&) {
      return false;
    }
    shared_ = std::move(shared);
  }
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->stopping) return false;
    shared_->jobs.push_back(std::move(job));
  }
  shared_->wake.notify_one();
  return true;
}

void JobThread::stop() {
  if (!shared_ || !thread_.joinable()) return;
  bool busy = false;
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
    dropped.swap(shared_->jobs);
    busy = shared_->busy;
  }
  shared_->wake.notify_one();
  // Idle, the thread sees `stopping` before any further job and ends at once.
  if (busy) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

}  // namespace quenloft
