// libcurl in the window: not loaded by its start, loaded by the first send; when it cannot be loaded, each send and
// each cURL copy gives one message naming the file, nothing goes out, and everything else goes on working. The loader
// itself: tests/net/CurlLibraryTest.cpp.
#include "gui/ClipboardStates.h"
#include "gui/MainWindowFixture.h"
#include "platform/CurlLibrary.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "support/UnusableLibrary.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <dlfcn.h>

namespace {

// Runs the window once with a libcurl file that cannot be loaded and once in a process where
// libcurl is not loaded yet. The parameterised fixture first makes one good send, so that there is
// a held response to keep, and only then points the loader at the unusable file. The start-up test
// skips itself unless an environment variable is set; a plain test starts this same executable
// again with that variable, so that it runs alone.
constexpr int kPlainText = 1;

// Content-Length is counted in bytes from the body, so the two cannot drift apart: "<p>again</p>"
// gives 12.
std::string Ok(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n"
        + body;
}

class CurlLibraryUnusableWindow : public MainWindowTest, public testing::WithParamInterface<UnusableLibrary>
{
protected:
    // The order matters: the good send has to come before the loader is given the unusable file,
    // or the tests would have no held response to compare with.
    CurlLibraryUnusableWindow()
    {
        server.respondWith(Ok("<p>previous</p>"));
        setUrl(server.url("/previous"));
        send();
        MakeUnusableLibrary(GetParam(), file);
        SetCurlLibraryFile(file.string());
    }
    // The file name is kept outside this object, so it would stay in force for later tests if it
    // were not cleared here.
    ~CurlLibraryUnusableWindow() override { SetCurlLibraryFile(std::string()); }

    void expectOneMessage(const char* what)
    {
        // ASSERT_EQ leaves this helper when the count is wrong, which keeps takeFirst() from
        // running on an empty list.
        ASSERT_EQ(messages.errors.size(), 1) << what << ": " << messages.errors.join(QLatin1Char('\n')).toStdString();
        // Taking the message out empties the list again, so the next call can expect exactly one
        // and the test can later expect none.
        const QString text = messages.errors.takeFirst();
        EXPECT_TRUE(text.startsWith(QStringLiteral("无法加载 HTTP 组件 libcurl, 无法发送请求")
                                    + QStringLiteral(" (程序的其他功能不受影响):\r\n")
                                    + QString::fromStdString(file.string()) + QStringLiteral("\r\n")))
            << what << ": " << text.toStdString();
    }

    LoopbackServer server;
    TempDir folder;
    // Members are built in the order they are declared, so this must stay below folder, which it
    // is made from.
    const std::filesystem::path file = folder.file(kCurlLibraryFile);
};

TEST_P(CurlLibraryUnusableWindow, EachSendGivesOneMessageAndTheWindowGoesOn)
{
    ASSERT_EQ(mainWindow().heldHtml(), "<p>previous</p>");
    // The fixture's own send is already counted here, so later checks compare with this number
    // instead of a fixed one.
    const size_t sent = server.requests().size();
    for (const char* attempt : {"first send", "second send"}) {
        send();
        expectOneMessage(attempt);
        EXPECT_EQ(mainWindow().heldHtml(), "<p>previous</p>") << attempt << ": the held response stays";
        EXPECT_TRUE(mainWindow().btnSendReqest()->isEnabled()) << attempt;
        EXPECT_FALSE(mainWindow().edtUrl()->isReadOnly()) << attempt;
    }
    // A known text on the clipboard shows that the failed copy neither replaced nor cleared it.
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

// Only the presence of this variable is tested, so the value given to the child process does not
// matter.
const char kFreshProcess[] = "POLLINATOR_TEST_FRESH_PROCESS";

bool CurlLoaded()
{
    // RTLD_NOLOAD makes dlopen return a handle only if the library is already in the process, so
    // asking does not load it. A handle that is returned still adds a reference, which dlclose
    // gives back.
    void* library = dlopen(kCurlLibraryFile, RTLD_LAZY | RTLD_NOLOAD);
    if (library) {
        dlclose(library);
    }
    return library != nullptr;
}

// Meaningful only as the first window of its process, which the next test gives it.
class CurlLibraryAtStart : public MainWindowTest
{ };

TEST_F(CurlLibraryAtStart, TheWindowOpensWithoutItAndTheFirstSendLoadsIt)
{
    // In a shared process an earlier test's send may have loaded libcurl already, and the check
    // below would then depend on the test order.
    if (!qEnvironmentVariableIsSet(kFreshProcess)) {
        GTEST_SKIP() << "runs in a process of its own, started by CurlLibraryAtStartAlone";
    }
    EXPECT_FALSE(CurlLoaded()) << "the start loaded libcurl";
    LoopbackServer server;
    server.respondWith(Ok("<p>first</p>"));
    setUrl(server.url("/first"));
    send();
    EXPECT_EQ(mainWindow().heldHtml(), "<p>first</p>");
    EXPECT_TRUE(CurlLoaded());
}

TEST(CurlLibraryAtStartAlone, RunsInAProcessOfItsOwn)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kFreshProcess), QStringLiteral("1"));
    // The offscreen platform lets the child open its window without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The dot in the filter matters: "CurlLibraryAtStart.*" does not match the suite
    // CurlLibraryAtStartAlone, so the child does not run this test and start another child.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CurlLibraryAtStart.*")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // Exit code 0 is not enough, since a run whose only test is skipped, or whose filter matches
    // nothing, also ends with 0. Those runs report 0 tests passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, CurlLibraryUnusableWindow,
                         testing::Values(UnusableLibrary::Missing, UnusableLibrary::NotAnElfFile,
                                         UnusableLibrary::AnotherLibrary),
                         [](const testing::TestParamInfo<UnusableLibrary>& info) {
                             return UnusableLibraryName(info.param);
                         });

} // namespace
