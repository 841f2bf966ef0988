#pragma once

#include <filesystem>

// The PEM file of certificate authorities that TLS servers are verified against instead of the system's store,
// as SetTestCertificateAuthorities named it; empty (the default): the system's store.
std::filesystem::path TestCertificateAuthorities();

// Tests only: engines created from now on trust the certificates of `bundle` and no others, and the browser
// control takes a server certificate found in it as trusted; an empty path restores the system's store.
void SetTestCertificateAuthorities(const std::filesystem::path& bundle);
