#pragma once
// Points the game's server-side services at the maker's server ("http(s)://host[:port]", a build
// setting or cuplora --server) and starts them the way the boot does: the remote configuration is
// fetched from {server}/JSON/Config (unless the build names a configuration address of its own) and
// the promotion list is requested without waiting for it. An empty address changes nothing: the
// promotion and the feedback stay off and nothing is requested.

#include <string>

void ConnectMakerServer(const std::string& serverUrl);
