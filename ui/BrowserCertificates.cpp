#include "ui/BrowserCertificates.h"

#include "platform/CertificateAuthorities.h"

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>

namespace {

bool g_ignoreCertificateErrors = false;

bool isTestCertificate(const QWebEngineCertificateError& error)
{
    const std::filesystem::path authorities = TestCertificateAuthorities();
    const QList<QSslCertificate> chain = error.certificateChain();
    if (authorities.empty() || chain.isEmpty()
        || error.type() != QWebEngineCertificateError::CertificateAuthorityInvalid) {
        return false;
    }
    return QSslCertificate::fromPath(QString::fromStdString(authorities.string())).contains(chain.first());
}

} // namespace

void AcceptTestCertificates(QWebEnginePage& page)
{
    QObject::connect(&page, &QWebEnginePage::certificateError, &page, [](const QWebEngineCertificateError& error) {
        if (g_ignoreCertificateErrors || isTestCertificate(error)) {
            QWebEngineCertificateError answer = error;
            answer.acceptCertificate();
        }
    });
}

void SetBrowserIgnoresCertificateErrors(bool ignore)
{
    g_ignoreCertificateErrors = ignore;
}

bool BrowserIgnoresCertificateErrors()
{
    return g_ignoreCertificateErrors;
}
