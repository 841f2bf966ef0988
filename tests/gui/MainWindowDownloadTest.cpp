// TFrmMain (app/untFrmMain.cpp and its MainWindow*.cpp) is covered across MainWindow*Test.cpp, ResultTypesTest.cpp
// and OfflinePageTest.cpp; this file: save to file.
#include "gui/MainWindowFixture.h"
#include "support/LoopbackServer.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <fstream>
#include <sstream>

namespace {

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the caller goes on.
void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Since 7 is odd, i * 7 runs through all 256 byte values in each block of 256, NUL, CR and LF
// included. Adding i / 256 shifts each block by one: byte 0 is 0, and byte 256 is (1792 + 1) &
// 0xFF = 1. A lost or doubled block therefore changes the comparison, which a plain repeating
// pattern could hide. Sizes below 256 do not cover every value.
std::string EveryByte(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    }
    return bytes;
}

// Decodes the path's narrow bytes with Qt's own file name rule, so a name such as 下载.bin reaches
// the window as proper text.
QString PathText(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

class Download : public MainWindowTest
{
protected:
    void serve(const std::string& body)
    {
        server.respondWith("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                           + std::to_string(body.size()) + "\r\n\r\n" + body);
    }
    void keepShownTexts() const
    {
        mainWindow().setResponseBoxText(QStringLiteral("shown before"));
        mainWindow().mmoRespHeaders()->setPlainText(QStringLiteral("headers before"));
        mainWindow().setStatusPanelText(kStatusPanel, QStringLiteral("200 before"));
    }
    void save(const std::filesystem::path& target)
    {
        saveDialogs.answers.push_back(PathText(target));
        setUrl(server.url("/file"));
        mainWindow().clickSaveToFile();
    }

    LoopbackServer server;
};

TEST_F(Download, SavesTheBodyByteForByteAndLeavesTheShownResponse)
{
    const std::string body = EveryByte(300000);
    serve(body);
    keepShownTexts();
    const std::filesystem::path target = m_dir.file("下载.bin");
    save(target);

    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(std::filesystem::exists(target));
    const std::string saved = ReadFile(target);
    EXPECT_EQ(saved.size(), body.size());
    EXPECT_TRUE(saved == body);
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("文件保存完成"));
    EXPECT_EQ(panel(kStatusPanel), QString()) << "emptied when the run starts, not written by a download";
    EXPECT_EQ(panel(kSizePanel), QStringLiteral("292.97 KB ")) << "300000 bytes";
    EXPECT_EQ(mainWindow().responseText(), QStringLiteral("shown before"));
    EXPECT_EQ(mainWindow().responseHeadersText(), QStringLiteral("headers before"));
    EXPECT_EQ(mainWindow().heldHtml(), "");
}

TEST_F(Download, ReplacesAnExistingFileAndAnEmptyBodyGivesAnEmptyFile)
{
    const std::filesystem::path target = m_dir.file("page.html");
    // The old content is longer than the new body, so a file that was overwritten without being
    // cut would still show old bytes.
    WriteFile(target, "older and longer content");
    serve("");
    save(target);

    EXPECT_TRUE(messages.errors.isEmpty());
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(ReadFile(target), "");
    EXPECT_EQ(panel(kSizePanel), QStringLiteral("0 Byte"));
}

TEST_F(Download, SaveDialogOffersTheFiveFileTypesAndGivesABareNameTheTxtExtension)
{
    serve("saved");
    setUrl(server.url("/file"));
    struct Seen
    {
        QStringList types;
        int selectedType = -1;
        QString defaultSuffix;
        bool confirmsOverwrite = false;
        bool resizable = false;
        QString startName;
    };
    std::vector<Seen> seen;
    const std::filesystem::path bare = m_dir.file("report");
    const auto answer = [&](QWidget& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_NE(files, nullptr);
        const auto* types = files->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        const auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(types, nullptr);
        ASSERT_NE(name, nullptr);
        Seen now;
        for (int i = 0; i < types->count(); ++i) {
            now.types << types->itemText(i);
        }
        now.selectedType = types->currentIndex();
        now.defaultSuffix = files->defaultSuffix();
        now.confirmsOverwrite = !files->testOption(QFileDialog::DontConfirmOverwrite);
        now.resizable = files->isSizeGripEnabled();
        now.startName = name->text();
        seen.push_back(now);
        // The first use saves; the second only looks and cancels.
        if (seen.size() == 1) {
            // The dialog reads a folder in the background and resets the typed name when it is in.
            auto* folder = files->findChild<QFileSystemModel*>();
            ASSERT_NE(folder, nullptr);
            QSignalSpy loaded(folder, &QFileSystemModel::directoryLoaded);
            files->setDirectory(PathText(m_dir.path()));
            ASSERT_TRUE(loaded.wait(10000));
            files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("report"));
            files->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Save)->click();
        }
        if (files->isVisible()) {
            files->reject();
        }
    };
    withRealDialogs([this] { mainWindow().clickSaveToFile(); }, answer);
    withRealDialogs([this] { mainWindow().clickSaveToFile(); }, answer);

    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ReadFile(m_dir.file("report.txt")), "saved");
    ASSERT_EQ(seen.size(), 2u);
    const QStringList expectedTypes = {QStringLiteral("文本文件(*.txt)"), QStringLiteral("网页文件(*.html;*.html)"),
                                       QStringLiteral("Json文本(*.Json)"), QStringLiteral("压缩文件(*.zip;*.rar)"),
                                       QStringLiteral("其它文件(*.*)")};
    EXPECT_EQ(seen[0].types, expectedTypes);
    EXPECT_EQ(seen[0].selectedType, 0);
    EXPECT_EQ(seen[0].defaultSuffix, QStringLiteral("txt"));
    EXPECT_TRUE(seen[0].confirmsOverwrite);
    EXPECT_TRUE(seen[0].resizable);
    EXPECT_EQ(seen[0].startName, QString());
    EXPECT_EQ(seen[1].startName, QString()) << "the next use starts with an empty name";
}

TEST_F(Download, CancelledDialogSendsNothing)
{
    serve("unused");
    setUrl(server.url("/file"));
    mainWindow().clickSaveToFile();
    EXPECT_EQ(saveDialogs.asked, 1);
    EXPECT_EQ(server.connectionCount(), 0u);
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(Download, FailedDownloadKeepsTheOldFileAndTheNextSendShows)
{
    const std::filesystem::path target = m_dir.file("keep.txt");
    WriteFile(target, "precious");
    // The server announces more than it sends and closes: the body never arrives whole.
    server.respondWith("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nonly a part");
    mainWindow().setStatusPanelText(kSizePanel, QStringLiteral("old 4"));
    save(target);

    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_EQ(ReadFile(target), "precious");
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("正在从网址下载到文件"));
    EXPECT_EQ(panel(kSizePanel), QStringLiteral("old 4"));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path())) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(std::count_if(left.begin(), left.end(),
                            [](const std::string& name) {
                                return name != "keep.txt" && name != "pollinator.ini"
                                    && name.rfind("History.db", 0) != 0;
                            }),
              0)
        << "no temporary file is left behind";

    server.respondWith("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nshown");
    send();
    EXPECT_EQ(shownHtml(), "shown") << "the next send is an ordinary display";
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("Html加载完成"));
    EXPECT_EQ(ReadFile(target), "precious");
}

TEST_F(Download, TargetInAMissingFolderIsReportedAndNothingIsCreated)
{
    serve("body");
    // The parent folder does not exist. The download must report one error and must not create the
    // folder on its own.
    const std::filesystem::path target = m_dir.file("missing") / "file.txt";
    save(target);
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_FALSE(std::filesystem::exists(target.parent_path()));

    send();
    EXPECT_EQ(shownHtml(), "body");
}

} // namespace
