#include "clock/StepHelper.h"

#if defined(__linux__) || defined(__APPLE__)
#include <pthread.h>
#include <sched.h>
#endif

#include "sound/ThreadName.h"

namespace tamble {

StepHelper::StepHelper() {
  wanted_ = ThisThreadsScheduling();
  thread_ = std::thread(&StepHelper::Run, this);
}

StepHelper::~StepHelper() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

StepHelper::Scheduling StepHelper::ThisThreadsScheduling() {
  Scheduling scheduling;
#if defined(__linux__) || defined(__APPLE__)
  sched_param param{};
  if (pthread_getschedparam(pthread_self(), &scheduling.policy, &param) == 0) {
    scheduling.priority = param.sched_priority;
  }
#endif
  return scheduling;
}

void StepHelper::Start(void (*job)(void*), void* context) {
  const Scheduling caller = ThisThreadsScheduling();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = job;
    context_ = context;
    busy_ = true;
    wanted_ = caller;
  }
  wake_.notify_one();
}

void StepHelper::Finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (job_) {
    // The thread has not even woken: the caller did it all, and the job is withdrawn.
    job_ = nullptr;
    busy_ = false;
    return;
  }
  done_.wait(lock, [this] { return !busy_; });
}

void StepHelper::Run() {
  NameThisThread("tamble-helper");
  Scheduling have = ThisThreadsScheduling();
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return ending_ || job_ != nullptr; });
    if (ending_) return;
    void (*job)(void*) = job_;
    void* context = context_;
    const Scheduling wanted = wanted_;
    job_ = nullptr;
    lock.unlock();
#if defined(__linux__) || defined(__APPLE__)
    // The caller waits for this half: on a busy machine it must not wait behind threads that its
    // own scheduling would have kept out of the way. Where the system refuses, nothing changes.
    if (wanted != have) {
      sched_param param{};
      param.sched_priority = wanted.priority;
      if (pthread_setschedparam(pthread_self(), wanted.policy, &param) == 0) have = wanted;
    }
#else
    (void)wanted;
#endif
    job(context);
    lock.lock();
    busy_ = false;
    done_.notify_one();
  }
}

}  // namespace tamble
