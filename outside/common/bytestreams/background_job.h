// One job at a time on a thread of its own, so that a file transfer (the
// next block read, the last block written) runs while the caller works on
// another block (the authoring library's writers and readers, the analysis'
// file source). The thread lives as long as the object; nothing of it is
// kept in thread storage, and it has ended when the destructor returns.
#ifndef KIV_BYTESTREAMS_BACKGROUND_JOB_H
#define KIV_BYTESTREAMS_BACKGROUND_JOB_H

#include <condition_variable>
#include <mutex>
#include <thread>

namespace kiv {

class BackgroundJob {
 public:
  BackgroundJob() : thread_([this] { Loop(); }) {}
  ~BackgroundJob() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;

  // Starts job(arg) (nothing is allocated: the job's data is the caller's
  // and must stay until it is waited for); the one before must have been
  // waited for.
  void Start(bool (*job)(void*), void* arg) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job_ = job;
      arg_ = arg;
      pending_ = true;
      running_ = true;
    }
    wake_.notify_all();
  }
  // Waits for the job started last and gives its result (true when none was
  // started).
  bool Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return !running_; });
    return result_;
  }

 private:
  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return pending_ || quit_; });
      if (pending_) {
        pending_ = false;
        bool (*const job)(void*) = job_;
        void* const arg = arg_;
        lock.unlock();
        const bool ok = job(arg);
        lock.lock();
        result_ = ok;
        running_ = false;
        done_.notify_all();
        continue;
      }
      if (quit_) return;
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  bool (*job_)(void*) = nullptr;
  void* arg_ = nullptr;
  bool pending_ = false, running_ = false, quit_ = false, result_ = true;
  std::thread thread_;  // last: started once the members above exist
};

}  // namespace kiv

#endif
