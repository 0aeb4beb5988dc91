// kestro-board: the leaderboard service. `kestro-board --db board.sqlite` serves on 127.0.0.1:8090.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include "board/BoardHttpServer.h"
#include "board/BoardOptions.h"
#include "board/BoardService.h"
#include "board/BoardStore.h"
#include "board/BuildRunChecker.h"
#include "board/GameRunChecker.h"
#include "board/ProcessRunChecker.h"
#include "board/VerificationQueue.h"
#include "board/WebRunChecker.h"
#include "data/GameConfigDataManager.h"
#include "engine/base/Dictionary.h"
#include "engine/platform/FileUtils.h"
#include "ghost/RunFile.h"

namespace {

// What the browser's runs name as their build (RunFile::thisBuild() of the page's game).
constexpr const char* kBrowserBuild = "wasm32-musl";

// The child each verification worker thread keeps: its asset folders set up once, then runs checked
// one by one, each in a game of its own.
int runVerifyWorker(const board::BoardOptions& options) {
  std::vector<std::string> search = options.assets;
#ifdef KESTRO_DEFAULT_ASSET_DIR
  if (search.empty()) search.push_back(KESTRO_DEFAULT_ASSET_DIR);
#endif
  std::error_code error;
  for (const std::string& dir : options.assets) {
    if (!std::filesystem::is_directory(dir, error)) {
      std::fprintf(stderr, "kestro-board: --assets %s: there is no such folder\n", dir.c_str());
      return 1;
    }
  }
  engine::FileUtils& files = engine::FileUtils::getInstance();
  files.setSearchPaths(search);
  if (!files.isFileExist(GameConfigDataManager::kEncryptedFileName) &&
      !files.isFileExist(GameConfigDataManager::kPlainFileName)) {
    std::fprintf(stderr, "kestro-board: the verifier finds no game configuration in its asset folder (--assets)\n");
    return 1;
  }
  // The game may print to standard output: the verdicts get a descriptor of their own, and what is
  // printed goes to the service's log with the rest.
  const int channel = ::dup(STDIN_FILENO);
  ::dup2(STDERR_FILENO, STDOUT_FILENO);
  // Each build's runs are checked by a simulation of that build: this program's own, and the
  // browser's under Node when it is given.
  board::BuildRunChecker checker(RunFile::thisBuild(), std::make_unique<board::GameRunChecker>());
  if (!options.webVerifier.empty())
    checker.add(kBrowserBuild,
                std::make_unique<board::WebRunChecker>(options.node, options.webVerifier, search.front()));
  return board::ProcessRunChecker::serve(checker, channel, channel);
}

std::string describe(const std::string& db) {
  // A PostgreSQL URI may carry a password: never print it.
  return db.rfind("postgres", 0) == 0 || db.find("dbname=") != std::string::npos ? "PostgreSQL" : "SQLite " + db;
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = board::BoardOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed) return 2;
  const board::BoardOptions& options = *parsed;
  if (options.help) {
    std::printf("%s", board::BoardOptions::usage());
    return 0;
  }
  if (options.verifyWorker) return runVerifyWorker(options);

  // SIGINT and SIGTERM stop the server from a thread of their own; every other thread blocks them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  std::unique_ptr<board::BoardStore> store;
  try {
    store = board::BoardStore::open(options.db, static_cast<size_t>(options.connections));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kestro-board: cannot open the board: %s\n", e.what());
    return 1;
  }
  std::error_code error;
  std::vector<std::string> worker = {std::filesystem::read_symlink("/proc/self/exe", error).string(),
                                     "--verify-worker"};
  for (const std::string& dir : options.assets) {
    worker.push_back("--assets");
    worker.push_back(std::filesystem::absolute(dir, error).string());
  }
  if (!options.webVerifier.empty()) {
    if (!std::filesystem::is_regular_file(options.webVerifier, error)) {
      std::fprintf(stderr, "kestro-board: --web-verifier %s: there is no such file\n", options.webVerifier.c_str());
      return 1;
    }
    worker.insert(worker.end(), {"--web-verifier", std::filesystem::absolute(options.webVerifier, error).string(),
                                 "--node", options.node});
  }
  board::VerificationQueue queue([&] { return std::make_unique<board::ProcessRunChecker>(worker); }, options.workers,
                                 static_cast<size_t>(options.queue), std::chrono::milliseconds(options.cpuBudgetMs));
  board::BoardService service(*store, queue, options.limits);
  board::BoardHttpServer server(service, options.http);
  if (!server.bind(options.host, options.port)) return 1;
  std::printf("kestro-board: serving http://%s:%d/ from %s, %d verification workers\n", options.host.c_str(),
              server.port(), describe(options.db).c_str(), options.workers);
  std::fflush(stdout);

  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
  });
  const bool served = server.run();
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  std::printf("kestro-board: stopped\n");
  return served ? 0 : 1;
}
