// The clock's second thread: started once, asleep between ticks, it shares a step's quadratic loop
// when the model hands it a part. It follows the scheduling of the thread that hands it a job (real
// time or ordinary), so that both threads of a tick are treated alike by the system.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "model/HelperThread.h"

namespace tamble {

class StepHelper : public HelperThread {
 public:
  StepHelper();
  // Ends the thread; no job may be running.
  ~StepHelper() override;
  StepHelper(const StepHelper&) = delete;
  StepHelper& operator=(const StepHelper&) = delete;

  void Start(void (*job)(void*), void* context) override;
  void Finish() override;

 private:
  // What the caller's scheduling is: policy and priority, as pthread reports them.
  struct Scheduling {
    int policy = 0;
    int priority = 0;
    bool operator!=(const Scheduling& o) const {
      return policy != o.policy || priority != o.priority;
    }
  };
  static Scheduling ThisThreadsScheduling();
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;  // a job came, or the end
  std::condition_variable done_;  // the job returned
  void (*job_)(void*) = nullptr;  // guarded by mutex_; null: none waiting
  void* context_ = nullptr;       // guarded by mutex_
  bool busy_ = false;             // guarded by mutex_: a job is waiting or running
  bool ending_ = false;           // guarded by mutex_
  Scheduling wanted_;             // guarded by mutex_: the scheduling of the last job's caller
  std::thread thread_;
};

}  // namespace tamble
