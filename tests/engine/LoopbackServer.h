#pragma once
// A real HTTP server on 127.0.0.1 and a free port, running on a thread of its own for one test.
// Handlers are httplib's; Hang() makes a path accept the request and never answer until the server
// is torn down (for time-out tests).

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>

class LoopbackServer {
 public:
  LoopbackServer() {
    m_port = m_server.bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // stop() does nothing to a server that is not listening yet: a test that ended before the thread
    // got going would leave it blocked in accept() for ever and the destructor waiting on it.
    if (m_port > 0)
      while (!m_server.is_running()) std::this_thread::yield();
  }
  ~LoopbackServer() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_released = true;
    }
    m_release.notify_all();
    m_server.stop();
    m_thread.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& Server() { return m_server; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

  // Requests to `path` (GET, or POST when `post`) wait, unanswered, until the server goes away.
  void Hang(const std::string& path, bool post = false) {
    auto hang = [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock<std::mutex> lock(m_mutex);
      ++m_hung;
      m_hungChanged.notify_all();
      m_release.wait(lock, [this] { return m_released; });
      res.status = 204;
    };
    if (post)
      m_server.Post(path, hang);
    else
      m_server.Get(path, hang);
  }
  // Waits (at most `seconds` of real time) until `count` requests hang; how many do.
  int WaitHung(int count, double seconds) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_hungChanged.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return m_hung >= count; });
    return m_hung;
  }

 private:
  httplib::Server m_server;
  int m_port = 0;
  std::thread m_thread;
  std::mutex m_mutex;
  std::condition_variable m_release;
  std::condition_variable m_hungChanged;
  bool m_released = false;
  int m_hung = 0;
};
