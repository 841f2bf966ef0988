#include "platform/HttpEngine.h"

#include "platform/CurlHttpEngine.h"
#include "platform/HttpEngineKinds.h"
#include "util/AnsiCodePage.h"
#include "util/PollinatorError.h"

#include <curl/curl.h>
#include <mutex>

void InitHttpEngines()
{
    static std::once_flag once;
    static CURLcode result = CURLE_OK;
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (result != CURLE_OK) {
        throw PollinatorError(Utf8ToAnsi(u8"无法初始化 HTTP 组件: ") + curl_easy_strerror(result));
    }
}

std::unique_ptr<HttpEngine> CreateHttp11Engine()
{
    InitHttpEngines();
    return std::make_unique<CurlHttpEngine>();
}

std::unique_ptr<HttpEngine> CreateHttp2Engine()
{
    InitHttpEngines();
    return std::make_unique<CurlHttpEngine>(HttpVersionChoice::Http2);
}
