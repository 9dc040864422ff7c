// A small pool of helper threads for the rows or slices of one picture: Run
// hands out job indices in increasing order to the helpers and the calling
// thread and returns when every job is done. Jobs must not share what they
// write (or must order it themselves, as a wavefront does).
#ifndef KIV_DSP_WORKER_POOL_H
#define KIV_DSP_WORKER_POOL_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kiv::dsp {

class WorkerPool {
 public:
  // threads: all threads that work, the caller included (1: no helpers).
  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int threads() const { return static_cast<int>(helpers_.size()) + 1; }
  // Calls job(i) once for every i in [0, count).
  void Run(int count, const std::function<void(int)>& job);
  // The same on the helpers alone, returning at once: the caller goes on with
  // other work and then calls Wait (job must live until then). Without
  // helpers Start runs every job itself.
  void Start(int count, const std::function<void(int)>& job);
  void Wait();
  // Between Start and Wait: runs one job nobody has taken yet on the calling
  // thread; false when none is left.
  bool HelpOne();

 private:
  void Work();
  void HelperLoop();

  std::vector<std::thread> helpers_;
  std::mutex mutex_;
  std::condition_variable start_, finished_;
  const std::function<void(int)>* job_ = nullptr;
  int count_ = 0;
  std::atomic<int> next_{0};
  int busy_ = 0;             // helpers still in the current round
  uint64_t round_ = 0;
  bool stop_ = false;
};

}  // namespace kiv::dsp

#endif
