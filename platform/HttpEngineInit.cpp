/*
 * Sets libcurl up once and creates engines by class name. The name is only checked against the
 * table: each known one gives the same CurlHttpEngine.
 */
#include "platform/HttpEngine.h"

#include "platform/CurlHttpEngine.h"
#include "platform/HttpEngineKinds.h"
#include "util/AnsiCodePage.h"
#include "util/ByteText.h"
#include "util/PollinatorError.h"

#include <curl/curl.h>
#include <mutex>

void InitHttpEngines()
{
    static std::once_flag once;
    // Kept beside the flag so that a failed set-up throws again on later calls, though it is not
    // tried again.
    static CURLcode result = CURLE_OK;
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (result != CURLE_OK) {
        throw PollinatorError(Utf8ToAnsi(u8"无法初始化 HTTP 组件: ") + curl_easy_strerror(result));
    }
}

std::unique_ptr<HttpEngine> CreateOleObject(const std::string& progId)
{
    // Class names match without regard to case, as COM class names do.
    const std::string wanted = LowerAZ(progId);
    for (const HttpEngineKind& engine : kHttpEngineKinds) {
        if (wanted == LowerAZ(engine.progId)) {
            InitHttpEngines();
            return std::make_unique<CurlHttpEngine>();
        }
    }
    throw PollinatorError(Utf8ToAnsi(u8"无效的类字符串, 无法创建对象: ") + progId);
}
