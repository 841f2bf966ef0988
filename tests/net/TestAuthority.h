#pragma once

#include "support/TempDir.h"

#include <filesystem>
#include <string>

// A certificate authority made for one test run, and one server certificate it signed for 127.0.0.1 and
// localhost. Nothing trusts it until a test hands authority() to SetTestCertificateAuthorities.
class TestAuthority
{
public:
    TestAuthority();

    // False when openssl is missing or failed: the files are not there.
    bool made() const { return m_made; }
    std::filesystem::path authority() const { return m_folder.file("ca.pem"); }
    std::filesystem::path serverCertificate() const { return m_folder.file("server.pem"); }
    std::filesystem::path serverKey() const { return m_folder.file("server-key.pem"); }

    static constexpr const char* kSubject = "CN=Pollinator Test Authority";

private:
    bool make() const;

    TempDir m_folder;
    bool m_made;
};
