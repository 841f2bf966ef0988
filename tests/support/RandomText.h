#pragma once

#include <random>
#include <string>
#include <string_view>

// Random byte text over a given alphabet, from a fixed seed so that every run sees the same cases.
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

// Every byte value once, to mix into an alphabet.
inline const std::string kAnyBytes = [] {
    std::string all;
    for (int c = 0; c < 256; ++c) {
        all += static_cast<char>(c);
    }
    return all;
}();
