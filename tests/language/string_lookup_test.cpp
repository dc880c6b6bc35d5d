/*
 * Tests lslQueryString, which fills a caller's buffer with the text for a number. One test reads
 * the installed game's English texts. The fixture tests each run in a fresh temporary folder made
 * current, where ChooseLanguage writes quorin.ini and WriteTexts writes files under language/.
 * They cover per-number fallback to English, conversion into the language's code page, the
 * 255-byte cut, reporting of malformed lines on stderr, rereading edited files, names that try to
 * leave the text folder, and the exported function table.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "language/language.h"
#include "platform/exports.h"
#include "temp_folder.h"

// The library's table, as a binder finds it.
extern "C" const QuorinExport* QuorinExports(void);

namespace {

namespace fs = std::filesystem;

// The buffer is pre-filled with 'X' so that an unterminated write fails the memchr check. The
// return value is the text up to the first zero byte.
std::string Query(int32_t number) {
    char buffer[LSL_BUFFER_SIZE];
    std::memset(buffer, 'X', sizeof buffer);  // the library must terminate what it writes
    lslQueryString(number, buffer);
    EXPECT_NE(std::memchr(buffer, '\0', sizeof buffer), nullptr);
    return buffer;
}

// Creates missing parent folders. Binary mode writes the bytes exactly, with no line-ending
// translation.
void WriteFile(const fs::path& path, const std::string& contents) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

// Runs each test in its own game folder: quorin.ini and language/ of its own.
class LanguageFolderTest : public testing::Test {
protected:
    // Each call rewrites quorin.ini, so a test can switch languages between queries, as the code
    // page test does.
    void ChooseLanguage(const std::string& name) { WriteFile(folder_.Path() / "quorin.ini", "[Drivers]\nLanguage=" + name + "\n"); }
    void WriteTexts(const std::string& fileName, const std::string& contents) {
        WriteFile(folder_.Path() / "language" / fileName, contents);
    }

    testing_support::TempFolder folder_;
    // Declared after folder_ so the folder exists before it is made current. Members are destroyed
    // in reverse order, so inFolder_ ends before folder_ is removed.
    testing_support::ScopedCurrentFolder inFolder_{folder_.Path()};
};

TEST(ShippedEnglishTest, AnswersStatusTextsAndTheUnknownCommandReply) {
    // The test needs QUORIN_GAME_DIR set to the installation and fails at once without it.
    const char* gameDir = std::getenv("QUORIN_GAME_DIR");
    ASSERT_NE(gameDir, nullptr);
    testing_support::ScopedCurrentFolder inGame(gameDir);  // the installation: English by default
    // rfind with position 0 equals 0 only when the text starts with "Unknown command."; the
    // failure message prints the whole text.
    EXPECT_EQ(Query(1528).rfind("Unknown command.", 0), 0u) << Query(1528);
    EXPECT_EQ(Query(1500), "Ready.");
    EXPECT_EQ(Query(1501), "You stop what you were doing.");
    for (int32_t number = 1500; number <= 1535; ++number) {
        std::string text = Query(number);
        EXPECT_FALSE(text.empty()) << number;
        EXPECT_LE(text.size(), 255u) << number;
    }
    // Numbers outside the shipped range, including negative ones, give an empty string rather than
    // an error.
    EXPECT_EQ(Query(1499), "");
    EXPECT_EQ(Query(-1), "");
}

TEST_F(LanguageFolderTest, ChosenLanguageFallsBackToEnglishPerNumber) {
    ChooseLanguage("German");
    WriteTexts("english.txt", "1500 = Ready.\n1501 = Done.\n1528 = Unknown command.\n");
    // The file name is in capitals while the chosen language is "German", so the file lookup
    // ignores case. 1501 has an empty value, which falls back to English.
    WriteTexts("GERMAN.TXT", "# nur zwei Texte\n1500 = Bereit.\n1501 =\n1528 = Unbekannter Befehl: \"\\\\\" \n");
    EXPECT_EQ(Query(1500), "Bereit.");
    EXPECT_EQ(Query(1501), "Done.");  // left empty in German: untranslated
    // Outside enclosing quotes, the doubled backslash still reduces to one, the quotes are kept as
    // text and the trailing blank is dropped.
    EXPECT_EQ(Query(1528), "Unbekannter Befehl: \"\\\"");
    EXPECT_EQ(Query(1600), "");       // in neither
}

TEST_F(LanguageFolderTest, MissingLanguageFileMeansEnglish) {
    ChooseLanguage("klingon");
    WriteTexts("english.txt", "1500 = Ready.\n");
    EXPECT_EQ(Query(1500), "Ready.");
}

TEST_F(LanguageFolderTest, TextsAreConvertedToTheLanguagesCodePage) {
    WriteTexts("english.txt", "1500 = Ready.\n");
    WriteTexts("russian.txt", "1500 = Готово\n");
    // The file starts with a UTF-8 byte-order mark, which must not end up in the text.
    WriteTexts("french.txt", "\xEF\xBB\xBF" "1500 = Prêt – ça va\n");
    // A codepage line in the file sets the page the texts are converted to, since custom is not a
    // known language name.
    WriteTexts("custom.txt", "codepage = 1250\n1500 = Łódź\n");
    ChooseLanguage("russian");
    EXPECT_EQ(Query(1500), "\xC3\xEE\xF2\xEE\xE2\xEE");
    ChooseLanguage("french");
    EXPECT_EQ(Query(1500), "Pr\xEAt \x96 \xE7" "a va");
    ChooseLanguage("custom");
    EXPECT_EQ(Query(1500), "\xA3\xF3" "d\x9F");
}

TEST_F(LanguageFolderTest, LongTextsAreCutTo255Bytes) {
    ChooseLanguage("english");
    std::string longText(300, 'a');
    // In a double-byte code page the cut never splits a character: 127 two-byte characters fit.
    std::string japanese;
    // 150 characters make 300 bytes in code page 932. Cutting at 255 would split the 128th
    // character, so the cut keeps 127 characters, which is 254 bytes.
    for (int i = 0; i < 150; ++i) japanese += "\xE6\x97\xA5";  // U+65E5, two bytes in code page 932
    WriteTexts("english.txt", "1528 = " + longText + "\n");
    WriteTexts("japanese.txt", "1500 = " + japanese + "\n");
    EXPECT_EQ(Query(1528), std::string(255, 'a'));
    ChooseLanguage("japanese");
    std::string cut = Query(1500);
    EXPECT_EQ(cut.size(), 254u);
    for (size_t i = 0; i < cut.size(); i += 2) EXPECT_EQ(cut.substr(i, 2), "\x93\xFA") << i;
}

TEST_F(LanguageFolderTest, MalformedLinesAreReportedAndSkipped) {
    ChooseLanguage("english");
    WriteTexts("english.txt",
               "1500 = Ready.\n"
               "no equals sign here\n"
               "15x1 = not a number\n"
               "1502 = \"unclosed\n"
               "1503 = bad \\q escape\n"
               "1504 =    \"  kept blanks  \"   \n"
               "1505 =\n"
               "1500 = Ready again.\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Query(1500), "Ready again.");  // the later line wins
    std::string errors = testing::internal::GetCapturedStderr();
    for (const char* line : {":2:", ":3:", ":4:", ":5:"}) EXPECT_NE(errors.find(line), std::string::npos) << errors;
    // Malformed lines are skipped completely: an unclosed quote or a bad escape leaves the number
    // with no text.
    EXPECT_EQ(Query(1502), "");
    EXPECT_EQ(Query(1503), "");
    EXPECT_EQ(Query(1504), "  kept blanks  ");
    EXPECT_EQ(Query(1505), "");
}

TEST_F(LanguageFolderTest, EditedFilesAreReadAgain) {
    ChooseLanguage("english");
    WriteTexts("english.txt", "1500 = Old.\n");
    EXPECT_EQ(Query(1500), "Old.");
    WriteTexts("english.txt", "1500 = Newer text.\n");  // a different size, so seen as changed
    EXPECT_EQ(Query(1500), "Newer text.");
}

TEST_F(LanguageFolderTest, LanguageNamesCannotLeaveTheTextFolder) {
    WriteTexts("english.txt", "1500 = Ready.\n");
    WriteFile(folder_.Path() / "evil.txt", "1500 = Outside.\n");
    // "../evil" would reach evil.txt in the game folder; instead the query falls back to the
    // English text.
    ChooseLanguage("../evil");
    EXPECT_EQ(Query(1500), "Ready.");
}

// The first entry of the exported table is lslQueryString with its own address. Calling it with a
// null buffer must return without writing anything.
TEST(LanguageExportsTest, ListsTheQueryAndIgnoresANullBuffer) {
    const QuorinExport* table = QuorinExports();
    ASSERT_NE(table, nullptr);
    ASSERT_STREQ(table[0].name, "lslQueryString");
    EXPECT_EQ(table[0].address, reinterpret_cast<void*>(&lslQueryString));
    lslQueryString(1528, nullptr);
}

}  // namespace
