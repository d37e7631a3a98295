// The clock's helper thread: every job it is handed either runs to its end before Finish returns or
// never runs at all, job after job; and it runs a job under the scheduling of the thread that
// handed it over.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "clock/StepHelper.h"

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace tamble {
namespace {

struct Job {
  std::atomic<int> started{0};
  std::atomic<int> finished{0};
  std::atomic<bool> release{false};  // the job waits for this before it ends
  int policy = -1;                   // the scheduling policy the job ran under

  static void Run(void* self) {
    auto& job = *static_cast<Job*>(self);
    job.started.fetch_add(1);
#if defined(__linux__)
    sched_param param{};
    pthread_getschedparam(pthread_self(), &job.policy, &param);
#endif
    while (!job.release.load()) std::this_thread::yield();
    job.finished.fetch_add(1);
  }
};

TEST(StepHelper, AJobRunsToItsEndBeforeFinishReturnsOrNotAtAll) {
  StepHelper helper;
  for (int round = 0; round < 200; ++round) {
    Job job;
    job.release = round % 2 == 0;  // every other job holds on until released
    helper.Start(&Job::Run, &job);
    if (round % 4 == 1) {
      // Finish while the job is certainly running: it must wait for the job's end.
      while (job.started.load() == 0) std::this_thread::yield();
      std::thread releaser([&job] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        job.release = true;
      });
      helper.Finish();
      EXPECT_EQ(job.finished.load(), 1) << round;
      releaser.join();
    } else {
      job.release = true;
      helper.Finish();
      // Run once to its end, or withdrawn before it began.
      EXPECT_EQ(job.started.load(), job.finished.load()) << round;
      EXPECT_LE(job.started.load(), 1) << round;
    }
  }
}

#if defined(__linux__)
TEST(StepHelper, RunsAJobUnderTheSchedulingOfTheThreadThatHandedItOver) {
  StepHelper helper;
  int got_policy = -1;
  int ordinary_policy = -1;
  std::thread caller([&] {
    sched_param param{};
    pthread_getschedparam(pthread_self(), &ordinary_policy, &param);
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) != 0) return;
    Job job;
    helper.Start(&Job::Run, &job);
    while (job.started.load() == 0) std::this_thread::yield();
    job.release = true;
    helper.Finish();
    got_policy = job.policy;
  });
  caller.join();
  if (got_policy == -1) GTEST_SKIP() << "this user may not schedule in real time";
  EXPECT_EQ(got_policy, SCHED_FIFO);
  // And back to ordinary scheduling with an ordinary caller.
  Job job;
  helper.Start(&Job::Run, &job);
  while (job.started.load() == 0) std::this_thread::yield();
  job.release = true;
  helper.Finish();
  EXPECT_EQ(job.policy, ordinary_policy);
}
#endif

}  // namespace
}  // namespace tamble
