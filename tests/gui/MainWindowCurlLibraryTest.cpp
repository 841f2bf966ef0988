// The window when libcurl cannot be loaded on the first send: each send and each cURL copy gives one message naming
// the file, nothing goes out, and everything else goes on working. The loader itself: tests/net/CurlLibraryTest.cpp.
#include "gui/ClipboardStates.h"
#include "gui/MainWindowFixture.h"
#include "platform/CurlLibrary.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "support/UnusableLibrary.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

constexpr int kPlainText = 1;

std::string Ok(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n"
        + body;
}

class CurlLibraryUnusableWindow : public MainWindowTest, public testing::WithParamInterface<UnusableLibrary>
{
protected:
    CurlLibraryUnusableWindow()
    {
        server.respondWith(Ok("<p>previous</p>"));
        setUrl(server.url("/previous"));
        send();
        MakeUnusableLibrary(GetParam(), file);
        SetCurlLibraryFile(file.string());
    }
    ~CurlLibraryUnusableWindow() override { SetCurlLibraryFile(std::string()); }

    void expectOneMessage(const char* what)
    {
        ASSERT_EQ(messages.errors.size(), 1) << what << ": " << messages.errors.join(QLatin1Char('\n')).toStdString();
        const QString text = messages.errors.takeFirst();
        EXPECT_TRUE(text.startsWith(QStringLiteral("无法加载 HTTP 组件 libcurl, 无法发送请求")
                                    + QStringLiteral(" (程序的其他功能不受影响):\r\n")
                                    + QString::fromStdString(file.string()) + QStringLiteral("\r\n")))
            << what << ": " << text.toStdString();
    }

    LoopbackServer server;
    TempDir folder;
    const std::filesystem::path file = folder.file(kCurlLibraryFile);
};

TEST_P(CurlLibraryUnusableWindow, EachSendGivesOneMessageAndTheWindowGoesOn)
{
    ASSERT_EQ(mainWindow().heldHtml(), "<p>previous</p>");
    const size_t sent = server.requests().size();
    for (const char* attempt : {"first send", "second send"}) {
        send();
        expectOneMessage(attempt);
        EXPECT_EQ(mainWindow().heldHtml(), "<p>previous</p>") << attempt << ": the held response stays";
        EXPECT_TRUE(mainWindow().btnSendReqest()->isEnabled()) << attempt;
        EXPECT_FALSE(mainWindow().edtUrl()->isReadOnly()) << attempt;
    }
    PutOnClipboard(Clip::Text, QStringLiteral("before"));
    mainWindow().pickEngine(0);
    mainWindow().mniReqHeaderCopyAsCurl()->trigger();
    expectOneMessage("cURL copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_EQ(server.requests().size(), sent) << "nothing went out";

    // What needs no libcurl still works: the held response in another view.
    mainWindow().pickResultType(kPlainText);
    EXPECT_EQ(mainWindow().responseText(), QStringLiteral("previous"));
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(QLatin1Char('\n')).toStdString();

    // With the library back, the next send goes out.
    SetCurlLibraryFile(std::string());
    server.respondWith(Ok("<p>again</p>"));
    send();
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(mainWindow().heldHtml(), "<p>again</p>");
}

INSTANTIATE_TEST_SUITE_P(Files, CurlLibraryUnusableWindow,
                         testing::Values(UnusableLibrary::Missing, UnusableLibrary::NotAnElfFile,
                                         UnusableLibrary::AnotherLibrary),
                         [](const testing::TestParamInfo<UnusableLibrary>& info) {
                             return UnusableLibraryName(info.param);
                         });

} // namespace
