// TFrmMain's request charsets against a loopback server are in MainWindowCharsetTest.cpp; this file: a real
// UTF-8 service, httpbin under gunicorn, answers what it received.
#include "gui/MainWindowFixture.h"
#include "net/ChildProcess.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <memory>
#include <unistd.h>

namespace {

// Posts forms from the main window to a real httpbin process and compares what the service decoded
// with what was typed. SetUp() skips the test where gunicorn cannot be run, otherwise it starts a
// server of its own for each test. post() then sends the form and returns httpbin's JSON echo, in
// which "form" shows the decoded fields and "headers" the length sent.
constexpr char kGunicorn[] = "/usr/bin/gunicorn";

// httpbin on a free loopback port, ready once its worker is up.
class Httpbin
{
public:
    Httpbin()
        : m_port(FreeLoopbackPort())
        , m_process(std::make_unique<ChildProcess>(std::vector<std::string>{kGunicorn, "--bind",
                                                                            "127.0.0.1:" + std::to_string(m_port),
                                                                            "--workers", "1", "httpbin:app"},
                                                   "Booting worker"))
    { }

    // The process must first report its worker, then the port must accept connections; a request
    // sent earlier could be refused.
    bool ready() const { return m_process->ready() && WaitUntilListening(m_port, 15000); }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    // Must stay declared before m_process, whose arguments are built from it: members are
    // initialised in order of declaration.
    uint16_t m_port;
    std::unique_ptr<ChildProcess> m_process;
};

class HttpbinPost : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // A skip in SetUp() also keeps the test body from running, so httpbin is never used while
        // null.
        if (access(kGunicorn, X_OK) != 0) {
            GTEST_SKIP() << "gunicorn is not installed (scripts/packages.txt lists it)";
        }
        httpbin = std::make_unique<Httpbin>();
        ASSERT_TRUE(httpbin->ready()) << "httpbin did not start";
    }

    // Posts the typed form to /post and returns what httpbin says it received.
    QJsonObject post(const QString& form)
    {
        setUrl(httpbin->url("/post"));
        selectMethod("POST");
        mainWindow().typePostData(form);
        send();
        EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(panel(kStatusPanel), QStringLiteral("200 OK"));
        // Text that is not a JSON object gives an empty object, so the callers' comparisons fail
        // without a crash.
        return QJsonDocument::fromJson(mainWindow().responseText().toUtf8()).object();
    }

    std::unique_ptr<Httpbin> httpbin;
};

TEST_F(HttpbinPost, Utf8PostDataComesBackAsTheSameCharacters)
{
    mainWindow().appendHeaderRow("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
    const QJsonObject echo = post(QStringLiteral("name=中文汉字&city=北京"));
    EXPECT_EQ(echo.value(QStringLiteral("form")).toObject().value(QStringLiteral("name")).toString(),
              QStringLiteral("中文汉字"));
    EXPECT_EQ(echo.value(QStringLiteral("form")).toObject().value(QStringLiteral("city")).toString(),
              QStringLiteral("北京"));
    // In UTF-8 each of these characters takes 3 bytes: 5 + 12 for the name, 1 for the ampersand, 5
    // + 6 for the city, 29 in all.
    EXPECT_EQ(echo.value(QStringLiteral("headers")).toObject().value(QStringLiteral("Content-Length")).toString(),
              QStringLiteral("29"));
}

TEST_F(HttpbinPost, WithoutACharsetRowTheDataGoesInGb18030AsToday)
{
    const QJsonObject echo = post(QStringLiteral("name=中文汉字"));
    const QString name = echo.value(QStringLiteral("form")).toObject().value(QStringLiteral("name")).toString();
    EXPECT_NE(name, QStringLiteral("中文汉字"));
    // The GB18030 bytes are not valid UTF-8, so the service puts U+FFFD in their place.
    EXPECT_TRUE(name.contains(QChar(0xFFFD))) << name.toStdString();
    // Two bytes a character here: 5 + 4 * 2 = 13.
    EXPECT_EQ(echo.value(QStringLiteral("headers")).toObject().value(QStringLiteral("Content-Length")).toString(),
              QStringLiteral("13"));
}

} // namespace
