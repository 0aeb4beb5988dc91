/*
 * Connects cpp-httplib to BoardService. bind() takes the port; run() then blocks while the library
 * accepts connections and hands each to BoundedTaskQueue, whose threads run one shared handler
 * that copies the request into a BoardRequest and the answer back. When the queue is full, the
 * accepting thread serves the connection itself with the shedding flag up, and the handler answers
 * without touching the service. stop() ends run() from another thread.
 */
#include "board/BoardHttpServer.h"

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "board/BoardService.h"
#include "engine/base/Log.h"

namespace board {

namespace {

// One flag per thread, so raising it on the accepting thread does not turn away requests the pool
// is serving at that moment.
thread_local bool shedding = false;

// httplib's own pool queues connections without bound. This one holds at most `waiting`; a
// connection past that is served on the accepting thread with a 503, so a flood is answered at
// once instead of piling up.
class BoundedTaskQueue final : public httplib::TaskQueue {
public:
  BoundedTaskQueue(int threads, size_t waiting) : waiting_(waiting) {
    // At least one thread, or queued jobs would never be taken.
    for (int i = 0; i < std::max(threads, 1); ++i) threads_.emplace_back([this] { work(); });
  }
  ~BoundedTaskQueue() override { shutdown(); }

  void enqueue(std::function<void()> fn) override {
    {
      std::lock_guard lock(mutex_);
      if (!stopping_ && jobs_.size() < waiting_) {
        jobs_.push_back(std::move(fn));
        ready_.notify_one();
        return;
      }
    }
    // Reached with the lock released: fn serves a whole connection, and the pool's threads need
    // the mutex meanwhile.
    shedding = true;
    fn();
    shedding = false;
  }

  void shutdown() override {
    {
      std::lock_guard lock(mutex_);
      // The destructor calls this too, perhaps a second time, and a thread can be joined only
      // once.
      if (stopping_) return;
      stopping_ = true;
    }
    ready_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

private:
  void work() {
    for (;;) {
      std::function<void()> fn;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, and nothing left to serve
        fn = std::move(jobs_.front());
        jobs_.pop_front();
      }
      fn();
    }
  }

  size_t waiting_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

void answer(const BoardResponse& response, httplib::Response& res) {
  res.status = response.status;
  res.set_content(response.body, response.contentType.c_str());
  if (response.retryAfter > 0) res.set_header("Retry-After", std::to_string(response.retryAfter));
}

}  // namespace

BoardHttpServer::BoardHttpServer(BoardService& service, const BoardHttpOptions& options)
    : service_(service), server_(std::make_unique<httplib::Server>()) {
  const int threads = options.threads;
  const size_t waiting = options.waitingConnections;
  // The library takes ownership of the queue. The two numbers are copied because options may be
  // gone by the time the library asks for one.
  server_->new_task_queue = [threads, waiting] { return new BoundedTaskQueue(threads, waiting); };
  server_->set_payload_max_length(options.maxBodyBytes);
  server_->set_read_timeout(options.readTimeoutSeconds, 0);
  server_->set_write_timeout(options.readTimeoutSeconds, 0);
  if (!options.staticDir.empty()) {
    if (!server_->set_mount_point("/", options.staticDir))
      engine::logWarning("board: cannot serve files from %s: not a folder", options.staticDir.c_str());
    // What a browser page of the game is made of, beyond the types the library knows.
    server_->set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
    server_->set_file_extension_and_mimetype_mapping("webmanifest", "application/manifest+json");
    server_->set_file_extension_and_mimetype_mapping("data", "application/octet-stream");
  }

  const auto handler = [this](const httplib::Request& req, httplib::Response& res) {
    if (shedding) {
      answer(BoardService::busy(), res);
      // Without this the client could keep the connection open and hold up the accepting thread
      // with more requests.
      res.set_header("Connection", "close");
      return;
    }
    BoardRequest request{req.method, req.path, {}, req.body, req.remote_addr};
    for (const auto& [name, value] : req.params) request.query.emplace(name, value);
    answer(service_.handle(request), res);
  };
  // Everything not served as a file reaches the service, which answers unknown paths itself.
  server_->Get(".*", handler);
  server_->Post(".*", handler);
  server_->Put(".*", handler);
  server_->Delete(".*", handler);
  server_->Patch(".*", handler);
  // Only a 413, which the library can set before the handler runs, gets its body here; other
  // errors keep the one they came with.
  server_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.status == 413) res.set_content(R"({"error":"the request is too large"})", "application/json");
  });
  // What escapes the handler ends here: the log gets the exception's text, the client only a
  // general message.
  server_->set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr e) {
    std::string what = "unknown";
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      what = ex.what();
    } catch (...) {
    }
    engine::logError("board: %s %s failed: %s", req.method.c_str(), req.path.c_str(), what.c_str());
    res.status = 500;
    res.set_content(R"({"error":"the board failed on this request"})", "application/json");
  });
}

BoardHttpServer::~BoardHttpServer() { stop(); }

bool BoardHttpServer::bind(const std::string& host, int port) {
  // port_ becomes the port in use, or -1 on failure. With port 0 it is the one the system picked,
  // so port() means something only after this call.
  port_ = port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, port) ? port : -1);
  if (port_ <= 0) {
    engine::logError("board: cannot listen on %s port %d", host.c_str(), port);
    return false;
  }
  return true;
}

bool BoardHttpServer::run() { return server_->listen_after_bind(); }

void BoardHttpServer::stop() {
  if (server_->is_running()) server_->stop();
}

}  // namespace board
