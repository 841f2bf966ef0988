// IniFile's tests: IniFileTest.cpp (cases), this file (random files and values) and AtomicFileTest.cpp.
// Bounded random inputs (fixed seeds, fixed counts) for the parsers of outside text check properties
// that hold for every input, so that the sanitizer build runs them over shapes no table lists.
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "support/RandomText.h"
#include "support/TempDir.h"
#include "util/ByteText.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;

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
