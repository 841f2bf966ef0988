/*
 * Shows one finished exchange as text in three read-only boxes and a label, with a waterfall for
 * its times. The helper functions each build the whole text of one control from the
 * ExchangeDetails, and showDetails puts them in place, replacing what an earlier exchange left
 * there. The same window can therefore be filled again and again. showDetails only fills the
 * controls; making the window visible is left to the caller.
 */
#include "forms/untFrmExchangeDetails.h"

#include "forms/TransferWaterfall.h"
#include "platform/AnsiQString.h"
#include "platform/ExchangeDetails.h"
#include "ui/NamedWidgets.h"
#include "util/UTF8Unit.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Wire text as the box shows it: one line break per line, the bytes read as the window reads every response.
QString wireText(const std::string& bytes)
{
    QString text = AnsiToQString(bytes);
    // Only the pair is folded: a lone CR or LF in the bytes stays as it came.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

QString hopTitle(size_t index, const ExchangeHop& hop)
{
    // Hops count from 1 on screen, so index 0 gives "[1] ". The URL is joined on after arg has
    // run, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("[%1] ").arg(index + 1) + wireText(hop.url) + QLatin1Char('\n');
}

QString bytesText(int64_t bytes)
{
    return AnsiToQString(FormatByteSize(bytes)).trimmed();
}

QString sentRequestsText(const ExchangeDetails& details)
{
    QString text;
    for (size_t i = 0; i < details.hops.size(); ++i) {
        const ExchangeHop& hop = details.hops[i];
        text += hopTitle(i, hop) + wireText(hop.sentHead);
        // The body appears only as its size; the head is shown in full.
        text += QStringLiteral("(请求体 %1 字节)\n\n").arg(hop.sentBodySize);
    }
    // The notes belong to the exchange as a whole, so they follow the last hop.
    for (const std::string& note : details.notes) {
        text += QStringLiteral("提示: ") + AnsiToQString(note) + QLatin1Char('\n');
    }
    return text;
}

QString hopsText(const ExchangeDetails& details)
{
    QString text;
    for (size_t i = 0; i < details.hops.size(); ++i) {
        const ExchangeHop& hop = details.hops[i];
        // A hop without a status line still gets its entry, so its number matches the same hop in
        // the sent requests.
        const QString status = hop.statusLine.empty() ? QStringLiteral("(没有收到回应)") : wireText(hop.statusLine);
        text += hopTitle(i, hop) + status + QLatin1Char('\n') + wireText(hop.headerLines) + QLatin1Char('\n');
    }
    return text;
}

QString connectionText(const ExchangeDetails& details)
{
    const QString none = QStringLiteral("-");
    // The port is shown only together with an address; without one the dash stands for both.
    const QString address = details.remoteAddress.empty()
        ? none
        : AnsiToQString(details.remoteAddress) + QStringLiteral(":%1").arg(details.remotePort);
    return QStringLiteral("远程地址: ") + address + QStringLiteral("\nHTTP 版本: ")
        + (details.httpVersion.empty() ? none : AnsiToQString(details.httpVersion)) + QStringLiteral("\n传输大小: ")
        + bytesText(details.transferSize) + QStringLiteral("    解码后大小: ") + bytesText(details.decodedSize);
}

QString certificatesText(const ExchangeDetails& details)
{
    // An empty chain alone does not tell a plain connection from a failed one, so the message
    // names both causes.
    if (details.certificates.empty()) {
        return QStringLiteral("没有服务器证书(不是 https 连接, 或连接没有建立)");
    }
    QString text;
    for (size_t i = 0; i < details.certificates.size(); ++i) {
        const ServerCertificate& certificate = details.certificates[i];
        text += QStringLiteral("[%1] 主题: ").arg(i + 1) + AnsiToQString(certificate.subject);
        text += QStringLiteral("\n    颁发者: ") + AnsiToQString(certificate.issuer);
        text += QStringLiteral("\n    有效期: ") + AnsiToQString(certificate.notBefore) + QStringLiteral(" 至 ")
            + AnsiToQString(certificate.notAfter);
        text
            += QStringLiteral("\n    备用名称: ") + AnsiToQString(certificate.subjectAltNames) + QStringLiteral("\n\n");
    }
    return text;
}

QPlainTextEdit* textPage(QWidget* parent, const char* name)
{
    auto* box = named(new QPlainTextEdit(parent), name);
    box->setReadOnly(true);
    // Each wire line stays on one row and the box scrolls sideways, so a wrapped header can't be
    // mistaken for two.
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return box;
}

} // namespace

// Qt::Window makes this a top-level window although it has a parent; the owner still deletes it
// along with its other children.
TFrmExchangeDetails::TFrmExchangeDetails(QWidget* owner)
    : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("FrmExchangeDetails"));
    setWindowTitle(QStringLiteral("交换详情"));
    resize(760, 520);

    pgcDetails = named(new QTabWidget(this), "pgcDetails");
    mmoSentRequests = textPage(pgcDetails, "mmoSentRequests");
    mmoHops = textPage(pgcDetails, "mmoHops");
    auto* timing = new QWidget(pgcDetails);
    pbxWaterfall = new TransferWaterfall(timing);
    lblConnection = named(new QLabel(timing), "lblConnection");
    // A QLabel guesses the format by default, and text that looked like markup would be rendered
    // instead of shown as received.
    lblConnection->setTextFormat(Qt::PlainText);
    lblConnection->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* timingLayout = new QVBoxLayout(timing);
    // The stretch gives the spare height to the waterfall, while the label keeps the height of its
    // text.
    timingLayout->addWidget(pbxWaterfall, 1);
    timingLayout->addWidget(lblConnection);
    mmoCertificates = textPage(pgcDetails, "mmoCertificates");

    // The order of these calls is the order of the tabs. Being a child of the tab widget does not
    // make a page a tab; addTab does.
    pgcDetails->addTab(mmoSentRequests, QStringLiteral("发送的请求"));
    pgcDetails->addTab(mmoHops, QStringLiteral("重定向"));
    pgcDetails->addTab(timing, QStringLiteral("时间"));
    pgcDetails->addTab(mmoCertificates, QStringLiteral("证书"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgcDetails);
}

void TFrmExchangeDetails::showDetails(const ExchangeDetails& details)
{
    mmoSentRequests->setPlainText(sentRequestsText(details));
    mmoHops->setPlainText(hopsText(details));
    pbxWaterfall->setTimes(details.times);
    lblConnection->setText(connectionText(details));
    mmoCertificates->setPlainText(certificatesText(details));
}
