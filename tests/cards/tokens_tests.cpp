// The token file and the token list as the program reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/token_files.hpp"
#include "tests/support/table_fixture.hpp"

namespace tw {
namespace {

// The twelve lines the token editor writes for one token.
std::string section(const std::string& name, const std::string& group, const std::string& type,
                    const std::string& level, const std::string& atk, const std::string& def, const std::string& desc) {
    // Builds a bracketed header, ten KEY=value lines and a closing blank line, each ended by CR
    // LF, with CARDNO and ICON empty and FUSION fixed at 0. Values are pasted in raw, so a value
    // holding CR LF or "]" reaches the parser unchanged, which the cases below depend on.
    return "[" + name + "]\r\nCARDNO=\r\nNAME=" + name + "\r\nGROUP=" + group + "\r\nTYPE=" + type +
           "\r\nLEVEL=" + level + "\r\nICON=\r\nATK=" + atk + "\r\nDEF=" + def + "\r\nDESC=" + desc +
           "\r\nFUSION=0\r\n\r\n";
}

// "Name|Group|Attribute|Level|Atk|Def|Desc" of each token.
std::vector<std::string> rows(const std::vector<Card>& tokens) {
    std::vector<std::string> out;
    // The section's TYPE value is expected back in Attribute, so "EMBER" passed as type shows up
    // in the third column.
    for (const auto& t : tokens)
        out.push_back(t.Name + "|" + t.Group + "|" + t.Attribute + "|" + t.Level + "|" + t.Atk + "|" + t.Def + "|" +
                      t.Desc);
    return out;
}

// ParseTokenFile splits on line ends before it reads values, so "first\r\nsecond" leaves "second"
// as a line without "=", which is passed over like any such line. A value is split at its first
// "=" only, so "NAME=Eq=2" keeps "Eq=2" whole. In the lower-case case, level, atk, def and desc
// were never given and come back empty, while icon and fusion are accepted but not shown in the
// row.
TEST(TokenFile, ReadsBackWhatTheEditorWrites) {
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> tokens;
    } cases[] = {
        {"two tokens, every field unchanged",
         section("Spark Token", "Sprite", "EMBER", "1", "100", "200", "A spark.") +
             section("Pebble", "Golem", "STONE", "2", "0", "800", "Round & stubborn; 50%."),
         {"Spark Token|Sprite|EMBER|1|100|200|A spark.", "Pebble|Golem|STONE|2|0|800|Round & stubborn; 50%."}},
        {"a value ending in ] stays in its token",
         section("Odd", "Golem", "STONE", "1", "0", "0", "see [note]"),
         {"Odd|Golem|STONE|1|0|0|see [note]"}},
        {"a value holding = reads back whole, as the duel reads it",
         section("Eq=2", "Golem", "STONE", "1", "0", "0", "ATK=DEF here"),
         {"Eq=2|Golem|STONE|1|0|0|ATK=DEF here"}},
        {"a line break in a value keeps only its first line",
         section("Two", "Golem", "STONE", "1", "0", "0", "first\r\nsecond"),
         {"Two|Golem|STONE|1|0|0|first"}},
        {"keys in any case; lines before the first token and without = are passed over",
         "NAME=stray\nnoise\n[T]\nname=t\nGrOuP=g\nicon=i\nfusion=-1\ntype=a\nno equals\n",
         {"t|g|a||||"}},
        {"an empty file holds no token", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Comparing joined rows rather than Cards makes a mismatch print the exact field that
        // differs.
        EXPECT_EQ(rows(ParseTokenFile(c.text)), c.tokens);
    }
}

TEST(TokenFile, ReadingStopsAtTheLimitAndWritingKeepsEveryValueOnItsLine) {
    std::string text;
    for (int i = 1; i <= 4; ++i) text += section("T" + std::to_string(i), "g", "a", "1", "0", "0", "d");
    // The second argument caps how many sections are read: 3 of the 4 written, and 0 reads none.
    EXPECT_EQ(rows(ParseTokenFile(text, 3)).size(), 3u);
    EXPECT_EQ(rows(ParseTokenFile(text, 0)).size(), 0u);

    // TokenFileText turns each CR and each LF into its own space, so "\r\n" becomes two spaces and
    // no value can start a line that would read as another key.
    Card t;
    t.Name = "Split\r\nName";
    t.Group = "g";
    t.Attribute = "a";
    t.Level = "1";
    t.Atk = "10";
    t.Def = "20";
    t.Desc = "first\nsecond\rthird";
    EXPECT_EQ(TokenFileText({t}), section("Split  Name", "g", "a", "1", "10", "20", "first second third"));
    // The written text reads back to the same cleaned values.
    EXPECT_EQ(rows(ParseTokenFile(TokenFileText({t}))),
              std::vector<std::string>{"Split  Name|g|a|1|10|20|first second third"});
    // TokenListText ends every name with CR LF and cleans line breaks the same way; with no names
    // it writes nothing at all.
    EXPECT_EQ(TokenListText({"A", "B\nC"}), "A\r\nB C\r\n");
    EXPECT_EQ(TokenFileText({}), "");
    EXPECT_EQ(TokenListText({}), "");
}

// ReadTokenFile returns nullopt until Token.PTCG exists in the program folder, then parses it as
// ParseTokenFile does.
TEST(TokenFile, ReadFromTheProgramFolder) {
    test::TableFixture f;
    EXPECT_FALSE(ReadTokenFile(f.tw()).has_value());
    f.dir.write("Token.PTCG", section("A &amp; B", "Golem", "STONE", "1", "0", "0", "x"));
    auto tokens = ReadTokenFile(f.tw());
    ASSERT_TRUE(tokens.has_value());
    // Read as written: the editor does not undo "&amp;".
    EXPECT_EQ(rows(*tokens), std::vector<std::string>{"A &amp; B|Golem|STONE|1|0|0|x"});
}

// ParseTokenList keeps the first copy of each name, compares names case-sensitively, and keeps at
// most 50 distinct names.
TEST(TokenList, EachNameOnceInFileOrderAndNoMoreThanTheEditorKeeps) {
    std::string many;
    // 75,000 copies of one name come before "Spark"; reading Spark still shows that repeats do not
    // use up the 50-name limit.
    for (int i = 0; i < 75'000; ++i) many += "Pebble\r\n";
    std::string sixty;
    std::vector<std::string> first_fifty;
    // Each pass adds a new name and repeats T0, so the text has 120 lines and 60 distinct names,
    // and only T0 to T49 are expected.
    for (int i = 0; i < 60; ++i) {
        sixty += "T" + std::to_string(i) + "\r\nT0\r\n";
        if (i < 50) first_fifty.push_back("T" + std::to_string(i));
    }
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> names;
    } cases[] = {
        {"one a line", "Spark Token\r\nPebble\r\n", {"Spark Token", "Pebble"}},
        {"blank lines left out", "a\r\n\r\nb\r\n\n", {"a", "b"}},
        {"bare line feeds, no end after the last", "unix\nline", {"unix", "line"}},
        {"nothing", "", {}},
        {"a name again, in another case", "Pebble\r\nSpark\r\nPebble\r\npebble\r\n", {"Pebble", "Spark", "pebble"}},
        {"one name 75,000 times", many + "Spark\r\n", {"Pebble", "Spark"}},
        {"sixty names", sixty, first_fifty},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseTokenList(c.text), c.names) << c.what;
}

// A missing token.cnl gives nullopt, while an empty file gives an empty list.
TEST(TokenList, MissingFileIsToldApartFromAnEmptyOne) {
    test::TableFixture f;
    EXPECT_FALSE(ReadTokenList(f.tw()).has_value());
    f.dir.write("token.cnl", "");
    ASSERT_TRUE(ReadTokenList(f.tw()).has_value());
    EXPECT_TRUE(ReadTokenList(f.tw())->empty());
    f.dir.write("token.cnl", "Salt &amp; Ash\r\nWisp\r\n");
    // Unlike the token file, the list decodes "&amp;" to "&".
    EXPECT_EQ(*ReadTokenList(f.tw()), (std::vector<std::string>{"Salt & Ash", "Wisp"}));
}

// A file of exactly kMaxTokenFileBytes is read, and one byte more gives nullopt. The padding of
// 'x' joins the second line, so the first name is still "Wisp".
TEST(TokenList, AListAboveOneMebibyteIsRefusedLikeAMissingOne) {
    test::TableFixture f;
    for (const std::size_t size : {kMaxTokenFileBytes, kMaxTokenFileBytes + 1}) {
        SCOPED_TRACE(size);
        std::string text = "Wisp\r\n";
        text.resize(size, 'x');
        f.dir.write("token.cnl", text);
        const auto names = ReadTokenList(f.tw());
        ASSERT_EQ(names.has_value(), size <= kMaxTokenFileBytes);
        if (names) {
            EXPECT_EQ(names->front(), "Wisp");
        }
    }
}

}  // namespace
}  // namespace tw
