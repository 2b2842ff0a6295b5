#pragma once
// Points the game's server-side services at the maker's server ("http(s)://host[:port]", a build
// setting or cuplora --server): the promotion list, the rating feedback and the remote
// configuration. It starts the remote configuration's fetch from {server}/JSON/Config
// (unless the build names a configuration address of its own); the boot asks for the promotion list
// later, from the address set here. An empty address changes nothing: the promotion and the
// feedback stay off and nothing is requested.

#include <string>

void ConnectMakerServer(const std::string& serverUrl);
