/*
 * Checks how a name proposed by a page becomes a file name and a file type for saving, and how the
 * last component of a path is found. The two results come from the same raw name but follow
 * different rules: for "folder.csv/" the cleaned name falls back to "export" while the type is
 * still CSV. Callers therefore have to derive the type before cleaning, or from a kept copy of the
 * name. The POSIX cases fix the path rules separately, because there a backslash or a colon is an
 * ordinary character.
 */
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "bridge/file_name.hpp"

namespace {

struct NameCase {
    std::string name;
    std::string expected;
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << testing::PrintToString(c.name); }
};

class SafeFileName : public testing::TestWithParam<NameCase> {};

TEST_P(SafeFileName, Cleans) { EXPECT_EQ(talvex::safe_file_name(GetParam().name), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, SafeFileName,
    testing::Values(NameCase{"reports/2024/q1.csv", "q1.csv"}, NameCase{"reports\\2024\\q1.csv", "q1.csv"},
                    NameCase{"reports/2024/", "export"}, NameCase{"folder.csv/", "export"},
                    NameCase{"a:b?c.txt", "abc.txt"}, NameCase{"C:report.txt", "Creport.txt"},
                    NameCase{"\"*:<>?|", "export"}, NameCase{"a\tb.txt", "ab.txt"},
                    NameCase{"a\u0085b.txt", "ab.txt"}, NameCase{"a\x7F\u009Fb\x01.txt", "ab.txt"},
                    NameCase{"...", "export"}, NameCase{"   ", "export"}, NameCase{"", "export"},
                    NameCase{".env", "env"}, NameCase{"\u00A0q1.csv\u00A0", "q1.csv"},
                    NameCase{"\u3000q1.csv\u3000", "q1.csv"}, NameCase{" \t.. x .\u2028", " x "},
                    // White space goes before the dots, once.
                    NameCase{". .x", " .x"}, NameCase{"x .", "x "},
                    // Inner blanks, bidi controls and other characters stay as the page wrote them.
                    NameCase{"my report.csv", "my report.csv"}, NameCase{"\u202Ecsv.exe", "\u202Ecsv.exe"},
                    NameCase{"stra\u00DFe.txt", "stra\u00DFe.txt"},
                    // A malformed byte reads as U+FFFD rather than passing through.
                    NameCase{"a\xFF.txt", "a\uFFFD.txt"}));

struct TypeCase {
    std::string name;
    std::optional<std::string> display_name;  // none: no file type
    // Not compared when display_name is none, so those cases leave it empty.
    std::string extension;
    friend void PrintTo(const TypeCase& c, std::ostream* os) { *os << testing::PrintToString(c.name); }
};

class SaveFileType : public testing::TestWithParam<TypeCase> {};

TEST_P(SaveFileType, ComesFromTheUncleanedName) {
    const auto type = talvex::save_file_type(GetParam().name);
    // Returning here keeps the checks below from reading a type that is absent.
    if (!GetParam().display_name) {
        EXPECT_FALSE(type.has_value());
        return;
    }
    ASSERT_TRUE(type.has_value());
    EXPECT_EQ(type->display_name, *GetParam().display_name);
    // The list must hold exactly one extension, without its dot and in the spelling of the name;
    // only the display name is put in capitals.
    EXPECT_EQ(type->extensions, std::vector<std::string>{GetParam().extension});
}

// An empty extension differs from none: "report." has a type with empty texts, while "notes" and
// ".bashrc" have no type, as a leading dot starts no extension. Trailing separators and "."
// components are skipped, so "a/b.csv/./" still gives csv, but a final ".." gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFileType,
    testing::Values(TypeCase{"trades.csv", "CSV", "csv"}, TypeCase{"archive.tar.gz", "GZ", "gz"},
                    TypeCase{"data.CSV", "CSV", "CSV"}, TypeCase{".bashrc", std::nullopt, ""},
                    TypeCase{"notes", std::nullopt, ""}, TypeCase{"C:", std::nullopt, ""},
                    TypeCase{"report.", "", ""}, TypeCase{"folder.csv/", "CSV", "csv"},
                    TypeCase{"C:report.txt", "TXT", "txt"}, TypeCase{"C:\\reports\\q1.pdf", "PDF", "pdf"},
                    TypeCase{"a/b.csv/./", "CSV", "csv"}, TypeCase{"a.csv/..", std::nullopt, ""},
                    TypeCase{".", std::nullopt, ""}, TypeCase{"", std::nullopt, ""},
                    TypeCase{"x.d/notes", std::nullopt, ""},
                    // A network prefix is no component; a lone double separator is no prefix.
                    TypeCase{"\\\\server\\share.csv", std::nullopt, ""},
                    TypeCase{"//server/share/q1.xlsx", "XLSX", "xlsx"}, TypeCase{"//q1.csv", "CSV", "csv"},
                    // Full case mapping may change the length.
                    TypeCase{"x.stra\u00DFe", "STRASSE", "stra\u00DFe"}, TypeCase{"x.\uFB01", "FI", "\uFB01"},
                    TypeCase{"x.\u00E9t\u00E9", "\u00C9T\u00C9", "\u00E9t\u00E9"}));

struct ComponentCase {
    std::string path;
    std::optional<std::string> expected;
    friend void PrintTo(const ComponentCase& c, std::ostream* os) { *os << testing::PrintToString(c.path); }
};

class PosixLastComponent : public testing::TestWithParam<ComponentCase> {};

TEST_P(PosixLastComponent, Finds) {
    const auto found = talvex::last_component(GetParam().path, talvex::PathStyle::posix);
    // Presence is compared first and stops the test on a mismatch, so the expected value can be
    // read whenever one was found.
    ASSERT_EQ(found.has_value(), GetParam().expected.has_value());
    if (found) {
        EXPECT_EQ(*found, *GetParam().expected);
    }
}

// A final "." is passed over, giving "u" for "/home/u/./", whereas the root and a final ".." have
// no last component.
INSTANTIATE_TEST_SUITE_P(Cases, PosixLastComponent,
                         testing::Values(ComponentCase{"/home/u/q1.csv", "q1.csv"},
                                         ComponentCase{"/home/u/a\\b.csv", "a\\b.csv"},
                                         ComponentCase{"C:report.txt", "C:report.txt"},
                                         ComponentCase{"/home/u/./", "u"}, ComponentCase{"/", std::nullopt},
                                         ComponentCase{"/home/..", std::nullopt}));

}  // namespace
