/*
 * Checks the settings-file reader and writer against the behaviour of the classic INI functions. A
 * shared sample text holds comments, stray keys, quoted values, duplicate keys, and a section that
 * appears twice in different case; the read tests look values up in it. The write tests start from
 * a known text, call one of the ProfileWrite functions, then inspect the whole file, its inode and
 * its mode. This confirms that only the named line changes, that writing an unchanged value leaves
 * the file alone, and that a changed file is replaced as a whole. The last test calls the
 * text-level SetValue and FindValue directly.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "profile_text.h"

namespace {

namespace fs = std::filesystem;

// The lines here exercise what the reader must skip or merge: a key before any section, a line
// with no '=', an empty key, comments starting with ';' or '#', a header with blanks inside its
// brackets, and a second [drivers] section whose keys join the first.
constexpr const char* kSample =
    "; settings of the game\n"
    "stray=before any section\n"
    "[Drivers]\n"
    "Display = q_ddraw2.dll \n"
    "Audio=\"  spaced  \"\n"
    "Quoted=\"a\"b\"\n"
    "Half=\"open\n"
    "display=second copy\n"
    "# Input=commented out\n"
    "not a key line\n"
    "=no key\n"
    "\n"
    "[ Display ]\n"
    "Width=800\n"
    "Height=0x1E0\n"
    "Empty=\n"
    "\n"
    "[drivers]\n"
    "Sockets=q_socks2.dll\n"
    "Display=third copy\n";

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quorin-profile-XXXXXX";
        folder_ = mkdtemp(pattern);
        file_ = folder_ + "/quorin.ini";
    }
    void TearDown() override { fs::remove_all(folder_); }
    // Binary mode keeps CR LF pairs and a missing final line end exactly as written, so the
    // comparisons see the bytes on disk.
    void Write(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
    std::string Read() const {
        std::ifstream in(file_, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string folder_;
    std::string file_;
};

TEST_F(ProfileTest, ReadsValuesLikeTheClassicReader) {
    Write(kSample);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;  // nullptr: absent
    };
    // Display appears three times across the two spellings of the section. Only the first copy,
    // trimmed, is ever returned.
    const Case cases[] = {
        {"Drivers", "Display", "q_ddraw2.dll"},   // trimmed; the first of the duplicates wins
        {"DRIVERS", "display", "q_ddraw2.dll"},   // section and key case-blind
        {" Drivers ", " Display ", "q_ddraw2.dll"},
        {"Drivers", "Audio", "  spaced  "},       // one pair of quotes removed, inside kept
        {"Drivers", "Quoted", "a\"b"},
        {"Drivers", "Half", "\"open"},            // no closing quote: kept as it stands
        {"Drivers", "Sockets", "q_socks2.dll"},   // from the second [drivers] section
        {"Drivers", "Input", nullptr},            // commented out
        {"Drivers", "not a key line", nullptr},
        {"Drivers", "", nullptr},
        {"Drivers", "stray", nullptr},            // keys before the first section belong to none
        {"Display", "Width", "800"},
        {"Display", "Empty", ""},
        {"Audio", "Display", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::ProfileHasKey(c.section, c.key, file_), c.expected != nullptr) << c.section << "/" << c.key;
        // The std::string overload returns the default for every absent key, so "<default>" marks
        // absence.
        std::string value = platform::ProfileGetString(c.section, c.key, std::string("<default>"), file_);
        EXPECT_EQ(value, c.expected != nullptr ? c.expected : "<default>") << c.section << "/" << c.key;
    }
    EXPECT_EQ(platform::ProfileGetInt("Display", "Width", 640, file_), 800);
    // 0x1E0 is 1×256 + 14×16 = 480.
    EXPECT_EQ(platform::ProfileGetInt("Display", "Height", 480, file_), 480);  // hexadecimal 0x1E0
    // A present key with an empty value parses as 0 rather than falling back to the default.
    EXPECT_EQ(platform::ProfileGetInt("Display", "Empty", 5, file_), 0);       // present but empty
    EXPECT_EQ(platform::ProfileGetInt("Display", "Depth", 16, file_), 16);
}

TEST_F(ProfileTest, FixedBufferReadTruncatesAndTerminates) {
    Write("[A]\nName=Quorin\n");
    // The buffer is filled with 'x' so that a written terminator can be seen. Size 4 holds three
    // characters plus the terminator, and the count returned excludes the terminator.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(platform::ProfileGetString("A", "Name", "", buffer, sizeof buffer, file_), 3u);
    EXPECT_STREQ(buffer, "Quo");
    // With size 1 only the terminator fits, so even the default "dflt" comes back empty, with a
    // count of 0.
    EXPECT_EQ(platform::ProfileGetString("A", "Missing", "dflt", buffer, 1, file_), 0u);
    EXPECT_STREQ(buffer, "");
    char large[32];
    // A null default reads as an empty string. A size of 0 writes nothing and returns 0.
    EXPECT_EQ(platform::ProfileGetString("A", "Missing", nullptr, large, sizeof large, file_), 0u);
    EXPECT_EQ(platform::ProfileGetString("A", "Name", "", large, 0, file_), 0u);
}

TEST(ProfileInt, ParsesLikeTheClassicIntegerReader) {
    struct Case {
        const char* text;
        int32_t expected;
    };
    // Leading blanks are skipped, then an optional minus, then decimal or 0x digits; parsing stops
    // at the first other character, so "1 2" gives 1. Overflow wraps modulo 2^32: 99999999999 −
    // 23×4294967296 = 1215752191, and both 4294967295 and 0xFFFFFFFF wrap to −1. A plus sign or a
    // blank after the minus gives 0.
    const Case cases[] = {
        {"", 0},         {"42", 42},           {"  \t42", 42},     {"-7", -7},         {"12abc", 12},
        {"abc", 0},      {"- 5", 0},           {"+5", 0},          {"0x1F", 31},       {"0X1f", 31},
        {"-0x10", -16},  {"0x", 0},            {"0xg", 0},         {"007", 7},         {"1 2", 1},
        {"2147483647", 2147483647},            {"-2147483648", INT32_MIN},
        {"4294967295", -1},                    {"0xFFFFFFFF", -1}, {"99999999999", 1215752191},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::ParseProfileInt(c.text), c.expected) << '"' << c.text << '"';
    // Null text reads as 0.
    EXPECT_EQ(platform::ParseProfileInt(nullptr), 0);
}

TEST_F(ProfileTest, WritesChangeOnlyWhatTheyName) {
    const std::string original =
        "; comment\n"
        "[Display]\n"
        "Width = 640\n"
        "  # indented comment\n"
        "Height=480\n"
        "\n"
        "\n"
        "[Audio]\n"
        "Volume=3\n";
    struct Case {
        const char* what;
        const char* section;
        const char* key;
        const char* value;
        std::string expected;
    };
    // A replacement rewrites the line as key=value in the stored key's spelling and drops the
    // blanks around '='. A new key goes after the section's last non-blank line, so blank lines
    // still separate sections. A new section is added at the end after one blank line. A removal
    // drops the whole line, and removing an absent key still succeeds without change.
    const Case cases[] = {
        {"replace in place", "display", "WIDTH", "800",
         "; comment\n[Display]\nWidth=800\n  # indented comment\nHeight=480\n\n\n[Audio]\nVolume=3\n"},
        {"append before the blank lines", "Display", "Depth", "16",
         "; comment\n[Display]\nWidth = 640\n  # indented comment\nHeight=480\nDepth=16\n\n\n[Audio]\nVolume=3\n"},
        {"append to the last section", "Audio", "Music", "1",
         "; comment\n[Display]\nWidth = 640\n  # indented comment\nHeight=480\n\n\n[Audio]\nVolume=3\nMusic=1\n"},
        {"new section at the end", "Eye Candy", "Fading", "1",
         original + "\n[Eye Candy]\nFading=1\n"},
        {"remove a key", "Display", "Height", nullptr,
         "; comment\n[Display]\nWidth = 640\n  # indented comment\n\n\n[Audio]\nVolume=3\n"},
        {"remove a missing key", "Display", "Nothing", nullptr, original},
    };
    for (const Case& c : cases) {
        // Every case starts from the original text, since the previous case changed the file.
        Write(original);
        EXPECT_TRUE(platform::ProfileWriteString(c.section, c.key, c.value, file_)) << c.what;
        EXPECT_EQ(Read(), c.expected) << c.what;
    }
}

TEST_F(ProfileTest, DuplicatesAndLineEndsAreKept) {
    // The first of duplicate keys is the one written, so a write is what the next read sees.
    Write(kSample);
    // Only the first Display line is rewritten. The two later copies stay, and the test confirms
    // this below.
    ASSERT_TRUE(platform::ProfileWriteString("Drivers", "Display", "mine.dll", file_));
    EXPECT_EQ(platform::ProfileGetString("Drivers", "Display", std::string(), file_), "mine.dll");
    std::string text = Read();
    EXPECT_NE(text.find("display=second copy\n"), std::string::npos);
    EXPECT_NE(text.find("Display=third copy\n"), std::string::npos);

    // Every line added uses CR LF, like the lines already there. The missing line end after y=2 is
    // supplied before w=4 is appended.
    Write("[A]\r\nx=1\r\n\r\n[B]\r\ny=2");  // CR LF, and no line end after the last line
    ASSERT_TRUE(platform::ProfileWriteString("A", "x", "5", file_));
    ASSERT_TRUE(platform::ProfileWriteString("A", "z", "3", file_));
    ASSERT_TRUE(platform::ProfileWriteString("B", "w", "4", file_));
    ASSERT_TRUE(platform::ProfileWriteString("C", "v", "6", file_));
    EXPECT_EQ(Read(), "[A]\r\nx=5\r\nz=3\r\n\r\n[B]\r\ny=2\r\nw=4\r\n\r\n[C]\r\nv=6\r\n");
}

TEST_F(ProfileTest, MissingFileReadsEmptyAndFirstWriteCreatesIt) {
    // A missing file reads like an empty one, and reading does not create it.
    EXPECT_EQ(platform::ProfileGetInt("Display", "Width", 640, file_), 640);
    EXPECT_TRUE(platform::ProfileSectionNames(file_).empty());
    EXPECT_FALSE(fs::exists(file_));
    ASSERT_TRUE(platform::ProfileWriteInt("Display", "Width", 640, file_));
    // A negative number is written in decimal with its minus sign.
    ASSERT_TRUE(platform::ProfileWriteInt("Display", "Height", -480, file_));
    EXPECT_EQ(Read(), "[Display]\nWidth=640\nHeight=-480\n");
    EXPECT_EQ(platform::ProfileGetInt("Display", "Height", 0, file_), -480);
    // A folder that does not exist is an error, not a silent success.
    EXPECT_FALSE(platform::ProfileWriteInt("Display", "Width", 1, folder_ + "/missing/quorin.ini"));
}

TEST_F(ProfileTest, ReplacementIsAtomicAndKeepsTheFile) {
    Write("[A]\nx=1\n");
    // The mode is narrowed first so the check after the replacement shows the new file carries the
    // old permissions.
    ASSERT_EQ(chmod(file_.c_str(), 0600), 0);
    struct stat before;
    ASSERT_EQ(stat(file_.c_str(), &before), 0);

    // Writing back what is there already leaves the file alone (start-up writes back every default).
    ASSERT_TRUE(platform::ProfileWriteInt("A", "x", 1, file_));
    struct stat same;
    ASSERT_EQ(stat(file_.c_str(), &same), 0);
    EXPECT_EQ(same.st_ino, before.st_ino);

    ASSERT_TRUE(platform::ProfileWriteInt("A", "x", 2, file_));
    struct stat after;
    ASSERT_EQ(stat(file_.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);  // a new file took the old one's place
    EXPECT_EQ(after.st_mode & 0777, 0600u);
    // Exactly one entry means the temporary file used for the replacement did not stay behind.
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(folder_)) {
        ++entries;
        EXPECT_EQ(entry.path().filename(), "quorin.ini");  // no temporary file left behind
    }
    EXPECT_EQ(entries, 1u);

    // Through a symbolic link the target is replaced and the link stays.
    std::string link = folder_ + "/link.ini";
    fs::create_symlink(file_, link);
    // Read opens file_, the link's target, so the value 3 there shows the target took the new
    // contents.
    ASSERT_TRUE(platform::ProfileWriteInt("A", "x", 3, link));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(), "[A]\nx=3\n");
}

TEST_F(ProfileTest, UnreadableFileIsNotOverwritten) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    Write("[A]\nx=1\ny=2\n");
    // Mode 0200 is write-only. The writer cannot read y=2, so it must fail instead of writing a
    // file that would lose it.
    ASSERT_EQ(chmod(file_.c_str(), 0200), 0);
    EXPECT_FALSE(platform::ProfileWriteInt("A", "x", 5, file_));
    ASSERT_EQ(chmod(file_.c_str(), 0600), 0);
    EXPECT_EQ(Read(), "[A]\nx=1\ny=2\n");
}

TEST_F(ProfileTest, WritesThatWouldBreakTheFileAreRefused) {
    const std::string original = "[A]\nx=1\n";
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Each case would insert a line break, make the key read as a comment, a section header or a
    // key split at '=', or leave the section or key empty or null. Every one returns false and
    // leaves the file byte for byte as it was.
    const Case cases[] = {
        {"A", "x", "1\n[B]\ny=2"}, {"A", "x", "1\r"},   {"A", "a=b", "1"}, {"A", "", "1"},   {"A", "  ", "1"},
        {"A", ";x", "1"},          {"A", "[x]", "1"},   {"A", "#x", "1"},  {"A]", "x", "1"}, {"A\nB", "x", "1"},
        {nullptr, "x", "1"},       {"A", nullptr, "1"},
    };
    for (const Case& c : cases) {
        Write(original);
        EXPECT_FALSE(platform::ProfileWriteString(c.section, c.key, c.value, file_))
            << (c.section ? c.section : "null") << "/" << (c.key ? c.key : "null");
        EXPECT_EQ(Read(), original);
    }
}

TEST_F(ProfileTest, SeveralKeysAreWrittenInOneReplacementOrNotAtAll) {
    Write("[Hotkey]\nKEY_a_0=-1\nKEY_a_1=-1\n[Other]\nz=9\n");
    struct stat before {};
    ASSERT_EQ(::stat(file_.c_str(), &before), 0);
    // KEY_a_0 is replaced in place, KEY_a_1 already has -1, and KEY_a_2 is appended after the
    // section's last key, before [Other].
    ASSERT_TRUE(platform::ProfileWriteStrings("Hotkey", {{"KEY_a_0", "1004"}, {"KEY_a_1", "-1"}, {"KEY_a_2", "7"}}, file_));
    EXPECT_EQ(Read(), "[Hotkey]\nKEY_a_0=1004\nKEY_a_1=-1\nKEY_a_2=7\n[Other]\nz=9\n");
    // One new file took the old one's place (the replacement is whole), not one per key.
    struct stat after {};
    ASSERT_EQ(::stat(file_.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    for (const auto& entry : fs::directory_iterator(folder_)) EXPECT_EQ(entry.path().filename(), "quorin.ini");

    // One key that would break the file refuses the whole batch.
    const std::string kept = Read();
    // Validation covers every pair before anything is written, so the valid first pair is not
    // applied either.
    EXPECT_FALSE(platform::ProfileWriteStrings("Hotkey", {{"KEY_a_0", "5"}, {"a=b", "1"}}, file_));
    EXPECT_FALSE(platform::ProfileWriteStrings("Hotkey", {{"KEY_a_0", "5\n[X]"}}, file_));
    EXPECT_FALSE(platform::ProfileWriteStrings(nullptr, {{"KEY_a_0", "5"}}, file_));
    EXPECT_EQ(Read(), kept);
    // Nothing to change leaves the file as it is.
    ASSERT_EQ(::stat(file_.c_str(), &before), 0);
    // KEY_a_0 already holds 1004, so nothing differs and the inode stays the same.
    EXPECT_TRUE(platform::ProfileWriteStrings("Hotkey", {{"KEY_a_0", "1004"}}, file_));
    ASSERT_EQ(::stat(file_.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(ProfileTest, SectionsAndKeysAreListedAndRemoved) {
    Write(kSample);
    // Names keep the first spelling seen and are listed once: [drivers] merges into Drivers, and
    // "[ Display ]" is trimmed. Keys come from both Drivers sections in order of first appearance,
    // with duplicates, comments and lines without a key left out.
    EXPECT_EQ(platform::ProfileSectionNames(file_), (std::vector<std::string>{"Drivers", "Display"}));
    EXPECT_EQ(platform::ProfileSectionKeys("DRIVERS", file_),
              (std::vector<std::string>{"Display", "Audio", "Quoted", "Half", "Sockets"}));
    EXPECT_TRUE(platform::ProfileSectionKeys("Nothing", file_).empty());

    Write("; top\n[A]\nx=1\n; note\n\n[B]\ny=2\n\n[a]\nz=3\n");
    // Every section matching case-blind goes, with its header, keys and comment lines. The blank
    // line that ended [A] stays, which gives the blank line after "; top". A missing section is a
    // successful no-op.
    ASSERT_TRUE(platform::ProfileDeleteSection("a", file_));
    EXPECT_EQ(Read(), "; top\n\n[B]\ny=2\n\n");
    ASSERT_TRUE(platform::ProfileDeleteSection("Missing", file_));
    EXPECT_EQ(Read(), "; top\n\n[B]\ny=2\n\n");
}

TEST(ProfileText, RewritingEdgeCases) {
    namespace pt = platform::profile_text;
    struct Case {
        const char* what;
        std::string text;
        const char* section;
        const char* key;
        const char* value;
        std::string expected;
    };
    // A lone CR is not treated as a full line end, so CR LF, as on the first line, is added after
    // it. An unterminated key line is replaced without gaining a line end. A value equal to the
    // stored one after trimming and unquoting counts as no change.
    const Case cases[] = {
        {"empty text", "", "A", "k", "v", "[A]\nk=v\n"},
        {"only a comment", "; c", "A", "k", "v", "; c\n\n[A]\nk=v\n"},
        {"section header with a comment", "[A] ; main\nx=1\n", "A", "y", "2", "[A] ; main\nx=1\ny=2\n"},
        {"empty section", "[A]\n[B]\n", "A", "k", "v", "[A]\nk=v\n[B]\n"},
        {"unterminated key line", "[A]\nx=1", "A", "x", "2", "[A]\nx=2"},
        {"last line ends in a lone CR", "; c\r\n[A]\r", "A", "k", "v", "; c\r\n[A]\r\r\nk=v\r\n"},
        {"replace keeps the line end", "[A]\r\nx=1\r\n", "A", "x", "2", "[A]\r\nx=2\r\n"},
        {"value with blanks inside", "[A]\nx=1\n", "A", "x", "a b", "[A]\nx=a b\n"},
        {"equal value after trimming is no change", "[A]\nx = \"v\" \n", "A", "x", "v", "[A]\nx = \"v\" \n"},
    };
    for (const Case& c : cases) {
        bool changed = false;
        std::optional<std::string_view> value;
        if (c.value != nullptr) value = c.value;
        // SetValue returns the new text and reports through changed whether it differs from the
        // input.
        EXPECT_EQ(pt::SetValue(c.text, c.section, c.key, value, &changed), c.expected) << c.what;
        EXPECT_EQ(changed, c.text != c.expected) << c.what;
        // Reading each result back with FindValue must give the value just written, so every case
        // round-trips.
        EXPECT_EQ(pt::FindValue(c.expected, c.section, c.key).value_or("<absent>"), c.value) << c.what;
    }
}

}  // namespace
