/*
 * Hands runs from submitting threads to workers through a deque guarded by one mutex. The
 * submitter keeps a future while the job carries the matching promise, which a worker fulfils with
 * a verdict or an exception. Checking happens outside the lock, so submissions continue meanwhile.
 */
#include "board/VerificationQueue.h"

namespace board {

VerificationQueue::VerificationQueue(const MakeChecker& make, int workers, size_t capacity,
                                     std::chrono::milliseconds cpuBudget)
    : capacity_(capacity), cpuBudget_(cpuBudget) {
  // A worker count of 0 or less still gives one verifier. All are built before the first thread
  // starts, so a throwing factory leaves no thread running.
  for (int i = 0; i < std::max(workers, 1); ++i) verifiers_.push_back(make());
  for (auto& verifier : verifiers_) threads_.emplace_back([this, v = verifier.get()] { work(*v); });
}

VerificationQueue::~VerificationQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (std::thread& t : threads_) t.join();
  // The workers have been joined, so the leftover jobs are touched without the lock.
  for (Job& job : jobs_)
    job.verdict.set_exception(std::make_exception_ptr(std::runtime_error("the board is shutting down")));
}

std::optional<std::future<RunVerdict>> VerificationQueue::submit(std::string runFile) {
  std::future<RunVerdict> verdict;
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || jobs_.size() >= capacity_) return std::nullopt;
    jobs_.push_back(Job{std::move(runFile), {}});
    // Taken under the lock: once it is released, a worker may already have moved the job out.
    verdict = jobs_.back().verdict.get_future();
  }
  ready_.notify_one();
  return verdict;
}

size_t VerificationQueue::waiting() {
  std::lock_guard lock(mutex_);
  return jobs_.size();
}

void VerificationQueue::work(RunChecker& verifier) {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Stopping wins over waiting jobs; the destructor answers those.
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    try {
      job.verdict.set_value(verifier.verify(job.runFile, cpuBudget_));
    } catch (...) {
      job.verdict.set_exception(std::current_exception());
    }
  }
}

}  // namespace board
