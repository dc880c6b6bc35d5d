// Window class registration. Class names are matched without regard to ASCII letter case, as the
// suite's programs spell the same class differently in places.
#include "window_classes.h"

#include <mutex>
#include <vector>

#include "platform/codepage.h"

namespace platform {
namespace {

// Atoms of registered classes count up from here, away from small numbers callers may pass as
// resource ids.
constexpr uint16_t kFirstClassAtom = 0xC000;

std::mutex classMutex;
std::vector<WindowClassRecord> classes;
uint16_t nextAtom = kFirstClassAtom;

char16_t FoldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool SameName(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

uint16_t Register(WindowClassRecord record) {
    if (record.name.empty() || record.procedure == nullptr) return 0;
    std::lock_guard lock(classMutex);
    for (const WindowClassRecord& existing : classes) {
        if (SameName(existing.name, record.name)) return 0;
    }
    if (nextAtom == 0) return 0;  // every atom handed out once; never wrap onto a live one
    record.atom = nextAtom++;
    classes.push_back(std::move(record));
    return classes.back().atom;
}

bool Unregister(const std::u16string& name) {
    std::lock_guard lock(classMutex);
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if (SameName(it->name, name)) {
            classes.erase(it);
            return true;
        }
    }
    return false;
}

}  // namespace

bool FindWindowClass(const std::u16string& name, WindowClassRecord* record) {
    std::lock_guard lock(classMutex);
    for (const WindowClassRecord& existing : classes) {
        if (SameName(existing.name, name)) {
            *record = existing;
            return true;
        }
    }
    return false;
}

uint16_t RegisterClassWide(const WindowClassWide* record) {
    if (record == nullptr || record->className == nullptr) return 0;
    WindowClassRecord entry;
    entry.name = record->className;
    entry.wide = true;
    entry.style = record->style;
    entry.procedure = record->procedure;
    entry.instance = record->instance;
    return Register(std::move(entry));
}

uint16_t RegisterClassAnsi(const WindowClassAnsi* record) {
    if (record == nullptr || record->className == nullptr) return 0;
    WindowClassRecord entry;
    entry.name = CodePageToWide(SystemAnsiCodePage(), record->className);
    entry.wide = false;
    entry.style = record->style;
    entry.procedure = record->procedure;
    entry.instance = record->instance;
    return Register(std::move(entry));
}

bool UnregisterClassWide(const char16_t* className, void* instance) {
    if (className == nullptr) return false;
    return Unregister(className);
}

bool UnregisterClassAnsi(const char* className, void* instance) {
    if (className == nullptr) return false;
    return Unregister(CodePageToWide(SystemAnsiCodePage(), className));
}

}  // namespace platform
