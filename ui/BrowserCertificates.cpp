/*
 * Lets a page go on after a certificate error if the browser settings ignore such errors or if the
 * certificate is one of the configured test certificates.
 */
#include "ui/BrowserCertificates.h"

#include "ui/BrowserProcessSettings.h"

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>

namespace {

bool isTestCertificate(const QWebEngineCertificateError& error)
{
    const std::filesystem::path authorities = BrowserSettings().testCertificateAuthorities();
    const QList<QSslCertificate> chain = error.certificateChain();
    if (authorities.empty() || chain.isEmpty()
        || error.type() != QWebEngineCertificateError::CertificateAuthorityInvalid) {
        return false;
    }
    // Looks for the server's own certificate, the first of the chain, in the file itself; being
    // signed by one listed there is not enough.
    return QSslCertificate::fromPath(QString::fromStdString(authorities.string())).contains(chain.first());
}

} // namespace

void AcceptTestCertificates(QWebEnginePage& page)
{
    QObject::connect(&page, &QWebEnginePage::certificateError, &page, [](const QWebEngineCertificateError& error) {
        if (BrowserSettings().ignoreCertificateErrors || isTestCertificate(error)) {
            // Accepting needs a non-const object, and the signal hands over a const one.
            QWebEngineCertificateError answer = error;
            answer.acceptCertificate();
        }
    });
}
