#include "platform/CurlLibrary.h"

#include "util/AnsiCodePage.h"
#include "util/PollinatorError.h"

#include <atomic>
#include <dlfcn.h>
#include <map>
#include <mutex>

const char kCurlLibraryFile[] = "libcurl.so.4";

namespace {

// The file the next load takes and the libraries loaded so far by file. Neither is ever unloaded or destroyed: an
// engine may still hold a handle of one, up to the last moment of the process.
struct Loader
{
    std::mutex mutex;
    std::string file = kCurlLibraryFile;
    std::map<std::string, CurlLibrary> loaded;
};

Loader& loader()
{
    static Loader* const instance = new Loader;
    return *instance;
}

// The functions of the current file once it is loaded, read without the lock by every call.
std::atomic<const CurlLibrary*> g_current{nullptr};

[[noreturn]] void refuse(const std::string& file, const std::string& reason)
{
    throw PollinatorError(Utf8ToAnsi(u8"无法加载 HTTP 组件 libcurl, 无法发送请求 (程序的其他功能不受影响):\r\n")
                          + Utf8ToAnsi(file) + "\r\n" + Utf8ToAnsi(reason));
}

std::string lastLoadError()
{
    const char* reason = dlerror();
    return reason ? reason : "";
}

// A library stays open only when all of it is usable.
class OpenLibrary
{
public:
    explicit OpenLibrary(const std::string& file)
        : m_file(file)
        , m_handle(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (!m_handle) {
            refuse(m_file, lastLoadError());
        }
    }
    ~OpenLibrary()
    {
        if (m_handle) {
            dlclose(m_handle);
        }
    }
    OpenLibrary(const OpenLibrary&) = delete;
    OpenLibrary& operator=(const OpenLibrary&) = delete;

    template <typename Function>
    void resolve(const char* name, Function*& slot)
    {
        dlerror();
        void* address = dlsym(m_handle, name);
        if (!address) {
            refuse(m_file, std::string(u8"缺少函数 ") + name + u8", 该文件不是可用的 libcurl: " + lastLoadError());
        }
        slot = reinterpret_cast<Function*>(address);
    }

    void keep() { m_handle = nullptr; }

private:
    std::string m_file;
    void* m_handle;
};

CurlLibrary load(const std::string& file)
{
    OpenLibrary library(file);
    CurlLibrary curl;
    library.resolve("curl_easy_init", curl.easy_init);
    library.resolve("curl_easy_cleanup", curl.easy_cleanup);
    library.resolve("curl_easy_setopt", curl.easy_setopt);
    library.resolve("curl_easy_getinfo", curl.easy_getinfo);
    library.resolve("curl_easy_strerror", curl.easy_strerror);
    library.resolve("curl_free", curl.free);
    library.resolve("curl_slist_append", curl.slist_append);
    library.resolve("curl_slist_free_all", curl.slist_free_all);
    library.resolve("curl_multi_init", curl.multi_init);
    library.resolve("curl_multi_cleanup", curl.multi_cleanup);
    library.resolve("curl_multi_add_handle", curl.multi_add_handle);
    library.resolve("curl_multi_remove_handle", curl.multi_remove_handle);
    library.resolve("curl_multi_perform", curl.multi_perform);
    library.resolve("curl_multi_poll", curl.multi_poll);
    library.resolve("curl_multi_info_read", curl.multi_info_read);
    library.resolve("curl_multi_wakeup", curl.multi_wakeup);
    library.resolve("curl_multi_strerror", curl.multi_strerror);
    library.resolve("curl_url", curl.url);
    library.resolve("curl_url_cleanup", curl.url_cleanup);
    library.resolve("curl_url_set", curl.url_set);
    library.resolve("curl_url_get", curl.url_get);
    decltype(&::curl_global_init) globalInit = nullptr;
    library.resolve("curl_global_init", globalInit);
    library.keep();
    // Under the loader's lock and before any other libcurl call of the process: libcurl's global set-up is not
    // safe against threads.
    const CURLcode result = globalInit(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK) {
        throw PollinatorError(Utf8ToAnsi(u8"无法初始化 HTTP 组件: ") + curl.easy_strerror(result));
    }
    return curl;
}

} // namespace

const CurlLibrary& Curl()
{
    if (const CurlLibrary* current = g_current.load(std::memory_order_acquire)) {
        return *current;
    }
    Loader& state = loader();
    const std::lock_guard<std::mutex> lock(state.mutex);
    auto found = state.loaded.find(state.file);
    if (found == state.loaded.end()) {
        found = state.loaded.emplace(state.file, load(state.file)).first;
    }
    g_current.store(&found->second, std::memory_order_release);
    return found->second;
}

void SetCurlLibraryFile(const std::string& file)
{
    Loader& state = loader();
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.file = file.empty() ? kCurlLibraryFile : file;
    g_current.store(nullptr, std::memory_order_release);
}
