#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QTabWidget;
class TransferWaterfall;
struct ExchangeDetails;

// "交换详情": what the last send put on the wire and got back, in four tabs: the requests as sent, the responses
// hop by hop, the timing as a waterfall with the connection beside it, and the server's certificate chain.
class TFrmExchangeDetails : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmExchangeDetails(QWidget* owner);

    void showDetails(const ExchangeDetails& details);

private:
    QTabWidget* pgcDetails = nullptr;
    QPlainTextEdit* mmoSentRequests = nullptr;
    QPlainTextEdit* mmoHops = nullptr;
    TransferWaterfall* pbxWaterfall = nullptr;
    QLabel* lblConnection = nullptr;
    QPlainTextEdit* mmoCertificates = nullptr;
};
