#pragma once

class QWebEnginePage;

// `page` refuses a server certificate that the system's store does not vouch for, as the browser does by itself,
// with one exception for tests: a certificate that is itself in the file SetTestCertificateAuthorities names, and
// whose only fault is that no trusted authority signed it; while SetBrowserIgnoresCertificateErrors is on, it accepts
// every certificate.
void AcceptTestCertificates(QWebEnginePage& page);

// On: `page` accepts every server certificate, whatever its fault; the user's switch for one session, off at start.
// The browser engine remembers a certificate it accepted for its host until the process ends; Qt offers no way to
// make it forget, so turning the switch off again does not refuse that certificate on the live page.
void SetBrowserIgnoresCertificateErrors(bool ignore);
bool BrowserIgnoresCertificateErrors();
