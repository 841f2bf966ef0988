#include "app/FontConfigLoad.h"

#include <fontconfig/fontconfig.h>
#include <thread>

namespace {

// Joined at exit too, should the program end before it waits for the worker.
struct Loader
{
    ~Loader() { finish(); }

    void finish()
    {
        if (worker.joinable()) {
            worker.join();
        }
    }

    std::thread worker;
};

Loader g_loader;

} // namespace

void StartFontConfigLoad()
{
    if (!g_loader.worker.joinable()) {
        // Qt makes the same call when it first lists the fonts, and finds the work done.
        g_loader.worker = std::thread([] { FcInit(); });
    }
}

void FinishFontConfigLoad()
{
    g_loader.finish();
}
