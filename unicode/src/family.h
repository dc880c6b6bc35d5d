// Which window-function family the library chose when it loaded.
#pragma once

namespace wideshim {

// True when the table hands out the platform's wide functions.
bool WideFamily();

}  // namespace wideshim
