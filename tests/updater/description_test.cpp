// The description's records, the paths it may name, and the small texts the buttons use.
#include <gtest/gtest.h>

#include "formats/byte_fields.h"
#include "updater/crc.h"
#include "updater/install_paths.h"
#include "updater/launch.h"
#include "updater/patch_description.h"
#include "updater/updater_settings.h"

namespace {

using updater::DescriptionWriter;
using updater::FileEntry;

// Checks the patch description format from both sides. Bytes from a DescriptionWriter are split
// back into chunks, and their file, shortcut and text payloads must parse to the values written,
// while hand-built payloads probe the readers' length checks. Other cases cover the six-byte
// version file, how launch values are cut, the setup-to-options program name swap, the paths
// InstallationPath refuses, how launch arguments split, and command-line options with their
// errors. FilePayload builds a raw file-entry payload: a flag byte, the CRC through
// formats::AppendU32, one length byte each for the local and remote names, then the two names.
std::string FilePayload(uint8_t flags, uint32_t crc, const std::string& local, const std::string& remote) {
    std::string payload(1, static_cast<char>(flags));
    formats::AppendU32(payload, crc);
    payload.push_back(static_cast<char>(local.size()));
    payload.push_back(static_cast<char>(remote.size()));
    return payload + local + remote;
}

// The five chunks come back in the order they were added. The method-1 entry has an empty check
// path, and its CheckedPath falls back to the local path; the method-2 entry reports its own check
// path instead.
TEST(PatchDescription, WriterAndReaderAgreeOnEveryChunk) {
    DescriptionWriter writer;
    ASSERT_TRUE(writer.AddFile({1, 0xDEADBEEF, "Data\\map.dat", "data/map.dat.gz", ""}));
    ASSERT_TRUE(writer.AddFile({2, 0x01020304, "game.exe", "game.gz", "check\\me.txt"}));
    ASSERT_TRUE(writer.AddShortcut("game.exe", "Quorin", "", "Oddwick\\Quorin"));
    ASSERT_TRUE(writer.AddText(updater::kTagProgram, "Quorin_Client"));
    // A chunk with an unknown tag still comes back from SplitChunks, which makes five chunks; only
    // the first four are read.
    ASSERT_TRUE(writer.AddChunk("zz", "ignored"));

    // Starts true so the assertion below proves that SplitChunks cleared it.
    bool truncated = true;
    const auto chunks = updater::SplitChunks(writer.Bytes(), &truncated);
    EXPECT_FALSE(truncated);
    ASSERT_EQ(chunks.size(), 5u);
    const auto first = updater::ParseFileEntry(chunks[0].payload);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Method(), 1);
    EXPECT_EQ(first->crc, 0xDEADBEEFu);
    EXPECT_EQ(first->localPath, "Data\\map.dat");
    EXPECT_EQ(first->remoteName, "data/map.dat.gz");
    EXPECT_EQ(first->CheckedPath(), "Data\\map.dat");
    const auto verify = updater::ParseFileEntry(chunks[1].payload);
    ASSERT_TRUE(verify);
    EXPECT_EQ(verify->CheckedPath(), "check\\me.txt");
    const auto shortcut = updater::ParseShortcutEntry(chunks[2].payload);
    ASSERT_TRUE(shortcut);
    EXPECT_EQ(shortcut->target, "game.exe");
    EXPECT_EQ(shortcut->name, "Quorin");
    EXPECT_EQ(shortcut->workingDirectory, "");
    EXPECT_EQ(shortcut->folder, "Oddwick\\Quorin");
    EXPECT_TRUE(updater::TagIs(chunks[3], "cl"));
    EXPECT_EQ(chunks[3].payload, "Quorin_Client");
}

TEST(PatchDescription, ChunkRunningPastTheEndIsCutOffAndReported) {
    // A two-byte tag and a declared length of 10, followed by only the five bytes of "short":
    // nothing is returned and truncation is reported.
    std::string bytes = "CL";
    formats::AppendU16(bytes, 10);
    bytes += "short";
    bool truncated = false;
    EXPECT_TRUE(updater::SplitChunks(bytes, &truncated).empty());
    EXPECT_TRUE(truncated);
    // A single byte is too short even for a tag.
    EXPECT_TRUE(updater::SplitChunks("C", &truncated).empty());
    EXPECT_TRUE(truncated);
}

TEST(PatchDescription, FileEntriesTooShortForTheirLengthsAreRefused) {
    struct Case {
        const char* what;
        std::string payload;
    };
    // The first case is a whole 8-byte payload (1 flag, 4 CRC, 2 lengths, 1 name byte), refused on
    // size alone. The second cuts "abc"/"d" at 9 bytes: 7 header bytes and two of the three local
    // bytes. Method 2 needs one more length byte for the check path; the last case declares 5 but
    // supplies only 2 bytes.
    const Case cases[] = {
        {"8 bytes", FilePayload(0, 1, "a", "").substr(0, 8)},
        {"local length past the end", FilePayload(0, 1, "abc", "d").substr(0, 9)},
        {"method 2 without the check length", FilePayload(2, 1, "a", "b")},
        {"method 2 check path past the end", FilePayload(2, 1, "a", "b") + std::string(1, '\x05') + "ab"},
    };
    for (const Case& c : cases) EXPECT_FALSE(updater::ParseFileEntry(c.payload)) << c.what;
    // The same layout with method 0 and both names present is 9 bytes, and it is accepted.
    EXPECT_TRUE(updater::ParseFileEntry(FilePayload(0, 1, "a", "b")));
}

TEST(PatchDescription, ShortcutIdentityIsTheSignedCrcOfThePayload) {
    // Four length bytes whose total, 2, matches the two bytes after them. The identity is "ID"
    // followed by the CRC of the whole payload, read as a signed 32-bit decimal.
    const std::string payload = std::string("\x01\x01\x00\x00", 4) + "ab";
    const auto entry = updater::ParseShortcutEntry(payload);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->identity, "ID" + std::to_string(static_cast<int32_t>(updater::Crc32(payload))));
    // A payload whose CRC has the top bit set is named with a minus sign.
    std::string negative;
    // Steps the one trailing byte from 'a' upward until the CRC's top bit is set, so the int32
    // cast is negative.
    for (char c = 'a';; ++c) {
        negative = std::string("\x01\x00\x00\x00", 4) + c;
        if (updater::Crc32(negative) & 0x80000000u) break;
    }
    EXPECT_EQ(updater::ShortcutIdentity(negative).substr(0, 3), "ID-");
    // The lengths add up to 5 but only three bytes follow, so the entry is refused.
    EXPECT_FALSE(updater::ParseShortcutEntry(std::string("\x05\x00\x00\x00", 4) + "abc"));
}

TEST(PatchDescription, VersionFileNeedsSixBytesAndIgnoresTheRest) {
    // Five bytes are one short of the six the version file needs.
    EXPECT_FALSE(updater::ParseVersionFile(std::string("\x01\x03\x00\x00\x00", 5)));
    // The CRC bytes 78 56 34 12 read as 0x12345678, so the CRC is little-endian. The seventh byte,
    // FF, is ignored, and writing the version back gives exactly six bytes.
    const auto version = updater::ParseVersionFile(std::string("\x02\x07\x78\x56\x34\x12\xFF", 7));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->major, 2);
    EXPECT_EQ(version->minor, 7);
    EXPECT_EQ(version->descriptionCrc, 0x12345678u);
    EXPECT_EQ(updater::WriteVersionFile(*version), std::string("\x02\x07\x78\x56\x34\x12", 6));
}

TEST(PatchDescription, LaunchValuesAndTheOptionsProgram) {
    // Values are cut at the limit (300 characters become 255) and at an embedded NUL ("abc\0def"
    // becomes "abc").
    EXPECT_EQ(updater::LaunchValue(std::string(300, 'x'), updater::kMaxLaunchValue).size(), 255u);
    EXPECT_EQ(updater::LaunchValue(std::string("abc\0def", 7), 255), "abc");
    // "setup.exe" is matched regardless of case, every occurrence is replaced, even inside longer
    // names, and the result is always lowercase "config.exe". A name without it is left unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"setup.exe", "config.exe"},
        {"Tools\\SETUP.EXE", "Tools\\config.exe"},
        {"setup.exe setup.exe", "config.exe config.exe"},
        {"mysetup.exe.bak", "myconfig.exe.bak"},
        {"options.exe", "options.exe"},
    };
    for (const auto& [setup, options] : cases) EXPECT_EQ(updater::OptionsProgram(setup), options) << setup;
    // The writer keeps to the same limits the reader cuts to.
    DescriptionWriter writer;
    // The setup program text is refused at 255 characters and accepted at 254; a 256-character
    // local file path is refused.
    EXPECT_FALSE(writer.AddText(updater::kTagSetupProgram, std::string(255, 's')));
    EXPECT_TRUE(writer.AddText(updater::kTagSetupProgram, std::string(254, 's')));
    EXPECT_FALSE(writer.AddFile({0, 0, std::string(256, 'a'), "b", ""}));
}

TEST(InstallPaths, PathsThatLeaveTheInstallationAreRefused) {
    // Refused: empty and root paths, absolute and drive-letter forms (including the drive-relative
    // "c:x.dll"), any ".." component, and "." alone.
    const char* refused[] = {"", "\\", "/etc/passwd", "\\windows\\x.dll", "C:\\x.dll", "c:x.dll", "..\\x",
                             "a\\..\\..\\x", "a/../b", "..", "a\\..", "."};
    for (const char* path : refused) EXPECT_FALSE(updater::InstallationPath("/inst", path)) << '"' << path << '"';
    EXPECT_FALSE(updater::InstallationPath("/inst", std::string_view("a\0b", 3)));
    // The folder need not exist. Backslashes become separators under it.
    EXPECT_EQ(updater::InstallationPath("/nonexistent-inst", "Data\\Maps\\m.map").value_or(""),
              "/nonexistent-inst/Data/Maps/m.map");
    // Empty and "." components are dropped, so "a\\.\b" resolves to a/b.
    EXPECT_EQ(updater::InstallationPath("/nonexistent-inst", "a\\\\.\\b").value_or(""), "/nonexistent-inst/a/b");
}

TEST(LaunchArguments, BlanksSeparateAndQuotesGroup) {
    using Args = std::vector<std::string>;
    // Text with no blanks stays one argument.
    EXPECT_EQ(updater::SplitArguments("#qcABCDEFGHIJKLMNOP"), Args{"#qcABCDEFGHIJKLMNOP"});
    EXPECT_EQ(updater::SplitArguments("  a  b\t c "), (Args{"a", "b", "c"}));
    // Quotes group blanks into one argument, and an empty quoted pair glued to "c" adds nothing to
    // it; a lone "" is one empty argument, and empty input gives none.
    EXPECT_EQ(updater::SplitArguments("\"a b\" c\"\""), (Args{"a b", "c"}));
    EXPECT_EQ(updater::SplitArguments("\"\""), Args{""});
    EXPECT_TRUE(updater::SplitArguments("").empty());
}

TEST(CommandLine, OptionsAndTheirErrors) {
    const auto line = updater::ParseCommandLine(
        {"--headless", "--patch-server", "http://127.0.0.1:1/p", "--directory", "/x", "--retries", "2", "--play"});
    EXPECT_TRUE(line.error.empty());
    EXPECT_TRUE(line.headless);
    EXPECT_TRUE(line.play);
    EXPECT_EQ(line.patchServer, "http://127.0.0.1:1/p");
    EXPECT_EQ(line.directory, "/x");
    EXPECT_EQ(line.retries, 2);
    // A missing value, a non-numeric or negative retry count, and an unknown option each fill
    // error.
    EXPECT_FALSE(updater::ParseCommandLine({"--patch-server"}).error.empty());
    EXPECT_FALSE(updater::ParseCommandLine({"--retries", "two"}).error.empty());
    EXPECT_FALSE(updater::ParseCommandLine({"--retries", "-1"}).error.empty());
    EXPECT_FALSE(updater::ParseCommandLine({"--frobnicate"}).error.empty());
    // One trailing slash is added only when it is missing.
    EXPECT_EQ(updater::BaseAddress("http://h/p"), "http://h/p/");
    EXPECT_EQ(updater::BaseAddress("http://h/p/"), "http://h/p/");
}

}  // namespace
