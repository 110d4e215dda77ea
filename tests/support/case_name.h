#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <cctype>
#include <string>
#include <string_view>

// A case's name as GoogleTest allows it in a test name: the words run
// together, each begun in capitals, and every character but ASCII letters and
// digits dropped ("one keeps pair 1" becomes "OneKeepsPair1").
inline std::string caseName(std::string_view text)
{
    std::string name;
    bool wordStart = true;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 && std::isalnum(byte)) {
            name += wordStart ? static_cast<char>(std::toupper(byte)) : c;
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return name.empty() ? std::string("Unnamed") : name;
}

inline std::string caseName(const char* text) { return caseName(std::string_view(text)); }

inline std::string caseName(const QString& text) { return caseName(text.toStdString()); }

// The name generator of a table of cases that carry a `name`:
//   INSTANTIATE_TEST_SUITE_P(Cases, SomeTest, ::testing::ValuesIn(cases), CaseName());
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return caseName(info.param.name);
    }
};
