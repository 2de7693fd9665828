#pragma once
// One thread of the program's own for work that may take long (the clean-up's folders, the
// recycle bin, the elevated launch that waits out its consent prompt), so that the main
// thread's loop never waits on it. Jobs run one after another, in the order given.
//
// At the end of the program the jobs not begun are dropped; a job in progress is not
// waited for: the thread is let go and the end of the process stops it where it stands.

#include <functional>
#include <memory>
#include <thread>

namespace quenloft {

class JobThread {
 public:
  JobThread() = default;
  ~JobThread();
  JobThread(const JobThread&) = delete;
  JobThread& operator=(const JobThread&) = delete;

  // Queues `job` after every job given before it; the thread starts with the first. False
  // (and `job` dropped) once stopped, or when no thread can be started.
  bool run(std::function<void()> job);

  // No further jobs; those not begun are dropped. An idle thread is joined, a busy one let
  // go. Called from the exit event; later calls do nothing.
  void stop();

 private:
  struct Shared;
  static void work(const std::shared_ptr<Shared>& shared);
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace quenloft
