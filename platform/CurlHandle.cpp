#include "platform/CurlHandle.h"

#include "platform/AnsiCodePage.h"
#include "platform/PollinatorError.h"

CurlHandle::CurlHandle()
    : m_handle(curl_easy_init())
{
    if (!m_handle) {
        throw PollinatorError(Utf8ToAnsi(u8"无法创建 HTTP 连接对象(内存不足)"));
    }
    try {
        set(CURLOPT_ERRORBUFFER, m_errorBuffer);
    } catch (...) {
        curl_easy_cleanup(m_handle);
        throw;
    }
}

CurlHandle::~CurlHandle()
{
    curl_easy_cleanup(m_handle);
    curl_slist_free_all(m_headers);
}

void CurlHandle::setHeaders(const std::vector<std::string>& lines)
{
    curl_slist* list = nullptr;
    for (const std::string& line : lines) {
        curl_slist* longer = curl_slist_append(list, line.c_str());
        if (!longer) {
            curl_slist_free_all(list);
            throw PollinatorError(Utf8ToAnsi(u8"内存不足, 无法准备请求头"));
        }
        list = longer;
    }
    const CURLcode code = curl_easy_setopt(m_handle, CURLOPT_HTTPHEADER, list);
    if (code != CURLE_OK) {
        curl_slist_free_all(list);
        check(code);
    }
    curl_slist_free_all(m_headers);
    m_headers = list;
}

CURLcode CurlHandle::perform()
{
    m_errorBuffer[0] = '\0';
    return curl_easy_perform(m_handle);
}

long CurlHandle::infoLong(CURLINFO info) const
{
    long value = 0;
    return curl_easy_getinfo(m_handle, info, &value) == CURLE_OK ? value : 0;
}

curl_off_t CurlHandle::infoOffset(CURLINFO info) const
{
    curl_off_t value = -1;
    return curl_easy_getinfo(m_handle, info, &value) == CURLE_OK ? value : -1;
}

void CurlHandle::check(CURLcode code) const
{
    if (code != CURLE_OK) {
        throw PollinatorError(Utf8ToAnsi(u8"HTTP 组件拒绝了请求选项: ") + curl_easy_strerror(code));
    }
}
