#include "platform/CurlHandle.h"

#include "util/AnsiCodePage.h"
#include "util/PollinatorError.h"

CurlHandle::CurlHandle()
    : m_library(Curl())
    , m_handle(m_library.easy_init())
    , m_multi(m_library.multi_init())
{
    try {
        if (!m_handle || !m_multi) {
            throw PollinatorError(Utf8ToAnsi(u8"无法创建 HTTP 连接对象(内存不足)"));
        }
        set(CURLOPT_ERRORBUFFER, m_errorBuffer);
    } catch (...) {
        m_library.multi_cleanup(m_multi);
        m_library.easy_cleanup(m_handle);
        throw;
    }
}

CurlHandle::~CurlHandle()
{
    m_library.multi_cleanup(m_multi);
    m_library.easy_cleanup(m_handle);
    m_library.slist_free_all(m_headers);
}

void CurlHandle::setHeaders(const std::vector<std::string>& lines)
{
    curl_slist* list = nullptr;
    for (const std::string& line : lines) {
        curl_slist* longer = m_library.slist_append(list, line.c_str());
        if (!longer) {
            m_library.slist_free_all(list);
            throw PollinatorError(Utf8ToAnsi(u8"内存不足, 无法准备请求头"));
        }
        list = longer;
    }
    const CURLcode code = m_library.easy_setopt(m_handle, CURLOPT_HTTPHEADER, list);
    if (code != CURLE_OK) {
        m_library.slist_free_all(list);
        check(code);
    }
    m_library.slist_free_all(m_headers);
    m_headers = list;
}

CURLcode CurlHandle::perform(int wakeMs)
{
    m_errorBuffer[0] = '\0';
    check(m_library.multi_add_handle(m_multi, m_handle));
    CURLcode result;
    try {
        result = run(wakeMs);
    } catch (...) {
        m_library.multi_remove_handle(m_multi, m_handle);
        throw;
    }
    check(m_library.multi_remove_handle(m_multi, m_handle));
    return result;
}

CURLcode CurlHandle::run(int wakeMs)
{
    int running = 1;
    for (;;) {
        check(m_library.multi_perform(m_multi, &running));
        if (running == 0) {
            break;
        }
        check(m_library.multi_poll(m_multi, nullptr, 0, wakeMs, nullptr));
    }
    int queued = 0;
    while (CURLMsg* message = m_library.multi_info_read(m_multi, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == m_handle) {
            return message->data.result;
        }
    }
    return CURLE_RECV_ERROR;
}

void CurlHandle::wake()
{
    m_library.multi_wakeup(m_multi);
}

long CurlHandle::infoLong(CURLINFO info) const
{
    long value = 0;
    return m_library.easy_getinfo(m_handle, info, &value) == CURLE_OK ? value : 0;
}

curl_off_t CurlHandle::infoOffset(CURLINFO info) const
{
    curl_off_t value = -1;
    return m_library.easy_getinfo(m_handle, info, &value) == CURLE_OK ? value : -1;
}

std::string CurlHandle::infoText(CURLINFO info) const
{
    const char* value = nullptr;
    return m_library.easy_getinfo(m_handle, info, &value) == CURLE_OK && value ? std::string(value) : std::string();
}

const curl_certinfo* CurlHandle::infoCertificates() const
{
    curl_certinfo* value = nullptr;
    return m_library.easy_getinfo(m_handle, CURLINFO_CERTINFO, &value) == CURLE_OK ? value : nullptr;
}

void CurlHandle::check(CURLMcode code) const
{
    if (code != CURLM_OK) {
        throw PollinatorError(Utf8ToAnsi(u8"HTTP 组件出错: ") + m_library.multi_strerror(code));
    }
}

void CurlHandle::check(CURLcode code) const
{
    if (code != CURLE_OK) {
        throw PollinatorError(Utf8ToAnsi(u8"HTTP 组件拒绝了请求选项: ") + m_library.easy_strerror(code));
    }
}
