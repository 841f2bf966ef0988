// Bounded random inputs (fixed seeds, fixed counts) for the parsers of outside text: the clipboard
// import, Headers.dat and the INI layer. They check properties that hold for every input, so that
// the sanitizer build runs them over shapes no table lists.
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "support/TempDir.h"
#include "util/ByteText.h"
#include "util/HeaderImport.h"
#include "util/HeadersText.h"
#include "util/LocaleCompare.h"
#include "util/UTF8Unit.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Text made of the bytes the parsers treat specially, mixed with plain and high (GBK) bytes.
class RandomText
{
public:
    explicit RandomText(unsigned seed)
        : m_generator(seed)
    { }

    std::string text(size_t maxSize, std::string_view alphabet)
    {
        std::string out(pick(maxSize + 1), '\0');
        for (char& c : out) {
            c = alphabet[pick(alphabet.size())];
        }
        return out;
    }
    size_t pick(size_t bound) { return std::uniform_int_distribution<size_t>(0, bound - 1)(m_generator); }

private:
    std::mt19937 m_generator;
};

const std::string kAnyBytes = [] {
    std::string all;
    for (int c = 0; c < 256; ++c) {
        all += static_cast<char>(c);
    }
    return all;
}();
// Weighted towards the separators and line breaks.
const std::string kImportBytes = "::::    \t\r\n\r\n\r\nabcAB-=\xC4\xE3\xBA\xC3"s + kAnyBytes;
const std::string kHeadersBytes = "====\r\n\r\n\r\naAbBcC \xC4\xE3\0"s + kAnyBytes;

constexpr int kRounds = 2000;

TEST(RandomInput, ClipboardImportTakesNamesAndValuesOnlyFromItsLines)
{
    RandomText random(8001);
    for (int round = 0; round < kRounds; ++round) {
        const std::string text = random.text(600, kImportBytes);
        const std::vector<ImportedHeader> headers = ParseHeaderImport(text);
        size_t total = 0;
        for (const ImportedHeader& header : headers) {
            // Lines end at CR LF, so neither part can hold that pair; both come from the text.
            EXPECT_EQ(header.name.find("\r\n"), std::string::npos) << round;
            EXPECT_EQ(header.value.find("\r\n"), std::string::npos) << round;
            EXPECT_NE(text.find(header.name), std::string::npos) << round;
            EXPECT_NE(text.find(header.value), std::string::npos) << round;
            total += header.name.size() + header.value.size();
        }
        EXPECT_LE(total, text.size()) << "round " << round << ": more text out than in";
        ASSERT_FALSE(testing::Test::HasFailure()) << "round " << round;
    }
}

TEST(RandomInput, HeadersFileGivesOneRowPerLineAndRewritesToAFixedPoint)
{
    RandomText random(8002);
    for (int round = 0; round < kRounds; ++round) {
        const std::string content = random.text(400, kHeadersBytes);
        const HeaderRows rows = ParseHeadersFile(content);
        EXPECT_EQ(rows.size(), SplitString(content, "").size()) << round;
        for (const HeaderRow& row : rows) {
            EXPECT_EQ(row.first.find_first_of("\r\n="), std::string::npos) << round;
            EXPECT_EQ(row.second.find_first_of("\r\n"), std::string::npos) << round;
        }
        // Saving what was read and reading it back is stable after one round.
        const std::string saved = FormatHeadersFile(rows);
        EXPECT_EQ(FormatHeadersFile(ParseHeadersFile(saved)), saved) << round;
        ASSERT_FALSE(testing::Test::HasFailure()) << "round " << round;
    }
}

TEST(RandomInput, HeadersFileRestoresRowsWithDistinctNames)
{
    RandomText random(8003);
    const std::string nameBytes = "aAbBcC-_ \t\xC4\xE3\xBA\xC3"s;
    const std::string valueBytes = "=;aA \t\xC4\xE3"s;
    for (int round = 0; round < kRounds; ++round) {
        HeaderRows rows;
        std::vector<std::string> names;
        for (size_t i = random.pick(6); i > 0; --i) {
            std::string name = random.text(6, nameBytes);
            const bool taken = std::any_of(names.begin(), names.end(), [&](const std::string& other) {
                return LocaleCompareText(other, name) == 0;
            });
            if (!taken) {
                names.push_back(name);
                rows.emplace_back(name, random.text(10, valueBytes));
            }
        }
        HeaderRows restored = ParseHeadersFile(FormatHeadersFile(rows));
        std::sort(rows.begin(), rows.end());
        std::sort(restored.begin(), restored.end());
        EXPECT_EQ(restored, rows) << "round " << round;
    }
}

// Random files of sections, keys, comments and junk with every line ending; then writes of random
// values. Every written value reads back byte for byte, and every other key reads as before.
TEST(RandomInput, IniFileWritesReadBackAndLeaveOtherKeysAlone)
{
    RandomText random(8004);
    const std::vector<std::string> sections = {"History", "Options", "history", "Other"};
    const std::vector<std::string> keys = {"URL", "url", "PSData", "Method", "Key"};
    const std::vector<std::string> endings = {"\r\n", "\n", "\r", ""};
    const std::string junk = "[]=; \t\"\\rn0aB\xC4\xE3\0"s;
    TempDir dir;
    const std::filesystem::path path = dir.file("pollinator.ini");
    for (int round = 0; round < 200; ++round) {
        std::string content;
        for (size_t line = random.pick(12); line > 0; --line) {
            switch (random.pick(4)) {
            case 0:
                content += "[" + sections[random.pick(sections.size())] + "]";
                break;
            case 1:
                content += keys[random.pick(keys.size())] + random.text(2, " \t") + "=" + random.text(12, junk);
                break;
            case 2:
                content += ";" + random.text(8, junk);
                break;
            default:
                content += random.text(10, junk);
            }
            content += endings[random.pick(endings.size())];
        }
        ReplaceFileContents(path, content);
        IniFile ini(path);
        const std::string section = sections[random.pick(sections.size())];
        const std::string key = keys[random.pick(keys.size())];
        const std::string value = random.text(40, kAnyBytes);

        std::vector<std::pair<std::string, std::string>> others;
        for (const std::string& s : sections) {
            for (const std::string& k : keys) {
                const bool same = LowerAZ(s) == LowerAZ(section) && LowerAZ(k) == LowerAZ(key);
                others.emplace_back(same ? "" : ini.ReadString(s, k, "<none>"), same ? "" : s + "/" + k);
            }
        }
        ini.WriteString(section, key, value);

        EXPECT_EQ(ini.ReadString(section, key, "<none>"), value) << "round " << round;
        size_t i = 0;
        for (const std::string& s : sections) {
            for (const std::string& k : keys) {
                const auto& [before, label] = others[i++];
                if (!label.empty()) {
                    EXPECT_EQ(ini.ReadString(s, k, "<none>"), before) << "round " << round << ": " << label;
                }
            }
        }
        ASSERT_FALSE(testing::Test::HasFailure()) << "round " << round << " file:\n" << content;
    }
}

} // namespace
