#include "StartupReport.h"
#include "app/ApplicationSetup.h"
#include "app/untFrmMain.h"

#include <QApplication>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Start-up: from exec to the first paint of the program's main window, against two yardsticks in the same run: a
// bare Qt Widgets QMainWindow, and a bare window holding a hidden QWebEngineView that has no page. Each run is a
// child process: this program in its program mode (it links what the program links, and no browser engine), or
// one of the yardstick programs; the kinds take turns. Every child reports its PSS at the paint and the processes
// it has started a while after it: browser helpers there mean the browser was paid for before its first use, and
// so does an OpenGL driver loaded by the first paint (the browser's shared graphics context needs one; the widgets
// do not). Runs on the display the environment names (offscreen when it names none). Argument, when given: the
// number of rounds.

namespace {

using namespace StartupReport;

constexpr int kDefaultRounds = 15;
// The goals: start-up at most 1.5 times a bare main window's, and PSS at most twice its.
constexpr double kPaintGoal = 1.5;
constexpr double kPssGoal = 2.0;
const char kChildOption[] = "--child";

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

struct Run
{
    std::map<std::string, double> seconds; // from exec, per step
    std::string platform;
    std::string helpers;
    std::string driver;
    double pssKb = 0;
};

Run Spawn(const std::vector<std::string>& command)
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
    std::vector<std::string> words = command;
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const double start = Now();
    const int spawned = posix_spawn(&pid, command.front().c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", command.front().c_str(), std::strerror(spawned));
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
        } else if (key == "pss") {
            run.pssKb = std::stod(value);
        } else {
            run.seconds[key] = std::stod(value) - start;
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || run.seconds.count("paint") == 0 || run.helpers.empty()) {
        std::fprintf(stderr, "%s did not reach its first paint (status %d)\n", command.front().c_str(), status);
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

double MedianPss(const std::vector<Run>& runs)
{
    std::vector<double> values;
    for (const Run& run : runs) {
        values.push_back(run.pssKb);
    }
    return Median(values);
}

struct Kind
{
    const char* name;
    std::vector<std::string> command;
    std::vector<Run> runs;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], kChildOption) == 0) {
        return RunProgram(argc, argv);
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRounds;
    if (!getenv("QT_QPA_PLATFORM") && !getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<Kind> kinds = {{"pollinator", {self, kChildOption}, {}},
                               {"bare QMainWindow", {POLLINATOR_BARE_WINDOW}, {}},
                               {"bare window, hidden view", {POLLINATOR_BARE_BROWSER}, {}}};

    // One round first, not counted: it brings the libraries and font caches into memory.
    for (const Kind& kind : kinds) {
        Spawn(kind.command);
    }
    for (int i = 0; i < rounds; ++i) {
        // Each round starts with another kind, so that none always runs right after the same one.
        for (size_t k = 0; k < kinds.size(); ++k) {
            Kind& kind = kinds[(k + static_cast<size_t>(i)) % kinds.size()];
            kind.runs.push_back(Spawn(kind.command));
        }
    }

    std::printf("start-up on %s, %d runs each, median ms from exec, PSS at the paint\n",
                kinds.front().runs.front().platform.c_str(), rounds);
    std::printf("%-26s %8s %10s %10s %10s %9s  %-9s  %s\n", "", "main()", "app ready", "window", "painted", "PSS MB",
                "GL driver", "helpers");
    bool helpers = false;
    for (const Kind& kind : kinds) {
        std::string started = "none";
        const char* driver = "no";
        for (const Run& run : kind.runs) {
            if (run.driver == "yes") {
                driver = "yes";
            }
            if (run.helpers != "-") {
                started = run.helpers;
                helpers = helpers || &kind == &kinds.front();
            }
        }
        std::printf("%-26s %8.1f %10.1f %10.1f %10.1f %9.1f  %-9s  %s\n", kind.name, MedianOf(kind.runs, "main") * 1e3,
                    MedianOf(kind.runs, "app") * 1e3, MedianOf(kind.runs, "window") * 1e3,
                    MedianOf(kind.runs, "paint") * 1e3, MedianPss(kind.runs) / 1024, driver, started.c_str());
    }
    const std::vector<Run>& program = kinds[0].runs;
    const std::vector<Run>& bareWindow = kinds[1].runs;
    const std::vector<Run>& bareBrowser = kinds[2].runs;
    const double paintToWindow = MedianOf(program, "paint") / MedianOf(bareWindow, "paint");
    const double pssToWindow = MedianPss(program) / MedianPss(bareWindow);
    std::printf("painted: %.2fx the bare QMainWindow (goal at most %.2f), %.2fx the bare window with a hidden view\n",
                paintToWindow, kPaintGoal, MedianOf(program, "paint") / MedianOf(bareBrowser, "paint"));
    std::printf("PSS: %.2fx the bare QMainWindow (goal at most %.2f), %.2fx the bare window with a hidden view\n",
                pssToWindow, kPssGoal, MedianPss(program) / MedianPss(bareBrowser));
    if (helpers) {
        std::printf("browser helper processes ran before the browser was used\n");
        return 1;
    }
    return 0;
}
