// The program's work thread: one thread besides the main one, jobs in the order given, and
// an end that drops what has not begun without waiting for what has.

#include "lib/job_thread.hpp"

#include <windows.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace quenloft {
namespace {

using namespace std::chrono_literals;

TEST(JobThread, RunsTheJobsOneAfterAnotherInTheOrderGivenOffTheCallersThread) {
  JobThread jobs;
  std::mutex mutex;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  std::promise<void> last;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(jobs.run([&, i] {
      // Overlapping jobs would interleave here.
      {
        std::lock_guard lock(mutex);
        order.push_back(i);
      }
      std::this_thread::sleep_for(10ms);
      std::lock_guard lock(mutex);
      order.push_back(-i);
      threads.push_back(std::this_thread::get_id());
      if (i == 4) last.set_value();
    }));
  }
  ASSERT_EQ(last.get_future().wait_for(10s), std::future_status::ready);
  std::lock_guard lock(mutex);
  EXPECT_EQ(order, (std::vector<int>{0, 0, 1, -1, 2, -2, 3, -3, 4, -4}));
  for (const std::thread::id id : threads) {
    EXPECT_EQ(id, threads.front()) << "one thread for all";
    EXPECT_NE(id, std::this_thread::get_id());
  }
}

TEST(JobThread, StopDropsJobsNotBegunAndDoesNotWaitForTheOneInProgress) {
  // Shared with the thread, which is let go while it still runs.
  struct Held {
    std::promise<void> started;
    std::promise<void> release;
    std::atomic<bool> later_ran = false;
  };
  auto held = std::make_shared<Held>();
  std::shared_future<void> release = held->release.get_future().share();
  JobThread jobs;
  ASSERT_TRUE(jobs.run([held, release] {
    held->started.set_value();
    release.wait_for(30s);
  }));
  ASSERT_TRUE(jobs.run([held] { held->later_ran = true; }));
  ASSERT_EQ(held->started.get_future().wait_for(10s), std::future_status::ready);

  const auto before = std::chrono::steady_clock::now();
  jobs.stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 1s) << "the job in progress was waited for";
  EXPECT_FALSE(jobs.run([held] { held->later_ran = true; })) << "nothing is taken after the stop";
  held->release.set_value();
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(held->later_ran) << "a job not begun ran after the stop";
}

TEST(JobThread, AnIdleThreadEndsWithTheStop) {
  JobThread jobs;
  std::promise<DWORD> ran;
  ASSERT_TRUE(jobs.run([&] { ran.set_value(GetCurrentThreadId()); }));
  const DWORD id = ran.get_future().get();
  const HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, id);
  ASSERT_NE(thread, nullptr);
  std::this_thread::sleep_for(200ms);  // back to waiting for work
  jobs.stop();
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << "joined, not let go";
  CloseHandle(thread);
}

}  // namespace
}  // namespace quenloft
