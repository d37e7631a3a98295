// A second thread that the step may share its quadratic loop with. The model starts no thread
// of its own: whoever owns the clock lends one, so that a tick can use both cores.
#pragma once

namespace tamble {

class HelperThread {
 public:
  virtual ~HelperThread() = default;
  // Starts job(context) on the helper's thread and returns at once. One job at a time: the caller
  // calls Finish before it starts the next.
  virtual void Start(void (*job)(void*), void* context) = 0;
  // Returns once the job started last has returned; a job the thread has not begun by then is
  // withdrawn and never runs, so a job must leave nothing undone that its caller waits for.
  virtual void Finish() = 0;
};

}  // namespace tamble
