// The ident responder's per-connection line buffer and its reply to one query line.
#pragma once

#include <cstddef>
#include <string>

namespace ident {

// 1023 characters and a terminator, as the classic responder held.
constexpr size_t kLineBufferSize = 1024;

struct LineBuffer {
    char text[kLineBufferSize] = {};
    size_t length = 0;
};

// Appends a received chunk (zero bytes inside it are kept as they come). When a line feed is now in
// the buffer, *reply gets the answer to the line before it, the whole buffer is emptied (text after
// the line feed goes with it) and true is returned. A buffer that would hold more than 1023
// characters without a line feed is emptied and the chunk's remainder starts it afresh, so a peer can
// never grow it.
bool AppendAndAnswer(LineBuffer* buffer, const char* bytes, size_t count, const std::string& user,
                     const std::string& system, std::string* reply);

// The reply to one query ("port , port", blanks around the comma allowed): "a , b : USERID : system :
// user\n" for two ports in 1..65535, else "a , b : ERROR : INVALID-PORT\n" (with 0 for what could
// not be read).
std::string AnswerQuery(const char* line, size_t length, const std::string& user, const std::string& system);

void Clear(LineBuffer* buffer);

}  // namespace ident
