// Lookup-table data: cell-state colours, the factory table, table lines and their loaders, and the
// texts of the In column in each unit.
#include <gtest/gtest.h>

#include <random>

#include "config/Tables.h"

namespace vx {
namespace {

TEST(CellStateColour, OneMapping) {
    EXPECT_EQ(CellStateColour(CellState::None), Colour{0xFFFFFF});
    EXPECT_EQ(CellStateColour(CellState::ReadBack), Colour{0xC8FFC8});
    EXPECT_EQ(CellStateColour(CellState::FromFile), Colour{0xFFC0C0});
    EXPECT_EQ(CellStateColour(CellState::Changed), Colour{0xC0C0FF});
    // The state is passed as a plain integer, so values outside the four states, here 4 and -1,
    // give no colour.
    EXPECT_FALSE(CellStateColour(4));
    EXPECT_FALSE(CellStateColour(-1));
}

TEST(FactoryVoutTable, LoadsAllPoints) {
    ConfigState config;
    SplitTableLine(config, FactoryVoutLine());
    // The factory line holds 64 fields, the 32 In values and then the 32 Out values, which is how
    // the loader reads them.
    ASSERT_EQ(config.SplitFields.size(), 64u);
    ASSERT_TRUE(LoadVoutTableFromFields(config));
    EXPECT_EQ(config.VoutTable[1].In, 1);
    EXPECT_EQ(config.VoutTable[1].Out, 4702);
    EXPECT_EQ(config.VoutTable[21].In, 1000);
    EXPECT_EQ(config.VoutTable[21].Out, 2500);
    EXPECT_EQ(config.VoutTable[32].In, 1755);
    EXPECT_EQ(config.VoutTable[32].Out, 4);
    // The In column must rise strictly from point 1 to point 32.
    for (size_t k = 2; k <= 32; ++k)
        EXPECT_GT(config.VoutTable[k].In, config.VoutTable[k - 1].In) << k;
}

TEST(TableLine, DisplayTableFromTheFactoryLineAndBack) {
    ConfigState config;
    SplitTableLine(config, FactoryVoutLine());
    // A conversion table takes only the first 32 fields, 16 In then 16 Out. Read from the Vout
    // line, its Out column is therefore the Vout In values of points 17 to 32, so t[16].Out = 1755
    // is Vout point 32's In.
    ASSERT_TRUE(LoadConversionTableFromFields(config, 3, CellState::FromFile));
    const auto& t = config.ChannelConversionTables[3];
    EXPECT_EQ(t[1].In, 1);
    EXPECT_EQ(t[16].In, 750);
    EXPECT_EQ(t[1].Out, 800);
    EXPECT_EQ(t[16].Out, 1755);
    EXPECT_EQ(t[9].InState, CellState::FromFile);
    EXPECT_EQ(t[9].OutState, CellState::FromFile);
    EXPECT_EQ(config.ChannelConversionTables[2][1].In, 0); // other tables untouched

    std::string line = FormatConversionTableLine(config, 3);
    // Each value is written as a space, the number and a ';', so the line ends in a separator.
    EXPECT_EQ(line.substr(0, 14), " 1; 50; 100; 1");
    EXPECT_EQ(line.substr(line.size() - 6), " 1755;");
    ConfigState back;
    SplitTableLine(back, line);
    // Splitting at ';' would leave a 33rd, empty field after the last separator. It is dropped, so
    // the line loads back as exactly one table.
    EXPECT_EQ(back.SplitFields.size(), 32u); // the trailing empty field is dropped
    ASSERT_TRUE(LoadConversionTableFromFields(back, 1, CellState::ReadBack));
    for (size_t p = 1; p <= 16; ++p) {
        EXPECT_EQ(back.ChannelConversionTables[1][p].In, t[p].In);
        EXPECT_EQ(back.ChannelConversionTables[1][p].Out, t[p].Out);
    }
    // An untouched table formats as 32 zero cells.
    EXPECT_EQ(FormatConversionTableLine(ConfigState{}, 5), [] {
        std::string zeros;
        for (int i = 0; i < 32; ++i)
            zeros += " 0;";
        return zeros;
    }());
}

TEST(TableLine, VoutRoundTripWithNegatives) {
    ConfigState config;
    // In runs from -31768 to -768 and Out from 32766 to 32735, so every field carries a sign or
    // five digits through the text and back.
    for (size_t k = 1; k <= 32; ++k)
        config.VoutTable[k] = VoutPoint{static_cast<std::int16_t>(-32768 + 1000 * static_cast<int>(k)),
                                        static_cast<std::int16_t>(32767 - static_cast<int>(k))};
    ConfigState back;
    SplitTableLine(back, FormatVoutTableLine(config));
    ASSERT_TRUE(LoadVoutTableFromFields(back));
    for (size_t k = 1; k <= 32; ++k) {
        EXPECT_EQ(back.VoutTable[k].In, config.VoutTable[k].In);
        EXPECT_EQ(back.VoutTable[k].Out, config.VoutTable[k].Out);
    }
}

TEST(LoadVoutTableFromFields, InValuesWithAPointAreRichness) {
    struct Case {
        std::string field;
        std::int16_t in, out; // Out never counts a point as richness
    };
    // An In field with a point is read as richness times 1000, with halves rounded to the even
    // side: 0.0625 gives 62.5 and so 62, and 0.1875 gives 187.5 and so 188. Out rounds the number
    // itself, so 0.85 gives 1, and text that is not a number reads 0.
    const Case cases[] = {{"0.85", 850, 1}, {"850", 850, 850}, {"0.0625", 62, 0},  {"0.1875", 188, 0},
                          {"1.", 1000, 1},  {"abc", 0, 0},     {" 12.5e-3", 12, 0}};
    for (const Case& c : cases) {
        ConfigState config;
        SplitTableLine(config, FactoryVoutLine());
        // Field 0 is point 1's In and field 32 is its Out.
        config.SplitFields[0] = c.field;
        config.SplitFields[32] = c.field;
        ASSERT_TRUE(LoadVoutTableFromFields(config)) << c.field;
        EXPECT_EQ(config.VoutTable[1].In, c.in) << c.field;
        EXPECT_EQ(config.VoutTable[1].Out, c.out) << c.field;
    }
}

TEST(TableLoaders, BadLineChangesNothing) {
    struct Case {
        const char* what;
        std::string line;
    };
    std::string full = FactoryVoutLine();
    const Case cases[] = {
        {"one field short", full.substr(0, full.rfind(';'))},
        {"empty", ""},
        {"In beyond 16 bits", "32.768;" + full.substr(full.find(';') + 1)},
        {"Out beyond 16 bits", full.substr(0, full.rfind(';')) + ";-32769"},
        {"In beyond a double's range", "1E+400;" + full.substr(full.find(';') + 1)},
        {"Out beyond a double's range", full.substr(0, full.rfind(';')) + ";-1e999"},
    };
    for (const Case& c : cases) {
        ConfigState config;
        SplitTableLine(config, FactoryVoutLine());
        ASSERT_TRUE(LoadVoutTableFromFields(config));
        ASSERT_TRUE(LoadConversionTableFromFields(config, 2, CellState::ReadBack));
        // A copy of the loaded state, kept to show that the failed load left every point as it
        // was.
        const ConfigState before = config;
        SplitTableLine(config, c.line);
        EXPECT_FALSE(LoadVoutTableFromFields(config)) << c.what;
        for (size_t k = 1; k <= 32; ++k) {
            EXPECT_EQ(config.VoutTable[k].In, before.VoutTable[k].In) << c.what;
            EXPECT_EQ(config.VoutTable[k].Out, before.VoutTable[k].Out) << c.what;
        }
    }
    ConfigState config;
    SplitTableLine(config, "1;2;3");
    // Three fields are too few for a conversion table, and table numbers 0 and 6 lie outside 1 to
    // 5. None of these loads touches a value or a state.
    EXPECT_FALSE(LoadConversionTableFromFields(config, 1, CellState::FromFile));
    EXPECT_EQ(config.ChannelConversionTables[1][1].In, 0);
    EXPECT_EQ(config.ChannelConversionTables[1][1].InState, CellState::None);
    SplitTableLine(config, FactoryVoutLine());
    EXPECT_FALSE(LoadConversionTableFromFields(config, 0, CellState::FromFile));
    EXPECT_FALSE(LoadConversionTableFromFields(config, 6, CellState::FromFile));
}

TEST(TableLoaders, KeepOnlyTheFieldsATableTakes) {
    ConfigState config;
    // Separators without end after a whole table: the table loads, and nothing past it is kept.
    SplitTableLine(config, FactoryVoutLine() + std::string(size_t{8} << 20, ';'));
    EXPECT_EQ(config.SplitFields.size(), kMostTableLineFields);
    ASSERT_TRUE(LoadVoutTableFromFields(config));
    EXPECT_EQ(config.VoutTable[32].Out, 4);
    SplitTableLine(config, std::string(size_t{8} << 20, ';'));
    EXPECT_EQ(config.SplitFields.size(), kMostTableLineFields);
    // A line of separators alone still yields enough empty fields, and each of them reads 0.
    ASSERT_TRUE(LoadVoutTableFromFields(config)); // empty fields read 0
    EXPECT_EQ(config.VoutTable[1].In, 0);
}

TEST(TableLoaders, AnyBytesNeitherCrashNorHalfLoad) {
    // The fixed seed makes every run draw the same 1000 lines. Even iterations use an alphabet
    // weighted toward separators and number characters, so many lines reach value parsing; odd
    // iterations use any byte.
    std::mt19937 random(1214);
    std::uniform_int_distribution<int> pick(0, 255), length(0, 400);
    const std::string alphabet = "0123456789;;;;;.-e";
    for (int i = 0; i < 1000; ++i) {
        std::string line;
        int n = length(random);
        for (int k = 0; k < n; ++k)
            line += i % 2 ? static_cast<char>(pick(random))
                          : alphabet[static_cast<size_t>(pick(random)) % alphabet.size()];
        ConfigState config;
        SplitTableLine(config, line);
        if (!LoadVoutTableFromFields(config)) {
            // A failed load must leave the fresh state's zeros and None states, never part of the
            // line.
            EXPECT_EQ(config.VoutTable[1].In, 0);
        }
        if (!LoadConversionTableFromFields(config, 1, CellState::FromFile)) {
            EXPECT_EQ(config.ChannelConversionTables[1][1].InState, CellState::None);
        }
    }
}

TEST(TableInText, UnitViews) {
    struct Case {
        std::int16_t in;
        TableUnit unit;
        double stoich;
        std::string text;
    };
    const Case cases[] = {
        {1755, TableUnit::Richness, 14.57, " 1.755"},
        {0, TableUnit::Richness, 14.57, " 0.000"},
        {1000, TableUnit::Richness, 14.57, " 1.000"},
        {-5, TableUnit::Richness, 14.57, "-0.005"},
        {850, TableUnit::Lambda, 14.57, " 1.176"},
        {1000, TableUnit::Lambda, 14.57, " 1.000"},
        {0, TableUnit::Lambda, 14.57, "65535"},
        {1, TableUnit::Lambda, 14.57, " 65.535"}, // too large: shown as 65535 thousandths
        {850, TableUnit::AirFuel, 14.57, " 17.14"},
        {1000, TableUnit::AirFuel, 14.57, " 14.57"},
        {0, TableUnit::AirFuel, 14.57, "65535"},
        {1, TableUnit::AirFuel, 1e300, " 655.35"}, // a wild ratio saturates, never wraps
        {-1000, TableUnit::AirFuel, 14.57, "-14.57"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TableInText(c.in, c.unit, c.stoich), c.text) << c.in;
    EXPECT_EQ(TableUnitHeader(TableUnit::Richness), "Richness");
    EXPECT_EQ(TableUnitHeader(TableUnit::Lambda), "Lambda");
    EXPECT_EQ(TableUnitHeader(TableUnit::AirFuel), "A/F");
}

TEST(TableOutText, BothGrids) {
    // The Vout grid shows the plain number. The conversion grid puts a space before a non-negative
    // value, as TableInText does.
    EXPECT_EQ(VoutOutText(4702), "4702");
    EXPECT_EQ(VoutOutText(-4), "-4");
    EXPECT_EQ(ConversionValueText(4702), " 4702");
    EXPECT_EQ(ConversionValueText(-4), "-4");
}

} // namespace
} // namespace vx
