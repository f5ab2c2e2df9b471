// The two editions, each with a controller it links to and the other edition's, which it does not know:
// the cases of the tests of a device the program does not know behind its port.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "apps/Edition.h"
#include "apps/Program.h"
#include "forms/Fields.h"
#include "link/Codec.h"

namespace vx::test {

struct KnownAndForeign {
    const char* name;
    const Edition& (*edition)();
    const char* known;   // a controller this edition links to
    const char* foreign; // the other edition's controller
};

inline const KnownAndForeign kKnownAndForeign[] = {
    {"ThirdGeneration", ThirdGenerationEdition, "QX3", "QX2"},
    {"SecondGeneration", SecondGenerationEdition, "QX2", "QX3"},
};

inline void PrintTo(const KnownAndForeign& c, std::ostream* os) {
    *os << c.name;
}

inline std::string CaseName(const ::testing::TestParamInfo<KnownAndForeign>& info) {
    return info.param.name;
}

// Whether one of the last two records the program received is an identification with `code`: the only
// trace that a device this program does not know leaves, since nothing of its record is taken.
inline bool HeardIdentifying(const Program& p, const char* code) {
    std::string codeHex;
    for (const char* c = code; *c; ++c)
        codeHex += HexByteOf(static_cast<unsigned char>(*c));
    for (const std::string* text : {&p.link.LineBuf, &p.link.RxPrevFrameText})
        if (text->size() >= 9 + codeHex.size() && text->compare(7, 2, "12") == 0 &&
            text->compare(9, codeHex.size(), codeHex) == 0)
            return true;
    return false;
}

constexpr Colour kFresh = 0xF800; // a display's colour while live data comes in

} // namespace vx::test
