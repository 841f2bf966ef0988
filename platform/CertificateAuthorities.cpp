#include "platform/CertificateAuthorities.h"

#include <mutex>

namespace {

std::mutex& guard()
{
    static std::mutex mutex;
    return mutex;
}

std::filesystem::path& testBundle()
{
    static std::filesystem::path bundle;
    return bundle;
}

} // namespace

std::filesystem::path TestCertificateAuthorities()
{
    // Engines may be made on a worker thread while a test sets the file.
    const std::lock_guard<std::mutex> lock(guard());
    return testBundle();
}

void SetTestCertificateAuthorities(const std::filesystem::path& bundle)
{
    const std::lock_guard<std::mutex> lock(guard());
    testBundle() = bundle;
}
