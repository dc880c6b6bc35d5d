/*
 * Keeps the client side of two server-edited records: a monster spawn entry per slot, and a named
 * script whose text lives in a local file. SpawnEditor asks for a slot's entry, with Tick
 * throttling the requests, fills text fields from the answer and packs them back into a 36-byte
 * save. ScriptEditor asks for a script by name, writes the answered text to SCRIPT.TXT and fills
 * its fields; Save then reads that file back and submits it. Both talk only through the injected
 * sender and line callbacks, and both bump a change counter when fields change from outside the
 * window.
 */
#include "windows/editor/spawn_script.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/config_file.h"
#include "data/game_data.h"
#include "formats/byte_fields.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "protocol/channels.h"
#include "protocol/send_path.h"

namespace editor {
namespace {

namespace ch = protocol::channel;

// A whole number from the start of a text up to the first non-digit; false when it has none or is
// out of 16 bits.
bool LeadingNumber(const std::string& text, int32_t* value) {
    // Leading spaces and one minus sign are skipped first. The digit loop stops growing n once it
    // reaches 100000, so a long run of digits cannot overflow before the 65535 check. Example: "
    // 42abc" gives 42 and "-7" gives -7, while "70000" and "x1" give false.
    size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    bool negative = false;
    if (at < text.size() && text[at] == '-') {
        negative = true;
        ++at;
    }
    const size_t first = at;
    int64_t n = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && n < 100000) n = n * 10 + (text[at++] - '0');
    if (at == first || n > 65535) return false;
    *value = static_cast<int32_t>(negative ? -n : n);
    return true;
}

// The whole text a number (spaces around allowed).
bool WholeNumber(const std::string& text, int32_t* value) {
    // Trailing spaces are cut here and leading ones by LeadingNumber. The second scan walks the
    // same sign and digits again and succeeds only if nothing follows them, so " 12 " gives 12 but
    // "12 [Orc]" is refused.
    std::string t = text;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (!LeadingNumber(t, value)) return false;
    size_t at = 0;
    while (at < t.size() && t[at] == ' ') ++at;
    if (at < t.size() && t[at] == '-') ++at;
    while (at < t.size() && t[at] >= '0' && t[at] <= '9') ++at;
    return at == t.size();
}

// Writes a fixed-width field: the text is cut to 16 bytes and padded with spaces, with no NUL, so
// "Guard" is followed by eleven spaces.
void PutText(std::vector<uint8_t>& out, const std::string& text) {
    std::string padded = text.substr(0, kNameBytes);
    padded.resize(kNameBytes, ' ');
    out.insert(out.end(), padded.begin(), padded.end());
}
// Writes the low byte first and keeps only the low 16 bits: 300 becomes 0x2C 0x01, and -1 becomes
// 0xFF 0xFF.
void Put16(std::vector<uint8_t>& out, int32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
// Does the reverse of PutText: it reads 16 bytes, ends the text at the first NUL inside them, then
// drops the trailing space padding.
std::string TextAt(const uint8_t* at) {
    std::string text(reinterpret_cast<const char*>(at), kNameBytes);
    text.resize(std::strlen(text.c_str()));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

// Sums how far each edge lies from (x, y). A rectangle of radius r gives 4r, so s / 4 recovers r:
// x=100, y=50 with edges 95/105 and 45/55 gives s=20, step 5. Sums under 4 still give step 1, and
// sums above 71 give the last step.
int32_t RegionOf(int32_t x, int32_t y, int32_t x1, int32_t x2, int32_t y1, int32_t y2) {
    const int32_t s = std::abs(x1 - x) + std::abs(x2 - x) + std::abs(y1 - y) + std::abs(y2 - y);
    if (s < 4) return 1;
    if (s > 71) return kLastRegion;
    return s / 4;
}

// Numbers are probed from 1 upward, and the list ends at the first number that has no monster
// type.
std::vector<std::string> MonsterListLines() {
    std::vector<std::string> lines{"0 [None]"};
    for (int n = 1;; ++n) {
        const client::data::MonsterType* type = client::data::MonsterTypeByNumber(n);
        if (type == nullptr) break;
        lines.push_back(std::to_string(n) + " [" + type->name + "]");
    }
    return lines;
}

// The slot is kept within 0..1023, and Tick runs at once, so the request goes out now unless the
// throttle holds it back.
void SpawnEditor::ChooseSlot(int32_t slot, int32_t map, uint32_t nowMs) {
    slot_ = std::clamp(slot, 0, kSpawnSlots - 1);
    Tick(map, nowMs);
}

// The unsigned difference stays correct when the millisecond clock wraps. Before the first send
// there is nothing to wait on.
void SpawnEditor::Tick(int32_t map, uint32_t nowMs) {
    if (!open_ || slot_ == lastRequested_) return;
    if (sentBefore_ && nowMs - lastSent_ < kSpawnRequestMs) return;
    Request(map, nowMs);
}

// The payload is three bytes: the map byte, then the slot as 16 bits. State is recorded only when
// the sender takes the packet, so a refused send is retried by the next Tick.
void SpawnEditor::Request(int32_t map, uint32_t nowMs) {
    std::vector<uint8_t> payload{static_cast<uint8_t>(map)};
    Put16(payload, slot_);
    if (send_ && send_(ch::kSpawnRequest, payload.data(), payload.size())) {
        lastRequested_ = slot_;
        lastSent_ = nowMs;
        sentBefore_ = true;
    }
}

// Entry layout: byte 0 is the monster type and byte 1 the delay. Then come 16-bit x1, x2, y1, y2
// at 2 to 8 and x, y at 10 and 12, a 16-byte script name at 14, and flags at 30. The bounds only
// pick the region step. While the editor is closed, answers change nothing.
bool SpawnEditor::OnSpawnEntry(const uint8_t* payload, size_t length) {
    if (!open_) return false;
    if (length < kSpawnEntryBytes) {
        if (line_) line_("Ignored a cut-off spawn entry (" + std::to_string(length) + " bytes).");
        return false;
    }
    const auto at = [&](size_t offset) { return static_cast<int32_t>(formats::LoadU16(payload + offset)); };
    const int32_t type = payload[0], delay = payload[1];
    const int32_t x1 = at(2), x2 = at(4), y1 = at(6), y2 = at(8), x = at(10), y = at(12);
    fields_.x = std::to_string(x);
    fields_.y = std::to_string(y);
    const client::data::MonsterType* monster = client::data::MonsterTypeByNumber(type);
    fields_.monster = type != 0 && monster != nullptr ? std::to_string(type) + " [" + monster->name + "]" : kNoMonster;
    fields_.delay = delay;
    fields_.script = TextAt(payload + 14);
    fields_.flags = std::to_string(at(30));
    fields_.region = RegionOf(x, y, x1, x2, y1, y2);
    ++changes_;
    return true;
}

void SpawnEditor::Assign(int32_t x, int32_t y) {
    fields_.x = std::to_string(x);
    fields_.y = std::to_string(y);
    ++changes_;
}

// The monster field needs only a leading number, so the list form "12 [Orc]" yields 12. Empty
// flags are sent as 0.
bool SpawnEditor::Save(int32_t map) {
    int32_t x = 0, y = 0, type = 0, flags = 0;
    if (!WholeNumber(fields_.x, &x) || !WholeNumber(fields_.y, &y) || !LeadingNumber(fields_.monster, &type)) {
        if (line_) line_("The spawn needs X, Y and a monster.");
        return false;
    }
    if (!fields_.flags.empty() && !WholeNumber(fields_.flags, &flags)) {
        if (line_) line_("The spawn's flags must be a number.");
        return false;
    }
    // The rectangle is rebuilt around (x, y) and clamped to 3..509 on each axis. Example: x=5 with
    // region 4 gives x1=3, since 5-4 is not above 2, and x2=9.
    const int32_t radius = fields_.region == kLastRegion ? kWideRegionRadius : fields_.region;
    const int32_t x1 = x - radius > 2 ? x - radius : 3, x2 = x + radius < 510 ? x + radius : 509;
    const int32_t y1 = y - radius > 2 ? y - radius : 3, y2 = y + radius < 510 ? y + radius : 509;
    // Layout: map byte, slot as 16 bits, monster byte, then delay, x1, x2, y1, y2, x, y and flags
    // as 16 bits each, then the 16-byte script name.
    std::vector<uint8_t> payload{static_cast<uint8_t>(map)};
    Put16(payload, slot_);
    payload.push_back(static_cast<uint8_t>(type));
    for (const int32_t v : {fields_.delay, x1, x2, y1, y2, x, y, flags}) Put16(payload, v);
    PutText(payload, fields_.script);
    if (!send_ || !send_(ch::kSpawnSave, payload.data(), payload.size())) return false;
    // Clearing the last request makes the next Tick ask for this slot again, so the saved entry is
    // read back.
    lastRequested_ = -1;
    return true;
}

ScriptEditor::ScriptEditor(std::string folder, PacketSender send, LineSink line)
    : folder_(std::move(folder)), send_(std::move(send)), line_(std::move(line)) {}

std::string ScriptEditor::ScriptPath() const { return platform::NativePathIn(folder_, kScriptFileName); }

// Deleting any existing SCRIPT.TXT means Save refuses until a script is loaded or the file is
// written again.
void ScriptEditor::Open() {
    std::remove(ScriptPath().c_str());
    open_ = true;
}

void ScriptEditor::New() {
    std::remove(ScriptPath().c_str());
    fields_.fill("");
    ++changes_;
}

// The file is removed even when the name is refused. Every field but the name is cleared before
// the request, and the answer comes later through OnScriptRecord.
void ScriptEditor::Load() {
    std::remove(ScriptPath().c_str());
    const std::string& name = fields_[kScriptName];
    if (name.empty()) return;
    if (name.size() > kNameBytes) {
        Line(kMaxLengthLine);
        return;
    }
    for (size_t i = 1; i < fields_.size(); ++i) fields_[i].clear();
    ++changes_;
    std::vector<uint8_t> payload;
    PutText(payload, name);
    if (send_) send_(ch::kScriptLoad, payload.data(), payload.size());
}

// Layout: script name at 0 and speaker at 16, seven 16-bit numbers at 32 for picture through
// armour, gender at 46, text length at 47, and text from 49. A header announcing 10 bytes of text
// needs a message of at least 59 bytes.
bool ScriptEditor::OnScriptRecord(const uint8_t* payload, size_t length) {
    if (!open_) return false;
    constexpr size_t kFixed = 2 * kNameBytes + 7 * 2 + 1 + 2;  // 49
    if (length < kFixed || length < kFixed + formats::LoadU16(payload + kFixed - 2)) {
        Line("Ignored a cut-off script (" + std::to_string(length) + " bytes).");
        return false;
    }
    const size_t textLength = formats::LoadU16(payload + kFixed - 2);
    // A failed write is only reported. The fields are still filled, and the record still counts as
    // taken.
    std::ofstream out(ScriptPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(payload + kFixed), static_cast<std::streamsize>(textLength));
    out.close();
    if (!out) Line("The script could not be written to " + ScriptPath() + ".");
    fields_[kScriptName] = TextAt(payload);
    fields_[kSpeakerName] = TextAt(payload + kNameBytes);
    for (int i = 0; i < 7; ++i) fields_[static_cast<size_t>(kPicture + i)] = std::to_string(formats::LoadU16(payload + 32 + 2 * i));
    fields_[kGender] = std::to_string(payload[46]);
    ++changes_;
    return true;
}

bool ScriptEditor::Save() {
    const std::string& name = fields_[kScriptName];
    if (name.empty() || name.size() > kNameBytes) {
        Line(kMaxLengthLine);
        return false;
    }
    // From picture onward each field must be a whole number, and it fills numbers[] at the same
    // index.
    std::array<int32_t, kScriptFieldCount> numbers{};
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].empty()) {
            Line(std::string("Fill in ") + kScriptFieldLabels[i]);
            return false;
        }
        if (i >= kPicture && !WholeNumber(fields_[i], &numbers[i])) {
            Line(std::string(kScriptFieldLabels[i]) + " must be a number.");
            return false;
        }
    }
    if (fields_[kSpeakerName].size() > kNameBytes) {
        Line(kMaxLengthLine);
        return false;
    }
    std::ifstream in(ScriptPath(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    if (!in.good() && text.empty()) {
        Line(kNoScriptLine);
        return false;
    }
    if (text.empty()) {
        Line(kNoScriptLine);
        return false;
    }
    // The payload carries name and speaker as 16-byte fields, then picture through armour as 16
    // bits each and gender as one byte, 47 bytes in all. The file's text follows with no length
    // field.
    std::vector<uint8_t> payload;
    PutText(payload, name);
    PutText(payload, fields_[kSpeakerName]);
    for (int i = kPicture; i <= kArmour; ++i) Put16(payload, numbers[static_cast<size_t>(i)]);
    payload.push_back(static_cast<uint8_t>(numbers[kGender]));
    // A text the packet cannot carry would be cut or refused by the connection: it is not sent.
    if (payload.size() + text.size() > protocol::kMaxSendPayload) {
        Line("The script is too long to send (" + std::to_string(text.size()) + " bytes, at most " +
             std::to_string(protocol::kMaxSendPayload - payload.size()) + ").");
        return false;
    }
    payload.insert(payload.end(), text.begin(), text.end());
    if (!send_ || !send_(ch::kScriptSubmit, payload.data(), payload.size())) return false;
    Line(kScriptSentLine);
    return true;
}

// Example: with nothing configured and VISUAL unset, the path /g/it's becomes xdg-open
// '/g/it'\''s'. Each quote closes the quoting, adds an escaped quote and reopens it.
std::string ScriptEditor::EditCommand() const {
    std::string command = client::ReadConfigText(kScriptEditorSection, kScriptEditorPathKey, "");
    if (command.empty()) {
        const char* visual = std::getenv("VISUAL");
        command = visual != nullptr && *visual != '\0' ? visual : "xdg-open";
    }
    // The configured command is the user's own; the path goes in single quotes.
    std::string quoted = "'";
    for (char c : ScriptPath()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return command + " " + quoted + "'";
}

// The command runs through /bin/sh -c with the script folder as the working directory.
bool ScriptEditor::EditScript() const {
    return platform::StartProgram("/bin/sh", {"-c", EditCommand()}, folder_) > 0;
}

}  // namespace editor
