// The layer's window functions under the names the suite's libraries bind by, for libraries that
// look them up at run time instead of linking against the layer (as the Unicode layer's wide table
// would on a system whose window library it loads).
#include "platform/exports.h"
#include "platform/window.h"

namespace {

template <typename Function>
void* Entry(Function function) {
    return reinterpret_cast<void*>(function);
}

}  // namespace

QUORIN_EXPORT_TABLE({"CreateWindowExW", Entry(&platform::CreateWindowWide)},
                    {"CreateWindowExA", Entry(&platform::CreateWindowAnsi)},
                    {"RegisterClassExW", Entry(&platform::RegisterClassWide)},
                    {"RegisterClassExA", Entry(&platform::RegisterClassAnsi)},
                    {"GetMessageW", Entry(&platform::GetMessageWide)},
                    {"GetMessageA", Entry(&platform::GetMessageAnsi)},
                    {"PeekMessageW", Entry(&platform::PeekMessageWide)},
                    {"PeekMessageA", Entry(&platform::PeekMessageAnsi)},
                    {"DispatchMessageW", Entry(&platform::DispatchMessageWide)},
                    {"DispatchMessageA", Entry(&platform::DispatchMessageAnsi)},
                    {"DefWindowProcW", Entry(&platform::DefaultProcedureWide)},
                    {"DefWindowProcA", Entry(&platform::DefaultProcedureAnsi)})
