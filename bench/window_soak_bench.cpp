#include "app/ApplicationSetup.h"
#include "app/MainStatusPanels.h"
#include "app/untFrmMain.h"
#include "gui/FakeMessages.h"
#include "gui/MainWindowPage.h"
#include "gui/TempExecutable.h"
#include "support/LoopbackServer.h"
#include "ui/BrowserPluginLoader.h"

#include <QApplication>
#include <QThreadPool>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// A soak of the main window: 1,000 sends of a 2 MB page in one window, shown in turn as HTML and as plain text,
// and every 100 sends also as the offline page, against a loopback server whose page differs from send to send.
// It compares the process after send 10 with the process after send 1,000: resident memory and the anonymous part
// of its proportional share, open file descriptors and threads, and the median time of sends 991-1000 against that
// of sends 10-19. Exits non-zero when a goal is missed. The server runs in a child process, so that its threads and
// buffers are not counted; the first offline page comes at send 5, so that starting the browser engine, a cost paid
// once, lies before the first measure.

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSends = 1000;
constexpr size_t kBodySize = 2 * 1000 * 1000;
constexpr int kOfflinePageEvery = 100;
constexpr int kOfflinePageAt = 5; // within each hundred
constexpr int kFirstMeasure = 10;
constexpr double kMemoryGoal = 1.1;
constexpr double kTimeGoal = 1.2;

constexpr int kNumberWidth = 7;

std::string Stamp(int send)
{
    std::string number = std::to_string(send);
    return std::string(kNumberWidth - std::min<size_t>(kNumberWidth, number.size()), '0') + number;
}

// An ordinary page of Chinese links, each with a place for the send's number: made once, so that the server's
// work stays out of the send's time.
struct BodyTemplate
{
    std::string bytes;
    std::vector<size_t> numberOffsets;
};

const BodyTemplate& Template()
{
    static const BodyTemplate made = [] {
        static const char* const kWords[]
            = {"中文网页", "内容测试", "ordinary", "words", "商品", "价格", "links", "新闻"};
        std::mt19937 random(19);
        BodyTemplate body;
        body.bytes = "<html><head><meta charset=\"utf-8\"><title>soak-send-";
        body.numberOffsets.push_back(body.bytes.size());
        body.bytes += Stamp(0) + "</title></head><body>\r\n";
        while (body.bytes.size() < kBodySize - 64) {
            body.bytes += "<div class=\"item\"><a href=\"/item/" + std::to_string(random() % 100000) + "\">";
            body.bytes += kWords[random() % std::size(kWords)];
            body.bytes += ' ';
            body.bytes += kWords[random() % std::size(kWords)];
            body.bytes += "</a> <span>";
            body.numberOffsets.push_back(body.bytes.size());
            body.bytes += Stamp(0) + "</span></div>\r\n";
        }
        body.bytes += "</body></html>";
        return body;
    }();
    return made;
}

// The page of one send: its number in every item, so that no two sends get the same body.
std::string MakeBody(int send)
{
    const BodyTemplate& page = Template();
    std::string body = page.bytes;
    const std::string stamp = Stamp(send);
    for (const size_t offset : page.numberOffsets) {
        body.replace(offset, stamp.size(), stamp);
    }
    return body;
}

std::string Marker(int send)
{
    return "<title>soak-send-" + Stamp(send) + "</title>";
}

std::string Response(const RecordedRequest& request)
{
    const int send = std::atoi(request.target.substr(request.target.rfind('/') + 1).c_str());
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
        + std::to_string(Template().bytes.size()) + "\r\n\r\n" + MakeBody(send);
}

struct ServerProcess
{
    pid_t pid = -1;
    int keepAlive = -1; // the child serves until this pipe closes
    uint16_t port = 0;
};

// Forked before the application object exists, while this process has one thread.
ServerProcess StartServerProcess()
{
    int portPipe[2];
    int alivePipe[2];
    if (pipe(portPipe) != 0 || pipe(alivePipe) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(portPipe[0]);
        close(alivePipe[1]);
        Template();
        LoopbackServer server;
        server.respondWith(LoopbackServer::Handler(Response));
        const uint16_t port = server.port();
        if (write(portPipe[1], &port, sizeof port) != static_cast<ssize_t>(sizeof port)) {
            _exit(2);
        }
        char byte;
        while (read(alivePipe[0], &byte, 1) > 0) { }
        server.stop();
        _exit(0);
    }
    close(portPipe[1]);
    close(alivePipe[0]);
    ServerProcess server;
    server.pid = pid;
    server.keepAlive = alivePipe[1];
    if (pid < 0 || read(portPipe[0], &server.port, sizeof server.port) != static_cast<ssize_t>(sizeof server.port)) {
        std::fprintf(stderr, "the loopback server did not start\n");
        std::exit(2);
    }
    close(portPipe[0]);
    return server;
}

void StopServerProcess(const ServerProcess& server)
{
    close(server.keepAlive);
    waitpid(server.pid, nullptr, 0);
}

// A "Key:  1234 kB" line of a /proc file, in bytes; -1 when there is none.
int64_t ProcValue(const char* file, const std::string& key)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) == 0) {
            return std::stoll(line.substr(key.size())) * 1024;
        }
    }
    return -1;
}

// What each entry of a /proc folder names, through `describe` (given the entry's path), sorted.
std::vector<std::string> EntriesOf(const std::string& folder, std::string (*describe)(const std::string&))
{
    std::vector<std::string> entries;
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        return entries;
    }
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.') {
            entries.push_back(describe(folder + "/" + entry->d_name));
        }
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string LinkTarget(const std::string& path)
{
    char target[512];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    return length < 0 ? std::string("?") : std::string(target, static_cast<size_t>(length));
}

std::string ThreadName(const std::string& path)
{
    std::ifstream in(path + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// The parent of a process, from the field after its name in /proc/<pid>/stat; -1 when it is gone.
pid_t ParentOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos || nameEnd + 4 >= stat.size()) {
        return -1;
    }
    return static_cast<pid_t>(std::atoi(stat.c_str() + nameEnd + 4));
}

// The browser engine's processes: every descendant of this process but the server's.
std::vector<pid_t> BrowserProcesses(pid_t server)
{
    std::vector<pid_t> all;
    DIR* dir = opendir("/proc");
    while (const dirent* entry = dir ? readdir(dir) : nullptr) {
        if (entry->d_name[0] >= '1' && entry->d_name[0] <= '9') {
            all.push_back(static_cast<pid_t>(std::atoi(entry->d_name)));
        }
    }
    if (dir) {
        closedir(dir);
    }
    std::vector<pid_t> found{getpid()};
    for (size_t i = 0; i < found.size(); ++i) {
        for (const pid_t pid : all) {
            if (pid != server && ParentOf(pid) == found[i]) {
                found.push_back(pid);
            }
        }
    }
    found.erase(found.begin());
    return found;
}

struct ProcessState
{
    int64_t rss = 0;
    // The whole share of every mapping also counts the libraries' pages, whose share moves as other processes
    // map and unmap them: shown, but the goal holds for the anonymous share, the heap and the stacks.
    int64_t pss = 0;
    int64_t anonymousPss = 0;
    // The folder's own descriptor, open while it is read, is one of them in every measure alike.
    std::vector<std::string> fds;
    std::vector<std::string> threads;
    size_t pooledThreads = 0; // before the pool was emptied
    // The allocator's figures over all its arenas: what the program holds, and what it freed but the heap keeps.
    int64_t heapInUse = 0;
    int64_t heapFreeKept = 0;
    size_t browserProcesses = 0;
    int64_t browserAnonymousPss = 0;
};

// What `last` holds beyond `first`, as "a, b".
std::string Added(const std::vector<std::string>& first, const std::vector<std::string>& last)
{
    std::vector<std::string> added;
    std::set_difference(last.begin(), last.end(), first.begin(), first.end(), std::back_inserter(added));
    std::string text;
    for (const std::string& entry : added) {
        text += (text.empty() ? "" : ", ") + entry;
    }
    return text;
}

ProcessState Measure(pid_t server)
{
    // What the last send left for the event loop (deleted objects, repaints) is part of its cost.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    ProcessState state;
    // Qt's shared pool (images are converted on it) keeps up to one thread per core, each with its event
    // descriptor, and ends each after 30 s idle: how many are alive depends on the moment. Ended here, as the
    // time-out would end them, the counts compare like with like.
    const std::vector<std::string> threads = EntriesOf("/proc/self/task", ThreadName);
    state.pooledThreads = static_cast<size_t>(std::count(threads.begin(), threads.end(), "Thread (pooled)"));
    QThreadPool::globalInstance()->waitForDone();
    const struct mallinfo2 heap = mallinfo2();
    state.heapInUse = static_cast<int64_t>(heap.uordblks + heap.hblkhd);
    state.heapFreeKept = static_cast<int64_t>(heap.fordblks);
    state.rss = ProcValue("/proc/self/status", "VmRSS:");
    state.pss = ProcValue("/proc/self/smaps_rollup", "Pss:");
    state.anonymousPss = ProcValue("/proc/self/smaps_rollup", "Pss_Anon:");
    state.fds = EntriesOf("/proc/self/fd", LinkTarget);
    state.threads = EntriesOf("/proc/self/task", ThreadName);
    for (const pid_t pid : BrowserProcesses(server)) {
        ++state.browserProcesses;
        state.browserAnonymousPss
            += std::max<int64_t>(0, ProcValue(("/proc/" + std::to_string(pid) + "/smaps_rollup").c_str(), "Pss_Anon:"));
    }
    return state;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return (values[(values.size() - 1) / 2] + values[values.size() / 2]) / 2;
}

class Soak
{
public:
    Soak(const MainWindowPage& page, uint16_t port)
        : m_page(page)
        , m_port(port)
    { }

    // The seconds of the send; a send that does not show its own page ends the run.
    double send(int number)
    {
        m_page.presetResultType(number % 2 == 1 ? 0 : 1);
        m_page.typeUrl("http://127.0.0.1:" + std::to_string(m_port) + "/soak/" + std::to_string(number));
        const Clock::time_point start = Clock::now();
        m_page.clickSend();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const QString status = m_page.statusPanelText(kStatusPanel);
        if (!m_messages.errors.isEmpty() || status != QStringLiteral("200 OK")
            || m_page.heldHtml().find(Marker(number)) == std::string::npos) {
            fail(number, "send", status);
        }
        return seconds;
    }

    double showOfflinePage(int number)
    {
        const Clock::time_point start = Clock::now();
        m_page.pickResultType(2);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const QString stage = m_page.statusPanelText(kProgressPanel);
        if (!m_messages.errors.isEmpty() || stage != QStringLiteral("离线网页加载完毕") || !m_page.browserShown()) {
            fail(number, "offline page", stage);
        }
        return seconds;
    }

private:
    [[noreturn]] void fail(int number, const char* what, const QString& panel) const
    {
        std::fprintf(stderr, "%s %d failed: panel \"%s\", errors: %s\n", what, number, panel.toUtf8().constData(),
                     m_messages.errors.join(QStringLiteral(" | ")).toUtf8().constData());
        std::exit(2);
    }

    const MainWindowPage& m_page;
    uint16_t m_port;
    FakeMessages m_messages;
};

bool Report(const char* name, double first, double last, double goal, const char* unit, double scale)
{
    const double ratio = first > 0 ? last / first : 0;
    const bool met = ratio <= goal;
    std::printf("%-28s %10.2f %s -> %10.2f %s  ratio %.3f  goal <= %.2f: %s\n", name, first / scale, unit, last / scale,
                unit, ratio, goal, met ? "met" : "MISSED");
    return met;
}

bool ReportCount(const char* name, const std::vector<std::string>& first, const std::vector<std::string>& last)
{
    const bool met = last.size() <= first.size();
    std::printf("%-28s %10zu -> %10zu  goal no growth: %s\n", name, first.size(), last.size(), met ? "met" : "MISSED");
    const std::string added = Added(first, last);
    if (!added.empty()) {
        std::printf("  added: %s\n", added.c_str());
    }
    return met;
}

} // namespace

int main(int argc, char** argv)
{
    const ServerProcess server = StartServerProcess();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (geteuid() == 0) {
        // Chromium refuses to start its sandbox as root.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    PrepareProcess();
    QApplication app(argc, argv);
    PrepareApplication(app);
    // The offline pages come from this build's browser plugin, as the program beside it takes them.
    SetBrowserPluginFolder(QStringLiteral(POLLINATOR_BROWSER_PLUGIN_DIR));
    int sends = kSends;
    if (argc == 2) {
        // A shorter run, for a look at the trend; its last figures stand in for those of send 1,000.
        sends = std::max(kFirstMeasure + 20, std::atoi(argv[1]));
    }

    TempExecutable executable;
    std::vector<double> seconds;
    std::vector<double> offlineSeconds;
    ProcessState first;
    ProcessState last;
    {
        TFrmMain window;
        window.show();
        QApplication::processEvents();
        const MainWindowPage page(window);
        Soak soak(page, server.port);
        for (int number = 1; number <= sends; ++number) {
            seconds.push_back(soak.send(number));
            if (number % kOfflinePageEvery == kOfflinePageAt) {
                offlineSeconds.push_back(soak.showOfflinePage(number));
            }
            if (number == kFirstMeasure) {
                first = Measure(server.pid);
            }
            if (number % 100 == 0 || number == sends) {
                const ProcessState now = Measure(server.pid);
                std::printf("after send %4d: RSS %7.1f MB  PSS %7.1f MB (anonymous %7.1f MB)  "
                            "heap %6.1f MB + %5.1f MB free  fds %3zu  threads %3zu (+%zu pooled)  "
                            "browser: %zu processes, anonymous %6.1f MB  last send %.3f s\n",
                            number, now.rss / 1e6, now.pss / 1e6, now.anonymousPss / 1e6, now.heapInUse / 1e6,
                            now.heapFreeKept / 1e6, now.fds.size(), now.threads.size(), now.pooledThreads,
                            now.browserProcesses, now.browserAnonymousPss / 1e6, seconds.back());
                std::fflush(stdout);
                last = now;
            }
        }
    }
    StopServerProcess(server);

    const std::vector<double> early(seconds.begin() + kFirstMeasure - 1, seconds.begin() + kFirstMeasure + 9);
    const std::vector<double> late(seconds.end() - 10, seconds.end());
    std::printf("\n%d sends of %.1f MB (HTML and plain text in turn), %zu offline pages (median %.3f s)\n", sends,
                kBodySize / 1e6, offlineSeconds.size(), offlineSeconds.empty() ? 0.0 : Median(offlineSeconds));
    bool met = true;
    met &= Report("RSS after send 10 -> last", static_cast<double>(first.rss), static_cast<double>(last.rss),
                  kMemoryGoal, "MB", 1e6);
    std::printf("%-28s %10.2f MB -> %10.2f MB  ratio %.3f\n", "PSS after send 10 -> last", first.pss / 1e6,
                last.pss / 1e6, static_cast<double>(last.pss) / static_cast<double>(first.pss));
    met &= Report("anonymous PSS 10 -> last", static_cast<double>(first.anonymousPss),
                  static_cast<double>(last.anonymousPss), kMemoryGoal, "MB", 1e6);
    met &= Report("median send 10-19 -> last 10", Median(early), Median(late), kTimeGoal, "ms", 1e-3);
    std::printf("%-28s %10.2f MB -> %10.2f MB, freed but kept %.2f MB -> %.2f MB\n", "heap in use",
                first.heapInUse / 1e6, last.heapInUse / 1e6, first.heapFreeKept / 1e6, last.heapFreeKept / 1e6);
    std::printf("%-28s %10.2f MB -> %10.2f MB, processes %zu -> %zu\n", "browser engine anonymous PSS",
                first.browserAnonymousPss / 1e6, last.browserAnonymousPss / 1e6, first.browserProcesses,
                last.browserProcesses);
    met &= ReportCount("open descriptors", first.fds, last.fds);
    met &= ReportCount("threads", first.threads, last.threads);
    std::printf("%-28s %10zu -> %10zu  bound %d\n", "Qt pool threads ended", first.pooledThreads, last.pooledThreads,
                QThreadPool::globalInstance()->maxThreadCount());
    return met ? 0 : 1;
}
