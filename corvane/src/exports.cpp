// The library's table of free functions under the names callers bind them by.
#include "corvane/system.h"
#include "platform/exports.h"

namespace {
using NotifyText = void (*)(const char*);
constexpr NotifyText kNotifyText = &corvane::System::Notify;
}  // namespace

QUORIN_EXPORT_TABLE({"System::Notify", reinterpret_cast<void*>(kNotifyText)})
