#pragma once

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

// What a child of the start-up benchmark reports on its standard output, one "key value" a line: the moments
// (seconds of the monotonic clock) it reached main(), its application object, its window and its first paint,
// then whether an OpenGL driver is loaded, its PSS, its platform and the processes it has started a while after the
// paint. Shared by the benchmark and its yardstick programs.

namespace StartupReport {

// Long enough for browser helpers to appear had a profile been made at start; they come before the paint then.
constexpr int kSettleMs = 400;

inline double Now()
{
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

inline void Report(const char* key, const std::string& value)
{
    std::printf("%s %s\n", key, value.c_str());
    std::fflush(stdout);
}

inline void ReportTime(const char* key)
{
    Report(key, std::to_string(Now()));
}

// The processes whose parent is `parent`, by name.
inline std::vector<std::string> ChildProcesses(pid_t parent)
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
inline bool GraphicsDriverLoaded()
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

// This process's proportional set size in kB: its share of the pages it maps, shared libraries included.
inline long ProportionalSetSize()
{
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line)) {
        if (line.compare(0, 4, "Pss:") == 0) {
            return std::atol(line.c_str() + 4);
        }
    }
    return -1;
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
                Report("pss", std::to_string(ProportionalSetSize()));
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

} // namespace StartupReport
