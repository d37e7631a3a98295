// While a render runs without a window, a termination signal (Ctrl+C's SIGINT, SIGTERM, SIGHUP)
// does not end the process at once: it asks the render to stop, so that the render can remove the
// unfinished file it writes beside its output. The process then ends as the signal would have
// ended it.
#pragma once

#include <atomic>

namespace tamble {

class RenderSignals {
 public:
  // Installs the handlers: a termination signal sets `stop` (borrowed; it outlives this object).
  explicit RenderSignals(std::atomic<bool>* stop);
  // Restores the default handling.
  ~RenderSignals();
  RenderSignals(const RenderSignals&) = delete;
  RenderSignals& operator=(const RenderSignals&) = delete;

  // When a termination signal came: restores its default handling and raises it again, which ends
  // the process as that signal ends it. Returns only when none came.
  void EndIfSignalled();
};

}  // namespace tamble
