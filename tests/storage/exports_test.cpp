// The libraries as a caller binds them: every entry under its exact name in the export table,
// leading to the functions the headers declare.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/library.h"
#include "storage/archive.h"
#include "storage/cfs.h"
#include "storage/pc2.h"

namespace {

// Returns null when QUORIN_GAME_DIR is unset, which makes the caller's assertion fail together
// with the library error text.
platform::Library* LoadFromGameDirectory(const char* file) {
    const char* folder = std::getenv("QUORIN_GAME_DIR");
    if (folder == nullptr) return nullptr;
    return platform::LoadLibrary(std::string(folder) + "/" + file);
}

using Entries = std::vector<std::pair<const char*, void*>>;

// Each bound address must equal the address this test resolves for the declared function, so a
// wrong or missing name is reported under that name; the library is freed after all entries are
// checked.
void ExpectEntries(const char* file, const Entries& entries) {
    platform::Library* library = LoadFromGameDirectory(file);
    ASSERT_NE(library, nullptr) << file << ": " << platform::LibraryError();
    for (const auto& [name, address] : entries) EXPECT_EQ(platform::BindEntry(library, name), address) << name;
    platform::FreeLibrary(library);
}

TEST(StorageExports, ArchiveEntriesBindByName) {
    // Only one entry, "_Hash32@4", differs from the name of its function, which is QAHash32.
    ExpectEntries("QArchive.so", {
                                     {"QAOpenRead", reinterpret_cast<void*>(&QAOpenRead)},
                                     {"QACloseRead", reinterpret_cast<void*>(&QACloseRead)},
                                     {"QALocate", reinterpret_cast<void*>(&QALocate)},
                                     {"QAGetReadKeyCount", reinterpret_cast<void*>(&QAGetReadKeyCount)},
                                     {"QAGetReadKeyName", reinterpret_cast<void*>(&QAGetReadKeyName)},
                                     {"QAOpenWrite", reinterpret_cast<void*>(&QAOpenWrite)},
                                     {"QAArchive", reinterpret_cast<void*>(&QAArchive)},
                                     {"QACloseWrite", reinterpret_cast<void*>(&QACloseWrite)},
                                     {"_Hash32@4", reinterpret_cast<void*>(&QAHash32)},
                                     {"QAReservePC2", reinterpret_cast<void*>(&QAReservePC2)},
                                     {"QACompressPC2", reinterpret_cast<void*>(&QACompressPC2)},
                                     {"QADecompressPC2", reinterpret_cast<void*>(&QADecompressPC2)},
                                     {"QALoadBMP", reinterpret_cast<void*>(&QALoadBMP)},
                                 });
}

TEST(StorageExports, StoreEntriesBindByName) {
    // Every entry here is bound under its decorated name as written, not under the plain function
    // name.
    ExpectEntries("Q_cfs.so", {
                                  {"_CFSOpenRLEBitmap@8", reinterpret_cast<void*>(&CFSOpenRLEBitmap)},
                                  {"_CFSCloseRLEBitmap@4", reinterpret_cast<void*>(&CFSCloseRLEBitmap)},
                                  {"_CFSSaveRLEBitmap@8", reinterpret_cast<void*>(&CFSSaveRLEBitmap)},
                                  {"_CFSOpenFile@8", reinterpret_cast<void*>(&CFSOpenFile)},
                                  {"_CFSCloseFile@4", reinterpret_cast<void*>(&CFSCloseFile)},
                                  {"_CFSSaveFile@8", reinterpret_cast<void*>(&CFSSaveFile)},
                                  {"_CFSCompressRLE8@12", reinterpret_cast<void*>(&CFSCompressRLE8)},
                                  {"_CFSDecompressRLE8@12", reinterpret_cast<void*>(&CFSDecompressRLE8)},
                              });
}

TEST(StorageExports, BoundHashGivesTheKnownValue) {
    platform::Library* library = LoadFromGameDirectory("QArchive.so");
    ASSERT_NE(library, nullptr);
    // The function type and the export name both come from the header, so this binds the way a
    // caller would.
    auto hash = platform::BindEntryAs<QAHash32Function>(library, QA_HASH32_EXPORT_NAME);
    ASSERT_NE(hash, nullptr);
    // A fixed result for a fixed input checks that the bound entry is really the hash.
    EXPECT_EQ(hash("abc"), 0x14C7C08Bu);
    // Plain C names are also reachable without the table.
    EXPECT_NE(platform::BindEntry(library, "QAHash32"), nullptr);
    platform::FreeLibrary(library);
}

}  // namespace
