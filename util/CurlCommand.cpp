#include "util/CurlCommand.h"

#include "util/AnsiCodePage.h"
#include "util/ByteText.h"
#include "util/PollinatorError.h"
#include "util/Utf8Sequence.h"

#include <optional>

namespace {

// A pasted command holds at most a body the size of a large form; beyond this it is no command typed or copied.
constexpr size_t kMaxCommandBytes = 64 * 1024 * 1024;
// What curl 7.88 with its Debian libraries offers for --compressed.
constexpr const char* kCompressedEncodings = "deflate, gzip, br, zstd";
// curl's port for a proxy given without one.
constexpr const char* kDefaultProxyPort = "1080";

[[noreturn]] void fail(const char* utf8Message)
{
    throw PollinatorError(Utf8ToAnsi(utf8Message));
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isBlankText(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

void appendCodePoint(std::string& out, uint32_t cp)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = 0xFFFD;
    }
    std::string utf8;
    AppendUtf8(utf8, cp);
    out += Utf8ToAnsi(utf8);
}

void checkWhole(std::string_view text)
{
    if (text.size() > kMaxCommandBytes) {
        fail(u8"命令太长, 无法导入");
    }
    if (text.find('\0') != std::string_view::npos) {
        fail(u8"命令中含有空字符(NUL), 无法导入");
    }
}

[[noreturn]] void failSecondCommand()
{
    fail(u8"文本中含有不止一条命令, 只能导入一条curl命令");
}

// bash's word splitting and quote removal for one simple command; expansions are refused, never run.
class BashWords
{
public:
    explicit BashWords(std::string_view text)
        : m_text(text)
    { }

    std::vector<std::string> split()
    {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (isBlank(c)) {
                endWord();
                ++m_pos;
            } else if (c == '\n' || (c == '\r' && next(1) == '\n')) {
                endWord();
                if (!isBlankText(m_text.substr(m_pos))) {
                    failSecondCommand();
                }
                break;
            } else if (c == '\\') {
                backslash();
            } else if (c == '\'') {
                singleQuoted();
            } else if (c == '"') {
                doubleQuoted();
            } else if (c == '$' && next(1) == '\'') {
                ansiCQuoted();
            } else if (c == '$' && next(1) == '"') {
                ++m_pos; // a translated string is an ordinary double-quoted one here
            } else if (c == '#' && !m_inWord) {
                skipComment();
            } else {
                plain(c);
            }
        }
        endWord();
        return std::move(m_words);
    }

private:
    char next(size_t ahead) const { return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0'; }

    void endWord()
    {
        if (m_inWord) {
            m_words.push_back(std::move(m_word));
            m_word.clear();
            m_inWord = false;
        }
    }

    void add(char c)
    {
        m_word += c;
        m_inWord = true;
    }

    // A newline after a backslash joins the lines; CR LF counts as one newline, as text from Windows has it.
    size_t continuationLength(size_t at) const
    {
        if (at < m_text.size() && m_text[at] == '\n') {
            return 1;
        }
        if (at + 1 < m_text.size() && m_text[at] == '\r' && m_text[at + 1] == '\n') {
            return 2;
        }
        return 0;
    }

    void backslash()
    {
        if (const size_t join = continuationLength(m_pos + 1)) {
            m_pos += 1 + join;
        } else if (m_pos + 1 < m_text.size()) {
            add(m_text[m_pos + 1]);
            m_pos += 2;
        } else {
            ++m_pos;
        }
    }

    void singleQuoted()
    {
        const size_t end = m_text.find('\'', m_pos + 1);
        if (end == std::string_view::npos) {
            fail(u8"命令中的单引号没有配对, 无法导入");
        }
        m_word.append(m_text.substr(m_pos + 1, end - m_pos - 1));
        m_inWord = true;
        m_pos = end + 1;
    }

    void doubleQuoted()
    {
        m_inWord = true;
        ++m_pos;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == '"') {
                ++m_pos;
                return;
            }
            if (c == '\\') {
                if (const size_t join = continuationLength(m_pos + 1)) {
                    m_pos += 1 + join;
                    continue;
                }
                const char escaped = next(1);
                if (escaped == '$' || escaped == '`' || escaped == '"' || escaped == '\\') {
                    m_word += escaped;
                    m_pos += 2;
                    continue;
                }
            }
            refuseExpansion(c);
            m_word += c;
            ++m_pos;
        }
        fail(u8"命令中的双引号没有配对, 无法导入");
    }

    void ansiCQuoted()
    {
        m_inWord = true;
        m_pos += 2;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == '\'') {
                ++m_pos;
                return;
            }
            if (c != '\\') {
                m_word += c;
                ++m_pos;
                continue;
            }
            if (m_pos + 1 >= m_text.size()) {
                break;
            }
            m_pos += 2;
            ansiCEscape(m_text[m_pos - 1]);
        }
        fail(u8"命令中的 $'…' 引号没有配对, 无法导入");
    }

    // Reads up to `maxDigits` digits of `base` at the current position.
    std::optional<uint32_t> number(int base, int maxDigits)
    {
        uint32_t value = 0;
        int digits = 0;
        while (digits < maxDigits && m_pos < m_text.size()) {
            const int digit = hexValue(m_text[m_pos]);
            if (digit < 0 || digit >= base) {
                break;
            }
            value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
            ++digits;
            ++m_pos;
        }
        return digits ? std::optional<uint32_t>(value) : std::nullopt;
    }

    void ansiCEscape(char escaped)
    {
        static const char simple[][2]
            = {{'a', '\a'}, {'b', '\b'}, {'e', '\x1b'}, {'E', '\x1b'}, {'f', '\f'}, {'n', '\n'}, {'r', '\r'},
               {'t', '\t'}, {'v', '\v'}, {'\\', '\\'},  {'\'', '\''},  {'"', '"'},  {'?', '?'}};
        for (const auto& pair : simple) {
            if (pair[0] == escaped) {
                m_word += pair[1];
                return;
            }
        }
        if (escaped >= '0' && escaped <= '7') {
            --m_pos;
            m_word += static_cast<char>(*number(8, 3) & 0xFF);
            return;
        }
        const int maxDigits = escaped == 'x' ? 2 : escaped == 'u' ? 4 : escaped == 'U' ? 8 : 0;
        if (maxDigits) {
            if (const std::optional<uint32_t> value = number(16, maxDigits)) {
                if (escaped == 'x') {
                    m_word += static_cast<char>(*value);
                } else {
                    appendCodePoint(m_word, *value);
                }
                return;
            }
        } else if (escaped == 'c' && m_pos < m_text.size()) {
            m_word += static_cast<char>(m_text[m_pos++] & 0x1F);
            return;
        }
        m_word += '\\';
        m_word += escaped;
    }

    void skipComment()
    {
        while (m_pos < m_text.size() && m_text[m_pos] != '\n' && m_text[m_pos] != '\r') {
            ++m_pos;
        }
    }

    void refuseExpansion(char c) const
    {
        if (c == '`' || (c == '$' && next(1) == '(')) {
            fail(u8"命令中含有命令替换 $(…) 或 `…`, 无法导入");
        }
        if (c == '$') {
            const char n = next(1);
            const bool name = (n >= 'a' && n <= 'z') || (n >= 'A' && n <= 'Z') || (n >= '0' && n <= '9') || n == '_';
            if (name || std::string_view("{[@*#?$!-").find(n) != std::string_view::npos) {
                fail(u8"命令中含有变量引用 ($…), 无法导入");
            }
        }
    }

    void plain(char c)
    {
        refuseExpansion(c);
        if (std::string_view(";|&<>()").find(c) != std::string_view::npos) {
            fail(u8"命令中含有管道、重定向或多条命令 (; | & < > 等), 只能导入一条curl命令");
        }
        add(c);
        ++m_pos;
    }

    std::string_view m_text;
    size_t m_pos = 0;
    std::vector<std::string> m_words;
    std::string m_word;
    bool m_inWord = false;
};

// cmd.exe's pass over the line: ^ escapes the next byte, ^ at a line end joins the next line and escapes its
// first byte (so ^ newline newline is a newline inside a value), and inside "…" the ^ is plain text.
std::string cmdLine(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    bool quoted = false;
    for (size_t pos = 0; pos < text.size(); ++pos) {
        const char c = text[pos];
        const bool lineEnd = c == '\n' || (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n');
        if (quoted) {
            if (lineEnd) {
                fail(u8"命令中的双引号没有配对, 无法导入");
            }
            quoted = c != '"';
            out += c;
        } else if (c == '^') {
            if (pos + 1 >= text.size()) {
                break;
            }
            ++pos;
            if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') {
                ++pos;
            }
            if (text[pos] == '\n') {
                if (++pos >= text.size()) {
                    break;
                }
                if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') {
                    ++pos;
                }
            }
            out += text[pos];
        } else if (lineEnd) {
            if (!isBlankText(text.substr(pos))) {
                failSecondCommand();
            }
            break;
        } else if (std::string_view("&|<>").find(c) != std::string_view::npos) {
            fail(u8"命令中含有管道、重定向或多条命令 (& | < >), 只能导入一条curl命令");
        } else {
            quoted = c == '"';
            out += c;
        }
    }
    return out;
}

// The C runtime's split of a command line into arguments: "…" groups, 2n backslashes before a quote give n and
// the quote counts, 2n+1 give n and a literal quote, other backslashes are plain; "" inside quotes is a quote.
std::vector<std::string> runtimeWords(std::string_view line)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (size_t pos = 0; pos < line.size();) {
        const char c = line[pos];
        if (c == '\\') {
            size_t end = line.find_first_not_of('\\', pos);
            end = end == std::string_view::npos ? line.size() : end;
            const size_t count = end - pos;
            if (end < line.size() && line[end] == '"') {
                word.append(count / 2, '\\');
                if (count % 2) {
                    word += '"';
                    ++end;
                }
            } else {
                word.append(count, '\\');
            }
            inWord = true;
            pos = end;
        } else if (c == '"') {
            if (quoted && pos + 1 < line.size() && line[pos + 1] == '"') {
                word += '"';
                pos += 2;
            } else {
                quoted = !quoted;
                ++pos;
            }
            inWord = true;
        } else if (isBlank(c) && !quoted) {
            if (inWord) {
                words.push_back(std::move(word));
                word.clear();
                inWord = false;
            }
            ++pos;
        } else {
            word += c;
            inWord = true;
            ++pos;
        }
    }
    if (quoted) {
        fail(u8"命令中的双引号没有配对, 无法导入");
    }
    if (inWord) {
        words.push_back(std::move(word));
    }
    return words;
}

std::string base64(std::string_view bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t chunk = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) {
            chunk |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        }
        if (i + 2 < bytes.size()) {
            chunk |= static_cast<unsigned char>(bytes[i + 2]);
        }
        out += alphabet[(chunk >> 18) & 63];
        out += alphabet[(chunk >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(chunk >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[chunk & 63] : '=';
    }
    return out;
}

// As curl_easy_escape: letters, digits and -._~ stay, every other byte becomes %XX.
std::string percentEncoded(std::string_view bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 15];
        }
    }
    return out;
}

enum class Kind {
    Request,
    Header,
    Data,
    DataRaw,
    DataBinary,
    DataUrlencode,
    Cookie,
    UserAgent,
    Referer,
    User,
    Compressed,
    Proxy,
    ProxyUser,
    Location,
    Insecure,
    Http2,
    Get,
    Url,
    Head,
    Unsupported,
    Ignored,
};

struct Option
{
    const char* longName;
    char shortName;
    bool takesArgument;
    Kind kind;
    const char* what; // for Unsupported: what the window lacks (UTF-8)
};

const Option kOptions[] = {
    {"request", 'X', true, Kind::Request, nullptr},
    {"header", 'H', true, Kind::Header, nullptr},
    {"data", 'd', true, Kind::Data, nullptr},
    {"data-ascii", 0, true, Kind::Data, nullptr},
    {"data-raw", 0, true, Kind::DataRaw, nullptr},
    {"data-binary", 0, true, Kind::DataBinary, nullptr},
    {"data-urlencode", 0, true, Kind::DataUrlencode, nullptr},
    {"cookie", 'b', true, Kind::Cookie, nullptr},
    {"user-agent", 'A', true, Kind::UserAgent, nullptr},
    {"referer", 'e', true, Kind::Referer, nullptr},
    {"user", 'u', true, Kind::User, nullptr},
    {"compressed", 0, false, Kind::Compressed, nullptr},
    {"proxy", 'x', true, Kind::Proxy, nullptr},
    {"proxy-user", 'U', true, Kind::ProxyUser, nullptr},
    {"location", 'L', false, Kind::Location, nullptr},
    {"location-trusted", 0, false, Kind::Location, nullptr},
    {"insecure", 'k', false, Kind::Insecure, nullptr},
    {"http2", 0, false, Kind::Http2, nullptr},
    {"http2-prior-knowledge", 0, false, Kind::Http2, nullptr},
    {"get", 'G', false, Kind::Get, nullptr},
    {"url", 0, true, Kind::Url, nullptr},
    {"head", 'I', false, Kind::Head, nullptr},
    {"form", 'F', true, Kind::Unsupported, u8"多部分表单"},
    {"form-string", 0, true, Kind::Unsupported, u8"多部分表单"},
    {"upload-file", 'T', true, Kind::Unsupported, u8"上传文件"},
    {"output", 'o', true, Kind::Unsupported, u8"输出到文件"},
    {"remote-name", 'O', false, Kind::Unsupported, u8"输出到文件"},
    {"cookie-jar", 'c', true, Kind::Unsupported, u8"把Cookie保存到文件"},
    {"max-redirs", 0, true, Kind::Unsupported, u8"重定向次数上限"},
    {"range", 'r', true, Kind::Unsupported, u8"分段下载"},
    {"cacert", 0, true, Kind::Unsupported, u8"证书文件"},
    {"cert", 'E', true, Kind::Unsupported, u8"客户端证书"},
    {"key", 0, true, Kind::Unsupported, u8"客户端证书密钥"},
    {"resolve", 0, true, Kind::Unsupported, u8"指定域名解析"},
    {"connect-to", 0, true, Kind::Unsupported, u8"指定连接地址"},
    {"config", 'K', true, Kind::Unsupported, u8"配置文件"},
    {"proxy-header", 0, true, Kind::Unsupported, u8"代理请求头"},
    {"time-cond", 'z', true, Kind::Unsupported, u8"按时间条件请求"},
    {"http3", 0, false, Kind::Unsupported, u8"HTTP/3"},
    {"http1.0", '0', false, Kind::Unsupported, u8"HTTP/1.0"},
    {"digest", 0, false, Kind::Unsupported, u8"Digest 认证"},
    {"ntlm", 0, false, Kind::Unsupported, u8"NTLM 认证"},
    {"negotiate", 0, false, Kind::Unsupported, u8"Negotiate 认证"},
    // What changes only curl's own output, waiting or retrying, not the request.
    {"silent", 's', false, Kind::Ignored, nullptr},
    {"show-error", 'S', false, Kind::Ignored, nullptr},
    {"verbose", 'v', false, Kind::Ignored, nullptr},
    {"include", 'i', false, Kind::Ignored, nullptr},
    {"globoff", 'g', false, Kind::Ignored, nullptr},
    {"no-buffer", 'N', false, Kind::Ignored, nullptr},
    {"progress-bar", '#', false, Kind::Ignored, nullptr},
    {"no-progress-meter", 0, false, Kind::Ignored, nullptr},
    {"fail", 'f', false, Kind::Ignored, nullptr},
    {"fail-with-body", 0, false, Kind::Ignored, nullptr},
    {"disable", 'q', false, Kind::Ignored, nullptr},
    {"http1.1", 0, false, Kind::Ignored, nullptr},
    {"basic", 0, false, Kind::Ignored, nullptr},
    {"max-time", 'm', true, Kind::Ignored, nullptr},
    {"connect-timeout", 0, true, Kind::Ignored, nullptr},
    {"retry", 0, true, Kind::Ignored, nullptr},
    {"retry-delay", 0, true, Kind::Ignored, nullptr},
    {"retry-max-time", 0, true, Kind::Ignored, nullptr},
    {"write-out", 'w', true, Kind::Ignored, nullptr},
};

const Option* findLong(std::string_view name)
{
    for (const Option& option : kOptions) {
        if (name == option.longName) {
            return &option;
        }
    }
    return nullptr;
}

const Option* findShort(char name)
{
    for (const Option& option : kOptions) {
        if (option.shortName == name) {
            return &option;
        }
    }
    return nullptr;
}

std::string optionLabel(const Option& option)
{
    std::string label = option.shortName ? std::string("-") + option.shortName + "/" : std::string();
    return label + "--" + option.longName;
}

bool sameName(std::string_view a, std::string_view b)
{
    return LowerAZ(a) == LowerAZ(b);
}

// Reads the words after "curl" into the command.
class CurlOptions
{
public:
    explicit CurlOptions(std::vector<std::string> words)
        : m_words(std::move(words))
    { }

    CurlCommand read()
    {
        if (m_words.empty() || !isCurlProgram(m_words[0])) {
            fail(u8"这不是一条curl命令");
        }
        for (m_index = 1; m_index < m_words.size(); ++m_index) {
            const std::string& word = m_words[m_index];
            if (word.size() > 2 && word.compare(0, 2, "--") == 0) {
                longOption(word.substr(2));
            } else if (word.size() > 1 && word[0] == '-') {
                shortOptions(word);
            } else {
                url(word);
            }
        }
        return finish();
    }

private:
    static bool isCurlProgram(const std::string& word)
    {
        const std::string name = LowerAZ(word.substr(word.find_last_of("/\\") + 1));
        return name == "curl" || name == "curl.exe";
    }

    std::string nextArgument(const std::string& label)
    {
        if (m_index + 1 >= m_words.size()) {
            throw PollinatorError(Utf8ToAnsi(u8"选项 ") + label + Utf8ToAnsi(u8" 缺少参数"));
        }
        return m_words[++m_index];
    }

    void longOption(const std::string& text)
    {
        const size_t equals = text.find('=');
        const Option* option = findLong(text.substr(0, equals));
        if (!option || (equals != std::string::npos && !option->takesArgument)) {
            unrepresentable(Utf8ToAnsi(u8"未知选项: --") + text);
            return;
        }
        if (!option->takesArgument) {
            apply(*option, std::string());
        } else if (equals != std::string::npos) {
            apply(*option, text.substr(equals + 1));
        } else {
            apply(*option, nextArgument("--" + text));
        }
    }

    void shortOptions(const std::string& word)
    {
        for (size_t k = 1; k < word.size(); ++k) {
            const Option* option = findShort(word[k]);
            if (!option) {
                unrepresentable(Utf8ToAnsi(u8"未知选项: -") + word[k]);
                continue;
            }
            if (!option->takesArgument) {
                apply(*option, std::string());
                continue;
            }
            apply(*option, k + 1 < word.size() ? word.substr(k + 1) : nextArgument(std::string("-") + word[k]));
            return;
        }
    }

    void url(const std::string& word)
    {
        if (m_command.url.empty()) {
            m_command.url = word;
        } else {
            unrepresentable(Utf8ToAnsi(u8"多余的网址: ") + word);
        }
    }

    void unrepresentable(std::string text) { m_command.notRepresentable.push_back(std::move(text)); }

    void apply(const Option& option, const std::string& value)
    {
        switch (option.kind) {
        case Kind::Request:
            m_method = value;
            break;
        case Kind::Header:
            header(value);
            break;
        case Kind::Data:
        case Kind::DataBinary:
            if (!value.empty() && value[0] == '@') {
                unrepresentable(Utf8ToAnsi(u8"从文件读取的数据: ") + value);
                m_hasData = true;
                break;
            }
            [[fallthrough]];
        case Kind::DataRaw:
            addData(value);
            break;
        case Kind::DataUrlencode:
            urlencodedData(value);
            break;
        case Kind::Cookie:
            cookie(value);
            break;
        case Kind::UserAgent:
            derive("User-Agent", value);
            break;
        case Kind::Referer:
            derive("Referer", value.substr(0, value.find(";auto")));
            break;
        case Kind::User:
            user(value);
            break;
        case Kind::Compressed:
            derive("Accept-Encoding", kCompressedEncodings);
            break;
        case Kind::Proxy:
            proxy(value);
            break;
        case Kind::ProxyUser:
            proxyUser(value);
            break;
        case Kind::Location:
            m_command.followLocation = true;
            break;
        case Kind::Insecure:
            m_command.insecure = true;
            break;
        case Kind::Http2:
            m_command.http2 = true;
            break;
        case Kind::Get:
            m_get = true;
            break;
        case Kind::Url:
            url(value);
            break;
        case Kind::Head:
            unrepresentable(optionLabel(option) + Utf8ToAnsi(u8" (HEAD 请求)"));
            break;
        case Kind::Unsupported:
            unrepresentable(optionLabel(option) + " (" + Utf8ToAnsi(option.what) + ")"
                            + (option.takesArgument ? ": " + value : std::string()));
            break;
        case Kind::Ignored:
            break;
        }
    }

    // The last of a repeated option counts, as with curl; so the few rows options make stay few.
    void derive(const char* name, std::string value)
    {
        for (auto& row : m_derived) {
            if (row.first == name) {
                row.second = std::move(value);
                return;
            }
        }
        m_derived.emplace_back(name, std::move(value));
    }

    void header(const std::string& line)
    {
        if (!line.empty() && line[0] == '@') {
            unrepresentable(Utf8ToAnsi(u8"从文件读取的请求头: ") + line);
            return;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            // "Name;" is curl's form for a header with an empty value; rows without a value are not sent.
            unrepresentable(Utf8ToAnsi(u8"值为空的请求头: ") + line);
            return;
        }
        const size_t start = line.find_first_not_of(" \t", colon + 1);
        std::string value = start == std::string::npos ? std::string() : line.substr(start);
        if (value.empty()) {
            unrepresentable(Utf8ToAnsi(u8"去掉curl自带请求头的选项: ") + line);
            return;
        }
        m_command.rows.emplace_back(line.substr(0, colon), std::move(value));
    }

    void addData(const std::string& piece)
    {
        if (m_hasData) {
            m_data += '&';
        }
        m_data += piece;
        m_hasData = true;
    }

    // As curl: "name=content", "=content" and "content" send the content percent-encoded; "@file" and
    // "name@file" read a file.
    void urlencodedData(const std::string& value)
    {
        const size_t mark = value.find_first_of("=@");
        if (mark != std::string::npos && value[mark] == '@') {
            unrepresentable(Utf8ToAnsi(u8"从文件读取的数据: --data-urlencode ") + value);
            m_hasData = true;
            return;
        }
        if (mark == std::string::npos) {
            addData(percentEncoded(value));
        } else if (mark == 0) {
            addData(percentEncoded(value.substr(1)));
        } else {
            addData(value.substr(0, mark + 1) + percentEncoded(value.substr(mark + 1)));
        }
    }

    void cookie(const std::string& value)
    {
        if (value.find('=') == std::string::npos) {
            unrepresentable(Utf8ToAnsi(u8"从文件读取的Cookie: ") + value);
            return;
        }
        m_cookies += m_cookies.empty() ? value : "; " + value;
    }

    void user(const std::string& value)
    {
        if (value.find(':') == std::string::npos) {
            unrepresentable(Utf8ToAnsi(u8"-u 没有给出密码 (curl 会询问): ") + value);
            return;
        }
        derive("Authorization", "Basic " + base64(value));
    }

    void proxy(const std::string& value)
    {
        std::string address = value;
        if (const size_t scheme = address.find("://"); scheme != std::string::npos) {
            if (LowerAZ(address.substr(0, scheme)) != "http") {
                unrepresentable(Utf8ToAnsi(u8"不是HTTP代理: ") + value);
                return;
            }
            address.erase(0, scheme + 3);
        }
        address = address.substr(0, address.find('/'));
        if (const size_t at = address.rfind('@'); at != std::string::npos) {
            proxyUser(address.substr(0, at));
            address.erase(0, at + 1);
        }
        const size_t bracket = address.rfind(']');
        const size_t colon = address.rfind(':');
        const bool hasPort = colon != std::string::npos && (bracket == std::string::npos || colon > bracket);
        if (address.empty() || (hasPort && colon == 0)) {
            unrepresentable(Utf8ToAnsi(u8"无效的代理: ") + value);
            return;
        }
        m_command.proxy = hasPort ? address : address + ":" + kDefaultProxyPort;
    }

    void proxyUser(const std::string& value)
    {
        const size_t colon = value.find(':');
        m_command.proxyUser = value.substr(0, colon);
        m_command.proxyPassword = colon == std::string::npos ? std::string() : value.substr(colon + 1);
    }

    bool hasRow(const std::string& name) const
    {
        for (const auto& row : m_command.rows) {
            if (sameName(row.first, name)) {
                return true;
            }
        }
        return false;
    }

    void addCookieRow()
    {
        if (m_cookies.empty()) {
            return;
        }
        for (auto& row : m_command.rows) {
            if (sameName(row.first, "Cookie")) {
                row.second += "; " + m_cookies;
                return;
            }
        }
        m_command.rows.emplace_back("Cookie", m_cookies);
    }

    void decideMethod()
    {
        const std::string asked = LowerAZ(m_method);
        if (m_get && m_hasData) {
            std::string& url = m_command.url;
            url += url.find('?') == std::string::npos ? "?" : "&";
            url += m_data;
            m_data.clear();
            m_hasData = false;
        }
        if (asked.empty()) {
            m_command.method = m_hasData ? "POST" : "GET";
        } else if (asked == "get" || asked == "post") {
            m_command.method = asked == "get" ? "GET" : "POST";
            if (asked == "get" && m_hasData) {
                unrepresentable(Utf8ToAnsi(u8"GET 请求附带的数据 (程序发送 GET 时不带数据)"));
            }
        } else {
            unrepresentable(Utf8ToAnsi(u8"请求方法 ") + m_method + Utf8ToAnsi(u8" (只能是 GET 或 POST)"));
            m_command.method = m_hasData ? "POST" : "GET";
        }
        m_command.postData = std::move(m_data);
    }

    CurlCommand finish()
    {
        if (m_command.url.empty()) {
            fail(u8"命令中没有网址");
        }
        decideMethod();
        // A header given with -H takes the place of the one an option would make, as with curl itself.
        for (auto& row : m_derived) {
            if (!hasRow(row.first)) {
                m_command.rows.push_back(std::move(row));
            }
        }
        addCookieRow();
        return std::move(m_command);
    }

    std::vector<std::string> m_words;
    size_t m_index = 0;
    CurlCommand m_command;
    std::string m_method;
    std::string m_data;
    bool m_hasData = false;
    bool m_get = false;
    std::string m_cookies;
    std::vector<std::pair<std::string, std::string>> m_derived;
};

} // namespace

std::string NotRepresentableMessage(const std::vector<std::string>& items)
{
    if (items.empty()) {
        return std::string();
    }
    constexpr size_t kShown = 20;
    std::string message = Utf8ToAnsi(u8"命令中的以下内容无法在窗口中表示, 没有导入:");
    for (size_t k = 0; k < items.size() && k < kShown; ++k) {
        message += "\r\n" + items[k];
    }
    if (items.size() > kShown) {
        message += "\r\n" + Utf8ToAnsi(u8"……另有 ") + std::to_string(items.size() - kShown) + Utf8ToAnsi(u8" 项");
    }
    return message;
}

bool LooksLikeCurlCommand(std::string_view text)
{
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) {
        return false;
    }
    const std::string_view rest = text.substr(start);
    return rest.size() > 5 && LowerAZ(rest.substr(0, 4)) == "curl"
        && (rest[4] == ' ' || rest[4] == '\t' || rest[4] == '\r' || rest[4] == '\n');
}

bool IsCmdCommandLine(std::string_view text)
{
    const size_t start = text.find_first_not_of(" \t\r\n");
    const size_t afterProgram = text.find_first_of(" \t", start == std::string_view::npos ? 0 : start);
    const size_t firstArgument
        = text.find_first_not_of(" \t", afterProgram == std::string_view::npos ? 0 : afterProgram);
    if (firstArgument != std::string_view::npos && text.substr(firstArgument, 2) == "^\"") {
        return true;
    }
    return text.find("^\n") != std::string_view::npos || text.find("^\r\n") != std::string_view::npos;
}

std::vector<std::string> SplitBashWords(std::string_view text)
{
    checkWhole(text);
    return BashWords(text).split();
}

std::vector<std::string> SplitCmdWords(std::string_view text)
{
    checkWhole(text);
    return runtimeWords(cmdLine(text));
}

CurlCommand ParseCurlCommand(std::string_view ansiText)
{
    const size_t start = ansiText.find_first_not_of(" \t\r\n");
    const std::string_view text = start == std::string_view::npos ? std::string_view() : ansiText.substr(start);
    return CurlOptions(IsCmdCommandLine(text) ? SplitCmdWords(text) : SplitBashWords(text)).read();
}
