// The face skin tests measure in, and the switch to a wider cut of it for the tests that prove no text
// is cut whatever the font.
#pragma once

namespace vx::test {

inline constexpr const char* kTestFace = "DejaVu Sans";
inline constexpr const char* kTestFaceFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kTestBoldFaceFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Every design font and the application's font become the test face at this stretch (100: normal,
// 150: half as wide again). Set back to 100 when done.
void UseTestFace(int stretch);

} // namespace vx::test
