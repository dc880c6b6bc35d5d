// Placing an address in its module: the module through the dynamic linker's list, the section
// through the section header table of the module's file. Runs inside the crash handler, so it reads
// the file with plain open/pread into fixed buffers and allocates nothing.
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <cstring>

#include "platform/crash.h"

namespace platform {
namespace {

// ELF header fields.
constexpr size_t kIdentClass = 4;
constexpr size_t kIdentData = 5;
constexpr uint8_t kClass32 = 1;
constexpr uint8_t kClass64 = 2;
constexpr uint8_t kDataLittleEndian = 1;
constexpr size_t kHeaderBytes64 = 64;
constexpr size_t kHeaderBytes32 = 52;
constexpr size_t kSectionOffset64 = 0x28, kSectionEntrySize64 = 0x3A, kSectionCount64 = 0x3C;
constexpr size_t kSectionOffset32 = 0x20, kSectionEntrySize32 = 0x2E, kSectionCount32 = 0x30;

// Section header fields.
constexpr size_t kSectionBytes64 = 64, kSectionBytes32 = 40;
constexpr size_t kShType = 4;
constexpr size_t kShFlags = 8;
constexpr size_t kShAddr64 = 0x10, kShSize64 = 0x20;
constexpr size_t kShAddr32 = 0x0C, kShSize32 = 0x14;
constexpr uint32_t kTypeNoBits = 8;
constexpr uint64_t kFlagAlloc = 0x2;
constexpr uint64_t kFlagTls = 0x400;
// A file with more sections than this is not one we made; stop rather than read forever.
constexpr uint64_t kMaxSections = 1u << 20;

constexpr uintptr_t kPageMask = ~static_cast<uintptr_t>(4095);

uint64_t ReadLe(const uint8_t* bytes, size_t count) {
    uint64_t value = 0;
    for (size_t i = count; i > 0; --i) value = (value << 8) | bytes[i - 1];
    return value;
}

bool ReadAt(int fd, uint64_t offset, uint8_t* buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t got = ::pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

// Finds the allocated section of the module file that holds `fileAddress` (an address of the file's
// own numbering, before relocation). Section numbers are the indexes of the section header table,
// whose entry 0 is the empty one, so real sections count from 1.
bool FindSection(const char* path, uint64_t fileAddress, uint32_t* section, uint64_t* offset) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    uint8_t header[kHeaderBytes64];
    bool found = false;
    if (ReadAt(fd, 0, header, kHeaderBytes32) && std::memcmp(header, "\x7f" "ELF", 4) == 0 &&
        header[kIdentData] == kDataLittleEndian &&
        (header[kIdentClass] == kClass32 || (header[kIdentClass] == kClass64 && ReadAt(fd, 0, header, kHeaderBytes64)))) {
        bool wide = header[kIdentClass] == kClass64;
        uint64_t tableOffset = wide ? ReadLe(header + kSectionOffset64, 8) : ReadLe(header + kSectionOffset32, 4);
        uint64_t entrySize = ReadLe(header + (wide ? kSectionEntrySize64 : kSectionEntrySize32), 2);
        uint64_t entryCount = ReadLe(header + (wide ? kSectionCount64 : kSectionCount32), 2);
        size_t needed = wide ? kSectionBytes64 : kSectionBytes32;
        uint8_t entry[kSectionBytes64];
        if (tableOffset != 0 && entrySize >= needed) {
            // A count of 0 with a table present means the real count is in entry 0's size field.
            if (entryCount == 0 && ReadAt(fd, tableOffset, entry, needed))
                entryCount = wide ? ReadLe(entry + kShSize64, 8) : ReadLe(entry + kShSize32, 4);
            if (entryCount > kMaxSections) entryCount = kMaxSections;
            for (uint64_t i = 1; i < entryCount && !found; ++i) {
                if (!ReadAt(fd, tableOffset + i * entrySize, entry, needed)) break;
                uint32_t type = static_cast<uint32_t>(ReadLe(entry + kShType, 4));
                uint64_t flags = ReadLe(entry + kShFlags, wide ? 8 : 4);
                uint64_t address = wide ? ReadLe(entry + kShAddr64, 8) : ReadLe(entry + kShAddr32, 4);
                uint64_t size = wide ? ReadLe(entry + kShSize64, 8) : ReadLe(entry + kShSize32, 4);
                // Thread-local zero-filled data has addresses that overlap the sections after it.
                if ((flags & kFlagAlloc) == 0 || ((flags & kFlagTls) != 0 && type == kTypeNoBits)) continue;
                if (fileAddress >= address && fileAddress - address < size) {
                    *section = static_cast<uint32_t>(i);
                    *offset = fileAddress - address;
                    found = true;
                }
            }
        }
    }
    ::close(fd);
    return found;
}

struct ModuleSearch {
    uintptr_t address;
    bool found;
    uintptr_t bias;
    uintptr_t base;
    const char* name;
};

int VisitModule(dl_phdr_info* info, size_t, void* data) {
    ModuleSearch* search = static_cast<ModuleSearch*>(data);
    bool holds = false;
    uintptr_t lowest = UINTPTR_MAX;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        if (start < lowest) lowest = start;
        if (search->address >= start && search->address - start < segment.p_memsz) holds = true;
    }
    if (!holds) return 0;
    search->found = true;
    search->bias = info->dlpi_addr;
    search->base = lowest & kPageMask;
    search->name = info->dlpi_name;
    return 1;
}

}  // namespace

bool LocateAddress(uintptr_t address, ModuleLocation* location) {
    if (location == nullptr) return false;
    location->path[0] = '\0';
    location->base = 0;
    location->section = 0;
    location->offset = 0;
    ModuleSearch search = {address, false, 0, 0, nullptr};
    ::dl_iterate_phdr(VisitModule, &search);
    if (!search.found) return false;
    location->base = search.base;
    if (search.name != nullptr && search.name[0] != '\0') {
        size_t length = std::strlen(search.name);
        if (length >= sizeof location->path) length = sizeof location->path - 1;
        std::memcpy(location->path, search.name, length);
        location->path[length] = '\0';
    } else {
        // The program itself is listed without a name.
        ssize_t length = ::readlink("/proc/self/exe", location->path, sizeof location->path - 1);
        location->path[length > 0 ? length : 0] = '\0';
    }
    uint32_t section = 0;
    uint64_t offset = 0;
    if (FindSection(location->path, address - search.bias, &section, &offset)) {
        location->section = section;
        location->offset = static_cast<uintptr_t>(offset);
    }
    return true;
}

}  // namespace platform
