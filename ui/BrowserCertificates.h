#pragma once

class QWebEnginePage;

// `page` refuses a server certificate that the system's store does not vouch for, as the browser does by itself,
// with one exception for tests: a certificate that is itself in the file SetTestCertificateAuthorities names, and
// whose only fault is that no trusted authority signed it.
void AcceptTestCertificates(QWebEnginePage& page);
