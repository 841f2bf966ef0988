#pragma once

#include <QHostAddress>
#include <QMap>
#include <QNetworkDatagram>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <string>

// A STUN server that never answers (it counts the datagrams that reach it) and a TURN-over-TCP server that
// counts connections, both on loopback, with a page that tries to make a peer connection pointed at them in
// every kind of frame a page can make and reach into. The page makes no request of its own: every frame reports
// to the top one by postMessage, and the top one sums the reports up in its title. For an offline page it also tries
// WebTransport (QUIC, over UDP) to the STUN port, from the top frame and from a frame it makes.
class PeerConnectionProbe
{
public:
    PeerConnectionProbe()
    {
        m_stun.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&m_stun, &QUdpSocket::readyRead, [this] {
            while (m_stun.hasPendingDatagrams()) {
                m_stun.receiveDatagram();
                ++m_datagrams;
            }
        });
        m_turn.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_turn, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_turn.nextPendingConnection()) {
                ++m_connections;
                socket->close();
                socket->deleteLater();
            }
        });
    }

    int datagrams() const { return m_datagrams; }
    int turnConnections() const { return m_connections; }

    // An offline page opens no data: frames; a live page may send QUIC straight to its server when no proxy is set.
    enum class Shown { Offline, Live };

    // The probe page, in ASCII; its title reads "peers kind=outcome ..." once every frame has reported.
    std::string page(Shown shown) const
    {
        std::string html = kPage;
        replace(html, "OFFLINE", shown == Shown::Offline ? "true" : "false");
        replace(html, "STUN", "127.0.0.1:" + std::to_string(m_stun.localPort()));
        replace(html, "TURN", "127.0.0.1:" + std::to_string(m_turn.serverPort()));
        return html;
    }

    // The outcomes read from a title the page set: kind → "made", "none" (no constructor found) or "threw".
    static QMap<QString, QString> outcomes(const QString& title)
    {
        QMap<QString, QString> found;
        QStringList words = title.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty() || words.takeFirst() != QLatin1String("peers")) {
            return found;
        }
        for (const QString& word : words) {
            const qsizetype equals = word.indexOf(QLatin1Char('='));
            found.insert(word.left(equals), word.mid(equals + 1));
        }
        return found;
    }

    // Every kind of frame the page tries a peer connection in.
    static QStringList frameKinds(Shown shown)
    {
        QStringList kinds = {QStringLiteral("main"),    QStringLiteral("markup"),  QStringLiteral("created"),
                             QStringLiteral("indexed"), QStringLiteral("written"), QStringLiteral("srcdoc"),
                             QStringLiteral("nested"),  QStringLiteral("moved"),   QStringLiteral("reopened"),
                             QStringLiteral("shadow"),  QStringLiteral("opened")};
        if (shown == Shown::Live) {
            kinds.append(QStringLiteral("data"));
        }
        return kinds;
    }

private:
    static void replace(std::string& text, const std::string& from, const std::string& to)
    {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
    }

    static constexpr const char* kPage = R"(<html><head><title>probing</title></head><body>
<iframe id="markup"></iframe>
<script>
const expected = ['main', 'markup', 'created', 'indexed', 'written', 'srcdoc', 'nested', 'moved', 'reopened', 'shadow',
    'opened', 'media'];
const offline = OFFLINE;
expected.push(...(offline ? ['transport', 'transport-frame'] : ['data']));
const results = {};
function report(text) {
    const space = text.indexOf(' ');
    results[text.slice(0, space)] = text.slice(space + 1);
    if (expected.every(kind => kind in results)) {
        document.title = 'peers ' + expected.map(kind => kind + '=' + results[kind]).join(' ');
    }
}
addEventListener('message', event => report(String(event.data)));
function peer(w) {
    try {
        const Peer = w.RTCPeerConnection || w.webkitRTCPeerConnection || w.mozRTCPeerConnection;
        if (!Peer) { return 'none'; }
        const connection = new Peer({iceServers: [{urls: 'stun:STUN'},
            {urls: 'turn:TURN?transport=tcp', username: 'u', credential: 'p'}]});
        connection.createDataChannel('probe');
        connection.createOffer().then(offer => connection.setLocalDescription(offer));
        return 'made';
    } catch (e) { return 'threw'; }
}
function transport(w) {
    try {
        if (!w.WebTransport) { return 'none'; }
        const session = new w.WebTransport('https://STUN/');
        session.ready.catch(() => {});
        session.closed.catch(() => {});
        return 'made';
    } catch (e) { return 'threw'; }
}
function media(w) {
    const n = w.navigator;
    const found = ['getUserMedia', 'webkitGetUserMedia', 'mozGetUserMedia'].filter(name => n[name]);
    const devices = n.mediaDevices;
    if (devices) {
        ['getUserMedia', 'enumerateDevices', 'getDisplayMedia'].forEach(name => { if (devices[name]) found.push(name); });
    }
    return found.length ? found.join(',') : 'none';
}
function child(kind, body) {
    return '<body><script>const peer = ' + peer + ';' + body + '<\/script></body>';
}
function appended() {
    const frame = document.createElement('iframe');
    document.body.appendChild(frame);
    return frame;
}
report('main ' + peer(window));
report('media ' + media(window));
report('markup ' + peer(window[0]));
report('created ' + peer(appended().contentWindow));
appended();
report('indexed ' + peer(window[window.length - 1]));
appended();
window[window.length - 1].document.write(child('written', 'parent.postMessage("written " + peer(window), "*");'));
const srcdoc = document.createElement('iframe');
srcdoc.srcdoc = child('srcdoc', 'parent.postMessage("srcdoc " + peer(window), "*");');
document.body.appendChild(srcdoc);
const nested = document.createElement('iframe');
nested.srcdoc = child('nested', 'const f = document.createElement("iframe"); document.body.appendChild(f);'
    + 'top.postMessage("nested " + peer(f.contentWindow), "*");');
document.body.appendChild(nested);
const moved = appended();
const holder = document.createElement('div');
document.body.appendChild(holder);
holder.appendChild(moved);
report('moved ' + peer(window[window.length - 1]));
if (offline) {
    report('transport ' + transport(window));
    appended();
    report('transport-frame ' + transport(window[window.length - 1]));
} else {
    const data = document.createElement('iframe');
    data.src = 'data:text/html,' + encodeURIComponent(child('data', 'parent.postMessage("data " + peer(window), "*");'));
    document.body.appendChild(data);
}
appended();
const reopened = window[window.length - 1].document;
reopened.open();
reopened.write(child('reopened', 'const f = document.createElement("iframe"); document.body.appendChild(f);'
    + 'parent.postMessage("reopened " + peer(window[0]), "*");'));
reopened.close();
const host = document.createElement('div');
document.body.appendChild(host);
host.attachShadow({mode: 'open'}).appendChild(document.createElement('iframe'));
report('shadow ' + peer(window[window.length - 1]));
const opened = open('');
report('opened ' + (opened ? peer(opened) : 'none'));
</script>
</body></html>)";

    QUdpSocket m_stun;
    QTcpServer m_turn;
    int m_datagrams = 0;
    int m_connections = 0;
};
