/*
 * Turns bytes from one ident connection into reply lines. AppendAndAnswer gathers bytes in a
 * LineBuffer until a line feed, then AnswerQuery reads two numbers around a comma through
 * ReadNumber and builds a USERID or INVALID-PORT reply. The buffer is emptied after each answer
 * and whenever it fills.
 */
#include "ident/ident_request.h"

#include <cstdint>
#include <cstring>

namespace ident {
namespace {

constexpr int kLowestPort = 1;
constexpr int kHighestPort = 65535;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Reads one decimal integer (blanks, optional sign, digits) at *position; false when there is none or
// it does not fit. Values beyond the port range are still read so the reply can name them.
bool ReadNumber(const char* text, size_t length, size_t* position, long* value) {
    size_t at = *position;
    while (at < length && IsBlank(text[at])) ++at;
    bool negative = false;
    if (at < length && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    const size_t digitsStart = at;
    long result = 0;
    while (at < length && text[at] >= '0' && text[at] <= '9') {
        // The check comes before the multiply, so result never exceeds 1000000009 and fits in a
        // 32-bit long.
        if (result > 100000000) return false;  // far beyond any port: refuse rather than overflow
        result = result * 10 + (text[at] - '0');
        ++at;
    }
    // A bare sign or only blanks count as no number, and *position stays where it was.
    if (at == digitsStart) return false;
    *value = negative ? -result : result;
    *position = at;
    return true;
}

bool IsPort(long value) { return value >= kLowestPort && value <= kHighestPort; }

}  // namespace

void Clear(LineBuffer* buffer) {
    std::memset(buffer->text, 0, sizeof buffer->text);
    buffer->length = 0;
}

std::string AnswerQuery(const char* line, size_t length, const std::string& user, const std::string& system) {
    long first = 0;
    long second = 0;
    size_t position = 0;
    bool read = ReadNumber(line, length, &position, &first);
    if (read) {
        while (position < length && IsBlank(line[position])) ++position;
        read = position < length && line[position] == ',';
        if (read) {
            ++position;
            read = ReadNumber(line, length, &position, &second);
        }
    }
    // Example: "23" with no comma keeps first at 23 and replies "23 , 0 : ERROR : INVALID-PORT";
    // whatever follows a second number, such as a carriage return, is never looked at.
    if (!read) second = 0;
    const std::string pair = std::to_string(first) + " , " + std::to_string(second);
    if (!read || !IsPort(first) || !IsPort(second)) return pair + " : ERROR : INVALID-PORT\n";
    return pair + " : USERID : " + system + " : " + user + "\n";
}

bool AppendAndAnswer(LineBuffer* buffer, const char* bytes, size_t count, const std::string& user,
                     const std::string& system, std::string* reply) {
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] == '\n') {
            *reply = AnswerQuery(buffer->text, buffer->length, user, system);
            Clear(buffer);
            return true;
        }
        // At 1023 held characters the buffer is emptied before the next byte, so text[1023] is
        // never written and length stays below 1024.
        if (buffer->length + 1 >= kLineBufferSize) Clear(buffer);
        buffer->text[buffer->length++] = bytes[i];
    }
    return false;
}

}  // namespace ident
