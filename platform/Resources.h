#pragma once

#include <string>

// The program's own resources, found by name and type ("HeaderOptions" of type "TXT"). Gives the
// resource's bytes as stored; throws PollinatorError when the program holds no such resource.
std::string LoadResource(const std::string& name, const std::string& type);
