// CurlErrorMessage's tests: this table, and tests/net/CurlHttpEngineErrorDetailTest.cpp through real failures.
#include "platform/CurlErrorMessage.h"
#include "util/AnsiCodePage.h"

#include <gtest/gtest.h>

namespace {

// A libcurl failure as code and reason text, with the whole message expected for it.
struct DetailCase
{
    const char* name;
    CURLcode code;
    // libcurl's own wording; an empty string means that it gave no reason, and then the message
    // has no second line.
    const char* detail;
    const char* expected; // UTF-8
};

class CurlErrorDetail : public testing::TestWithParam<DetailCase>
{ };

// The sentence comes from the code, and the reason follows unchanged after a line feed.
TEST_P(CurlErrorDetail, SentenceFirstThenTheReasonOnItsOwnLine)
{
    CurlFailure failure;
    failure.code = GetParam().code;
    failure.detail = GetParam().detail;
    // The address and the host differ, so the expected text shows which one a sentence uses:
    // certificate failures name the host, connect and send failures the full address.
    failure.url = "http://h/p";
    failure.host = "h";
    EXPECT_EQ(CurlErrorMessage(failure), Utf8ToAnsi(GetParam().expected));
}

// Five rows share CURLE_PEER_FAILED_VERIFICATION, so the explanation in brackets can only come
// from matching the reason text: "certificate has expired" selects the one for an expired
// certificate. A reason that is not recognised, as in unknown_reason, leaves the brackets out but
// still appears on the second line.
INSTANTIATE_TEST_SUITE_P(
    Failures, CurlErrorDetail,
    testing::Values(
        DetailCase{
            "connect", CURLE_COULDNT_CONNECT, "Failed to connect to h port 80: Couldn't connect to server",
            u8"无法连接到服务器: http://h/p\n详细信息：Failed to connect to h port 80: Couldn't connect to server"},
        DetailCase{
            "certificate", CURLE_PEER_FAILED_VERIFICATION, "SSL certificate problem: self-signed certificate",
            u8"服务器证书无效(自签名证书, 不受信任): h\n详细信息：SSL certificate problem: self-signed certificate"},
        DetailCase{"expired", CURLE_PEER_FAILED_VERIFICATION, "SSL certificate problem: certificate has expired",
                   u8"服务器证书无效(证书已过期): h\n详细信息：SSL certificate problem: certificate has expired"},
        DetailCase{
            "unknown_issuer", CURLE_PEER_FAILED_VERIFICATION,
            "SSL certificate problem: unable to get local issuer certificate",
            u8"服务器证书无效(签发机构不受信任): h\n详细信息：SSL certificate problem: unable to get local issuer "
            u8"certificate"},
        DetailCase{"wrong_host_name", CURLE_PEER_FAILED_VERIFICATION,
                   "SSL: no alternative certificate subject name matches target host name 'h'",
                   u8"服务器证书无效(证书与主机名不符): h\n详细信息：SSL: no alternative certificate subject name "
                   u8"matches target host name 'h'"},
        DetailCase{"unknown_reason", CURLE_PEER_FAILED_VERIFICATION, "SSL certificate problem: something new",
                   u8"服务器证书无效: h\n详细信息：SSL certificate problem: something new"},
        DetailCase{"connect_without_reason", CURLE_COULDNT_CONNECT, "", u8"无法连接到服务器: http://h/p"},
        DetailCase{"send_without_reason", CURLE_SEND_ERROR, "", u8"发送请求失败: http://h/p"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
