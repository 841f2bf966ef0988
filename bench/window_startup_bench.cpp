#include "app/ApplicationSetup.h"
#include "app/untFrmMain.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWebEngineView>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Start-up: from exec to the first paint of the program's main window, against a bare Widgets window holding a
// hidden QWebEngineView that has no page. Each run is a child process of this program, in one of two modes, and
// the runs alternate. Every child also reports the processes it has started a while after its paint: browser
// helpers there mean the browser was paid for before its first use, and so does an OpenGL driver loaded by the
// first paint (the browser's shared graphics context needs one; the widgets do not). Runs on the display the
// environment names (offscreen when it names none). Argument, when given: the number of run pairs.

namespace {

constexpr int kDefaultPairs = 15;
// Long enough for browser helpers to appear had a profile been made at start; they come before the paint then.
constexpr int kSettleMs = 400;
const char* const kModeProgram = "program";
const char* const kModeBare = "bare";

double Now()
{
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

void Report(const char* key, const std::string& value)
{
    std::printf("%s %s\n", key, value.c_str());
    std::fflush(stdout);
}

void ReportTime(const char* key)
{
    Report(key, std::to_string(Now()));
}

// The processes whose parent is `parent`, by name.
std::vector<std::string> ChildProcesses(pid_t parent)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::ifstream file(entry.path() / "stat");
        std::string stat;
        if (!file || !std::getline(file, stat)) {
            continue;
        }
        // "pid (name) state ppid ...": the name may itself hold spaces and parentheses.
        const size_t open = stat.find('(');
        const size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 >= stat.size()) {
            continue;
        }
        if (std::atol(stat.c_str() + close + 4) == parent) {
            names.push_back(stat.substr(open + 1, close - open - 1));
        }
    }
    return names;
}

// Whether an OpenGL driver is mapped into this process: loading one is most of what the browser's shared
// graphics context costs at start.
bool GraphicsDriverLoaded()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        for (const char* driver : {"_dri.so", "libGLX_mesa", "libEGL_mesa", "libnvidia-glcore"}) {
            if (line.find(driver) != std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

// Reports the moment the first paint of `window` has reached the screen, then the helpers once they had time to
// start, then ends the program.
class FirstPaintWatch : public QObject
{
public:
    explicit FirstPaintWatch(QWidget* window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == m_window) {
            m_seen = true;
            // Painting and the flush to the screen run in one pass; the next turn of the loop comes after both.
            QTimer::singleShot(0, [] {
                ReportTime("paint");
                Report("driver", GraphicsDriverLoaded() ? "yes" : "no");
                Report("platform", QGuiApplication::platformName().toStdString());
                QTimer::singleShot(kSettleMs, [] {
                    std::string helpers;
                    for (const std::string& name : ChildProcesses(getpid())) {
                        helpers += (helpers.empty() ? "" : ",") + name;
                    }
                    Report("helpers", helpers.empty() ? "-" : helpers);
                    QCoreApplication::quit();
                });
            });
        }
        return false;
    }

private:
    QWidget* m_window;
    bool m_seen = false;
};

// The program's start-up steps, as its main() takes them.
int RunProgram(int argc, char** argv)
{
    ReportTime("main");
    PrepareProcess();
    QApplication app(argc, argv);
    PrepareApplication(app);
    ReportTime("app");
    TFrmMain FrmMain;
    ReportTime("window");
    FirstPaintWatch watch(&FrmMain);
    FrmMain.show();
    return QApplication::exec();
}

// The yardstick: what any Widgets program with a browser view pays before it uses the view.
int RunBare(int argc, char** argv)
{
    ReportTime("main");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ReportTime("app");
    QWidget window;
    window.resize(900, 700);
    auto* view = new QWebEngineView(&window);
    view->setVisible(false);
    ReportTime("window");
    FirstPaintWatch watch(&window);
    window.show();
    return QApplication::exec();
}

struct Run
{
    std::map<std::string, double> seconds; // from exec, per step
    std::string platform;
    std::string helpers;
    std::string driver;
};

Run Spawn(const std::string& self, const char* mode)
{
    int out[2];
    if (pipe(out) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::string program = self;
    std::string child = "--child";
    std::string modeArg = mode;
    char* argv[] = {program.data(), child.data(), modeArg.data(), nullptr};
    pid_t pid = 0;
    const double start = Now();
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", self.c_str(), std::strerror(spawned));
        std::exit(2);
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);

    Run run;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(begin, end - begin);
        begin = end + 1;
        const size_t space = line.find(' ');
        if (space == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, space);
        const std::string value = line.substr(space + 1);
        if (key == "platform") {
            run.platform = value;
        } else if (key == "helpers") {
            run.helpers = value;
        } else if (key == "driver") {
            run.driver = value;
        } else {
            run.seconds[key] = std::stod(value) - start;
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || run.seconds.count("paint") == 0 || run.helpers.empty()) {
        std::fprintf(stderr, "the %s child did not reach its first paint (status %d)\n", mode, status);
        std::exit(2);
    }
    return run;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double MedianOf(const std::vector<Run>& runs, const char* step)
{
    std::vector<double> values;
    for (const Run& run : runs) {
        values.push_back(run.seconds.at(step));
    }
    return Median(values);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        return std::strcmp(argv[2], kModeProgram) == 0 ? RunProgram(argc, argv) : RunBare(argc, argv);
    }
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultPairs;
    if (!getenv("QT_QPA_PLATFORM") && !getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();

    // One pair first, not counted: it brings the libraries and font caches into memory.
    Spawn(self, kModeProgram);
    Spawn(self, kModeBare);
    std::vector<Run> program, bare;
    for (int i = 0; i < pairs; ++i) {
        // Each pair starts with the other mode, so neither always runs right after the same one.
        if (i % 2 == 0) {
            program.push_back(Spawn(self, kModeProgram));
            bare.push_back(Spawn(self, kModeBare));
        } else {
            bare.push_back(Spawn(self, kModeBare));
            program.push_back(Spawn(self, kModeProgram));
        }
    }

    std::printf("start-up on %s, %d runs each, median ms from exec\n", program.front().platform.c_str(), pairs);
    std::printf("%-30s %8s %10s %10s %10s  %-9s  %s\n", "", "main()", "app ready", "window", "painted", "GL driver",
                "helpers");
    bool helpers = false;
    for (const auto& [name, runs] : {std::pair{"pollinator", &program}, std::pair{"bare window, hidden view", &bare}}) {
        std::string started = "none";
        const char* driver = "no";
        for (const Run& run : *runs) {
            if (run.driver == "yes") {
                driver = "yes";
            }
            if (run.helpers != "-") {
                started = run.helpers;
                helpers = true;
            }
        }
        std::printf("%-30s %8.1f %10.1f %10.1f %10.1f  %-9s  %s\n", name, MedianOf(*runs, "main") * 1e3,
                    MedianOf(*runs, "app") * 1e3, MedianOf(*runs, "window") * 1e3, MedianOf(*runs, "paint") * 1e3,
                    driver, started.c_str());
    }
    std::printf("ratio painted: %.2f (goal at most 1.30)\n", MedianOf(program, "paint") / MedianOf(bare, "paint"));
    if (helpers) {
        std::printf("browser helper processes ran before the browser was used\n");
        return 1;
    }
    return 0;
}
