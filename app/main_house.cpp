// cuplora-house: the maker's server for development and tests (promotion list and media, feedback,
// remote configuration). See app/HouseServer.h.
//   cuplora-house --data DIR [--port N] [--media DIR] [--host ADDRESS]
#include <csignal>
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "app/HouseServer.h"

namespace {
// A signal handler receives only the signal number, so it reaches the server through this pointer,
// which is null before and after serving.
HouseServer* g_server = nullptr;
// Stopping the server makes the blocking Serve() in main return, so the process leaves through
// main's normal end and the server's destructor runs.
void OnSignal(int) {
  if (g_server) g_server->Stop();
}
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"cuplora-house: stands in for the maker's web server (promotions, feedback, remote configuration)"};
  HouseOptions options;
  std::string data, media;
  app.add_option("--data", data, "Folder of promotions.json, config.json and feedback.sqlite (made when missing)")
      ->required()
      ->type_name("DIR");
  app.add_option("--port", options.port, "Port to listen on (0: any free port, printed at start)")
      ->check(CLI::Range(0, 65535))
      ->type_name("N");
  app.add_option("--media", media, "Folder of the promotion media served under /media/ (default DIR/media)")
      ->type_name("DIR");
  app.add_option("--host", options.host, "Address to listen on (default 127.0.0.1)")->type_name("ADDRESS");
  CLI11_PARSE(app, argc, argv);
  options.data = data;
  options.media = media;

  HouseServer server(options);
  std::string why;
  if (!server.Open(&why)) {
    std::fprintf(stderr, "cuplora-house: %s\n", why.c_str());
    return 1;
  }
  // Comes after Open() has bound the port, so with --port 0 the line shows the port really in use.
  // The flush matters because Serve() blocks next and piped output would stay in the buffer.
  std::printf("cuplora-house: serving %s at %s\n", data.c_str(), server.BaseUrl().c_str());
  std::fflush(stdout);
  // Set before the handlers are installed, so a signal they catch finds the server.
  g_server = &server;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  server.Serve();
  g_server = nullptr;
  return 0;
}
