#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "board/RunChecker.h"

namespace board {

// Runs waiting for verification, at most `capacity` of them, worked off by a fixed number of
// threads that each own a verifier. A run that does not fit is refused at once, never held.
class VerificationQueue {
public:
  using MakeChecker = std::function<std::unique_ptr<RunChecker>()>;

  VerificationQueue(const MakeChecker& make, int workers, size_t capacity, std::chrono::milliseconds cpuBudget);
  ~VerificationQueue();
  VerificationQueue(const VerificationQueue&) = delete;
  VerificationQueue& operator=(const VerificationQueue&) = delete;

  // The verdict to come, or nothing when the queue is full. A verifier that throws passes its
  // exception on through the future.
  std::optional<std::future<RunVerdict>> submit(std::string runFile);
  // Runs waiting for a worker.
  size_t waiting();

private:
  struct Job {
    std::string runFile;
    std::promise<RunVerdict> verdict;
  };
  void work(RunChecker& verifier);

  size_t capacity_;
  std::chrono::milliseconds cpuBudget_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::vector<std::unique_ptr<RunChecker>> verifiers_;
  std::vector<std::thread> threads_;
};

}  // namespace board
