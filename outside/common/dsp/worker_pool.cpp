/*
 * Shares rounds of numbered jobs between the calling thread and long-lived helpers. OpenRound
 * publishes the job, its count and a new round number under mutex_; threads then claim indices
 * from next_ by atomic increment until they pass count_ or failed_ is set. Each helper checks out
 * of a round through busy_, and CloseRound clears job_ only after WaitForHelpers has seen busy_ at
 * zero. Start leaves its round open, so HelpOne, Wait, the next OpenRound or the destructor has to
 * end it.
 */
#include "worker_pool.h"

namespace kiv::dsp {

namespace {

std::atomic<void* (*)()> g_context_get{nullptr};
std::atomic<void (*)(void*)> g_context_set{nullptr};

// Plain values only: a thread_local with a destructor in a module that is
// loaded and freed keeps the process from ending.
thread_local int t_job_depth = 0;

}  // namespace

void SetThreadContext(ThreadContext context) {
  g_context_get.store(context.get);
  g_context_set.store(context.set);
}

WorkerPool::WorkerPool(int threads) {
  for (int i = 1; i < threads; ++i) helpers_.emplace_back([this] { HelperLoop(); });
}

WorkerPool::~WorkerPool() {
  if (open_) {  // a Start nobody waited for: its helpers leave first
    failed_ = true;
    WaitForHelpers();
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex so that a helper between testing its condition and going to sleep cannot
    // miss the wake-up.
    stop_ = true;
  }
  start_.notify_all();
  for (std::thread& t : helpers_) t.join();
}

bool WorkerPool::InJob() { return t_job_depth > 0; }

bool WorkerPool::RunJob(int i) {
  ++t_job_depth;
  try {
    (*job_)(i);
  } catch (...) {
    --t_job_depth;
    Fail(std::current_exception());
    return false;
  }
  --t_job_depth;
  return true;
}

void WorkerPool::Work() {
  while (!failed_.load(std::memory_order_relaxed)) {
    const int i = next_.fetch_add(1);
    // next_ may overshoot: with 10 jobs and 4 threads it can end at 14, so an index counts only
    // when below count_.
    if (i >= count_ || !RunJob(i)) return;
  }
}

void WorkerPool::Fail(std::exception_ptr e) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!error_) error_ = std::move(e);
  failed_ = true;
}

void WorkerPool::WaitForHelpers() {
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [this] { return busy_ == 0; });
}

void WorkerPool::OpenRound(int count, const std::function<void(int)>& job) {
  if (open_) {  // an earlier Start whose caller left without Wait
    failed_ = true;
    WaitForHelpers();
    open_ = false;
  }
  const ThreadContext handover{g_context_get.load(), g_context_set.load()};
  void* context = handover.get && handover.set ? handover.get() : nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = &job;
    count_ = count;
    next_ = 0;
    failed_ = false;
    error_ = nullptr;
    handover_ = handover;
    context_ = context;
    // Helpers that wake late and find no job left are counted too, so none can still be using job_
    // when the round closes.
    busy_ = static_cast<int>(helpers_.size());
    ++round_;
  }
  start_.notify_all();
}

void WorkerPool::CloseRound() {
  std::exception_ptr e;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = nullptr;
    e.swap(error_);
    failed_ = false;
  }
  // The round's state is cleared before the rethrow, which leaves the pool ready for another
  // round.
  open_ = false;
  if (e) std::rethrow_exception(e);
}

void WorkerPool::Run(int count, const std::function<void(int)>& job) {
  if (helpers_.empty() || count <= 1) {
    for (int i = 0; i < count; ++i) job(i);
    return;
  }
  OpenRound(count, job);
  Work();
  WaitForHelpers();
  CloseRound();
}

void WorkerPool::Start(int count, const std::function<void(int)>& job) {
  if (helpers_.empty()) {
    for (int i = 0; i < count; ++i) job(i);
    return;
  }
  OpenRound(count, job);
  open_ = true;
}

bool WorkerPool::HelpOne() {
  if (!open_) return false;
  if (!failed_.load()) {
    // Looking first keeps repeated calls from driving next_ ever higher; the round stays open for
    // Wait.
    if (next_.load(std::memory_order_relaxed) >= count_) return false;
    const int i = next_.fetch_add(1);
    if (i < count_ && RunJob(i)) return true;
    if (!failed_.load()) return false;
  }
  WaitForHelpers();
  CloseRound();  // a failed round rethrows its exception
  return false;
}

void WorkerPool::Wait() {
  if (!open_) return;
  WaitForHelpers();
  CloseRound();
}

void WorkerPool::HelperLoop() {
  // No round is missed: the next one cannot open until this helper has lowered busy_.
  uint64_t seen = 0;
  for (;;) {
    ThreadContext handover;
    void* context;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      start_.wait(lock, [&] { return stop_ || round_ != seen; });
      if (stop_) return;
      seen = round_;
      handover = handover_;
      context = context_;
    }
    const bool hand_over = handover.get && handover.set;
    void* own = nullptr;
    if (hand_over) {
      own = handover.get();
      handover.set(context);
    }
    Work();
    if (hand_over) handover.set(own);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      --busy_;
    }
    finished_.notify_all();
  }
}

}  // namespace kiv::dsp
