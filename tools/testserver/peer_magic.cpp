// Skills and magic for a character in the game: its learned spells and skill levels after it
// enters (and again after a gain); casts answered with the spell's words over the caster, a result
// line, mana spent and a blow to the practice monster; skill uses answered "You successfully ..." or
// "You fail to ..." with materials used up (crafting repeats on these lines); timed target prompts
// whose answers are checked; a paralysis; the practice monster's words.
//
// Script lines:
//   magic                                   all of the above for every character that enters
//   magic-prompt <ms> <flags> <request id>  a target prompt this long after the character entered
//   magic-prompt-on-cast <spell> <flags> <request id>  a target prompt after each cast of that spell
//   magic-spellbook <slot>                  a Fire Bolt spellbook in that inventory slot (with the items)
//   magic-paralysis <ms>                    a paralysis this long after entering
//   magic-monster-words <ms>                the practice monster speaks this long after entering
#include <sstream>

#include "peer_internal.h"
#include "peer_village.h"

namespace testserver {

// Per-character magic state, made fresh by StartMagic each time a character enters with magic on;
// ServiceMagic and HandleMagicPacket do nothing for a session that has none.
struct MagicSession {
    uint32_t enteredMs = 0;
    // Index of the next entry in options.prompts. Prompts go out strictly in list order, so a
    // later entry waits behind an earlier one that is not yet due.
    size_t promptsSent = 0;
    // A request number appears once per prompt sent. Answer removes one matching entry per answer,
    // so a number prompted twice can be answered twice.
    std::vector<int> openRequests;  // prompts sent and not answered yet
    bool paralysisSent = false;
    bool wordsSent = false;
    // At zero, UseSkill refuses to make anything, and the refusal does not count as an attempt.
    int ingots = 10;                // the smith's material, one per attempt
    // Counts only attempts that used up iron. Attempts 3, 6, 9 and so on fail, so ten ingots give
    // seven blades.
    int attempts = 0;
    int casts = 0;
    // Starts at 25.40. Each blade adds one hundredth, and 99 rolls over to the next whole level
    // with 0 hundredths.
    int blacksmithing = 25, blacksmithingHundredths = 40;
};

namespace {

constexpr uint8_t kSpellLevelsChannel = 17, kSkillLevelsChannel = 22, kPlayerWordsChannel = 23,
                  kMonsterWordsChannel = 28, kParalysisChannel = 32, kStatusChannel = 42, kPromptChannel = 183;
constexpr uint8_t kCastChannel = 15, kSkillChannel = 16, kAnswerChannel = 141;

// The demo's spells by server id: name, words, target type, base mana, mana per level, learned level.
struct PeerSpell {
    const char* name;
    const char* words;
    int target;
    int mana, perLevel, level;
};
// Learned level 0 (raise dead) keeps a spell out of SendSpellLevels, yet it can still be cast and
// is charged as level 1.
constexpr PeerSpell kSpells[] = {
    {"fire bolt", "Por Flam", 2, 8, 2, 3}, {"heal", "In Mani", 2, 6, 1, 2},         {"light", "In Lor", 4, 3, 0, 1},
    {"chain lightning", "Vas Ort Grav", 3, 15, 3, 1}, {"raise dead", "Corp Vas", 5, 20, 4, 0}, {"blink", "Rel Por", 1, 10, 2, 2},
};
// Skill levels by skill number (integer, hundredths); blacksmithing (5) comes from the session.
struct PeerSkill {
    int number, level, hundredths;
};
// Number 5 is left out on purpose; SendSkillLevels appends it from the session so made blades can
// raise it.
constexpr PeerSkill kSkills[] = {{1, 12, 50}, {2, 4, 25}, {3, 7, 0}, {4, 2, 75}, {6, 5, 10}, {7, 3, 0}, {8, 1, 50}, {9, 9, 0}, {10, 11, 0}};
constexpr int kBlacksmithingNumber = 5;
// Skill server ids the peer answers: the demo's skills.dat numbers them as the skills; 47 copies a book.
constexpr uint8_t kBlacksmithingId = 5, kCopyBookId = 47;
// Indexed by skill id. An empty entry, or an id past the end, makes UseSkill return "" so the
// request is left alone; only 3, 4, 6, 8 and 9 get an answer here.
const char* const kSkillVerbs[] = {"", "", "", "mine", "fish", "", "heal", "", "gather herbs", "meditate"};
constexpr const char* kMonsterWords = "Grrr... who dares?";
constexpr const char* kParalysisNote = "paralysis";

void Status(TestPeer* peer, Session* session, const std::string& text) {
    SendToSession(peer, session, kStatusChannel, Bytes(text.begin(), text.end()));
}

// Payload is a zero byte, the request as little-endian 16 bits, the flags byte, and the own
// village slot only when flag bit 0 is set. Flags 1 with request 300 gives {0, 0x2C, 0x01, 1,
// kOwnVillageSlot}.
void SendPrompt(TestPeer* peer, Session* session, MagicSession& m, int flags, int request) {
    Bytes b = {0};
    PutLe16(b, request);
    b.push_back(static_cast<uint8_t>(flags));
    if ((flags & 1) != 0) b.push_back(kOwnVillageSlot);
    SendToSession(peer, session, kPromptChannel, b);
    m.openRequests.push_back(request);
    AppendLog(peer, session, 0, {}, "magic: target prompt " + std::to_string(request) + " flags " + std::to_string(flags));
}

// Sends one (id, level) byte pair per learned spell, which is five pairs, ten bytes, with the
// current table.
void SendSpellLevels(TestPeer* peer, Session* session) {
    Bytes b;
    for (size_t i = 0; i < std::size(kSpells); ++i) {
        if (kSpells[i].level == 0) continue;
        b.push_back(static_cast<uint8_t>(i + 1));
        b.push_back(static_cast<uint8_t>(kSpells[i].level));
    }
    SendToSession(peer, session, kSpellLevelsChannel, b);
}

// Sends (number, level, hundredths) triples: the nine table skills and then blacksmithing last, 30
// bytes in all.
void SendSkillLevels(TestPeer* peer, Session* session, const MagicSession& m) {
    Bytes b;
    for (const PeerSkill& s : kSkills) b.insert(b.end(), {static_cast<uint8_t>(s.number), static_cast<uint8_t>(s.level), static_cast<uint8_t>(s.hundredths)});
    b.insert(b.end(), {kBlacksmithingNumber, static_cast<uint8_t>(m.blacksmithing), static_cast<uint8_t>(m.blacksmithingHundredths)});
    SendToSession(peer, session, kSkillLevelsChannel, b);
}

// Reads a little-endian 16-bit value and gives it as decimal text. The caller must have checked
// that at+1 is inside the payload, which Cast does through kSizes.
std::string Le16At(const Bytes& p, size_t at) { return std::to_string(p[at] | p[at + 1] << 8); }

// Checks the spell id and then the payload size for the spell's target type before reading any
// argument. Mana is spent before words, prompt or damage, so a fizzle changes nothing but the
// status line.
std::string Cast(TestPeer* peer, Session* session, MagicSession& m, const Bytes& payload) {
    if (payload.empty()) return "cast of the wrong size";
    const int id = payload[0];
    if (id < 1 || id > static_cast<int>(std::size(kSpells))) return "cast of unknown spell " + std::to_string(id);
    const PeerSpell& spell = kSpells[id - 1];
    // Total sizes by target type: 1 is id, x, y (16 bits each) and a level byte; 2 is id, a kind
    // byte and a 16-bit number; 3 is id, x, y and two direction bytes; 0 and 4 are the id alone.
    static constexpr size_t kSizes[] = {1, 6, 4, 7, 1, 7};
    if (payload.size() != kSizes[spell.target]) return std::string("cast of ") + spell.name + " of the wrong size";
    std::string note = std::string("cast ") + spell.name;
    if (spell.target == 2)
        note += payload[1] == 1 ? " at player " + Le16At(payload, 2) : " at monster " + Le16At(payload, 2);
    else if (spell.target == 1)
        note += " at (" + Le16At(payload, 1) + ", " + Le16At(payload, 3) + ") level " + std::to_string(payload[5]);
    else if (spell.target == 3)
        note += " at (" + Le16At(payload, 1) + ", " + Le16At(payload, 3) + ") directions " + std::to_string(payload[5]) +
                " " + std::to_string(payload[6]);
    // Cost is base mana plus perLevel for each level above the first. Fire bolt at level 3 costs 8
    // + 2 * 2 = 12, and raise dead costs its base 20.
    const int level = spell.level > 0 ? spell.level : 1;
    if (!SpendMana(peer, session, spell.mana + spell.perLevel * (level - 1))) {
        // The words channel carries this marker byte in place of spell words to show the fizzle.
        Bytes fizzle = {kOwnVillageSlot, 0xF5};
        SendToSession(peer, session, kPlayerWordsChannel, fizzle);
        Status(peer, session, "You do not have enough mana.");
        return note + ", fizzles for want of mana";
    }
    // Counts only casts that paid their mana.
    ++m.casts;
    const PeerOptions::Magic& options = peer->options.magic;
    // The on-cast prompt goes out before the spell words and status line, and only for a paid
    // cast.
    if (options.promptOnCast == id) SendPrompt(peer, session, m, options.promptOnCastFlags, options.promptOnCastRequest);
    Bytes words = {kOwnVillageSlot};
    words.insert(words.end(), spell.words, spell.words + std::char_traits<char>::length(spell.words));
    SendToSession(peer, session, kPlayerWordsChannel, words);
    // Damage applies only when the kind byte is exactly 0 and the number is the practice
    // monster's. Kind 2 is logged "at monster" but deals nothing.
    if (spell.target == 2 && payload[1] == 0 && (payload[2] | payload[3] << 8) == PracticeMonsterNumber()) {
        // Fire bolt at level 3 deals 9 + 2 * 3 = 15; heal at level 2 also deals 13 here.
        const int damage = 9 + 2 * level;
        Status(peer, session, "Your " + std::string(spell.name) + " hits the monster for " + std::to_string(damage) + " damage.");
        return note + ", words said, " + std::to_string(damage) + " damage" + StrikePracticeMonster(peer, session);
    }
    Status(peer, session, "You cast " + std::string(spell.name) + ".");
    return note + ", words said";
}

// Checks run in order: book copy, then blacksmithing with a two-byte payload, then the verb table.
// Anything else returns "".
std::string UseSkill(TestPeer* peer, Session* session, MagicSession& m, const Bytes& payload) {
    if (payload.empty()) return "skill use of the wrong size";
    const uint8_t id = payload[0];
    if (id == kCopyBookId) {
        // The request must be exactly the id and an inventory slot; copying always succeeds and
        // changes no state.
        if (payload.size() != 2) return "copy request of the wrong size";
        Status(peer, session, "You successfully copy the spellbook.");
        return "copy the book in inventory slot " + std::to_string(payload[1]) + ", copied";
    }
    // A blacksmithing request of another size falls through to the verb table, whose entry 5 is
    // empty, so it returns "".
    if (id == kBlacksmithingId && payload.size() == 2) {
        const int recipe = payload[1];
        std::string note = "make recipe " + std::to_string(recipe);
        if (m.ingots == 0) {
            Status(peer, session, "You have no iron left.");
            return note + ", no iron left";
        }
        --m.ingots;
        // Every third attempt fails; the iron is spent either way.
        if (++m.attempts % 3 == 0) {
            Status(peer, session, "You fail to make the blade, and the iron is spoilt.");
            return note + ", failed, " + std::to_string(m.ingots) + " iron left";
        }
        Status(peer, session, "You successfully make a blade.");
        if (++m.blacksmithingHundredths >= 100) {
            m.blacksmithingHundredths = 0;
            ++m.blacksmithing;
        }
        // Skill levels are sent again only after a success, because only then do the hundredths
        // change.
        SendSkillLevels(peer, session, m);
        return note + ", made, " + std::to_string(m.ingots) + " iron left, skills sent";
    }
    if (id < std::size(kSkillVerbs) && kSkillVerbs[id][0] != '\0') {
        // A bare one-byte request {3} fails, while {3, x} succeeds.
        const bool success = payload.size() % 2 == 0;  // a deterministic mix of outcomes
        Status(peer, session, std::string(success ? "You successfully " : "You fail to ") + kSkillVerbs[id] + ".");
        return "use skill " + std::to_string(id) + " (" + std::to_string(payload.size()) + " bytes), " +
               (success ? "success" : "failure");
    }
    // Not a skill of the peer's (the trade window's requests share this channel).
    return "";
}

// Expects kind byte, 16-bit id, 16-bit x, 16-bit y, level byte and 16-bit request, all
// little-endian. Only the request is checked; the other fields are just logged.
std::string Answer(TestPeer* peer, Session* session, MagicSession& m, const Bytes& payload) {
    if (payload.size() != 10) return "prompt answer of the wrong size";
    const int request = payload[8] | payload[9] << 8;
    std::string note = "prompt answer kind " + std::to_string(payload[0]) + " id " + Le16At(payload, 1) + " at (" +
                       Le16At(payload, 3) + ", " + Le16At(payload, 5) + ") level " + std::to_string(payload[7]) +
                       " request " + std::to_string(request);
    // Erases only the first matching entry and returns at once, which keeps the iterator valid
    // after the erase.
    for (auto it = m.openRequests.begin(); it != m.openRequests.end(); ++it)
        if (*it == request) {
            m.openRequests.erase(it);
            Status(peer, session, "The flames leap to your new target.");
            return note + ", as asked";
        }
    return note + ", for no open prompt";
}

}  // namespace

// Does nothing unless a script line turned magic on. Each entry replaces any earlier MagicSession,
// so counters, iron and open prompts start over.
void StartMagic(TestPeer* peer, Session* session) {
    if (!peer->options.magic.on) return;
    session->magic = std::make_shared<MagicSession>();
    session->magic->enteredMs = PeerNow(peer);
    SendSpellLevels(peer, session);
    SendSkillLevels(peer, session, *session->magic);
    AppendLog(peer, session, 0, {}, "magic: spell and skill levels sent");
}

void ServiceMagic(TestPeer* peer, Session* session, uint32_t now) {
    if (!session->magic) return;
    MagicSession& m = *session->magic;
    const PeerOptions::Magic& options = peer->options.magic;
    // Unsigned subtraction keeps this right even if the millisecond clock wraps between entry and
    // now.
    const uint32_t since = now - m.enteredMs;
    // Sends every prompt already due in one call, so a late service tick still delivers them all
    // in order.
    while (m.promptsSent < options.prompts.size() && since >= options.prompts[m.promptsSent].afterMs) {
        const auto& prompt = options.prompts[m.promptsSent++];
        SendPrompt(peer, session, m, prompt.flags, prompt.requestId);
    }
    // Each one-shot event has its own sent flag. A negative time means it never fires.
    if (!m.paralysisSent && options.paralysisMs >= 0 && since >= options.paralysisMs) {
        m.paralysisSent = true;
        // The paralysis packet carries no payload; only the channel matters.
        SendToSession(peer, session, kParalysisChannel, {});
        AppendLog(peer, session, 0, {}, std::string("magic: ") + kParalysisNote);
    }
    if (!m.wordsSent && options.monsterWordsMs >= 0 && since >= options.monsterWordsMs) {
        m.wordsSent = true;
        Bytes b;
        // The monster's packed number comes first, then the words without a length or terminator.
        PutPacked15(b, static_cast<uint32_t>(PracticeMonsterNumber()));
        b.insert(b.end(), kMonsterWords, kMonsterWords + std::char_traits<char>::length(kMonsterWords));
        SendToSession(peer, session, kMonsterWordsChannel, b);
        AppendLog(peer, session, 0, {}, "magic: the practice monster speaks");
    }
}

// Returns "" both for a session without magic and for a channel outside the three handled here.
std::string HandleMagicPacket(TestPeer* peer, Session* session, uint8_t channel, const Bytes& payload) {
    if (!session->magic) return "";
    MagicSession& m = *session->magic;
    switch (channel) {
        case kCastChannel: return Cast(peer, session, m, payload);
        case kSkillChannel: return UseSkill(peer, session, m, payload);
        case kAnswerChannel: return Answer(peer, session, m, payload);
        default: return "";
    }
}

// Returns false only for a recognised keyword whose arguments fail to read or fall out of range.
// An unknown first word returns true with *recognised set false. Words after the expected
// arguments are ignored.
bool ApplyMagicScriptLine(PeerOptions* options, const std::string& line, bool* recognised, std::string* error) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    *recognised = true;
    PeerOptions::Magic& magic = options->magic;
    // The message is written only when the caller passed an error string.
    auto bad = [&]() {
        if (error != nullptr) *error = "cannot read \"" + line + "\"";
        return false;
    };
    // Read as a signed 64-bit value, so a negative time is caught by the checks below instead of
    // wrapping.
    int64_t ms = 0;
    if (word == "magic") {
        magic.on = true;
    } else if (word == "magic-prompt") {
        int flags = 0, request = 0;
        if (!(words >> ms >> flags >> request) || ms < 0 || flags < 0 || flags > 255 || request < 0 || request > 65535)
            return bad();
        magic.prompts.push_back({static_cast<uint32_t>(ms), flags, request});
        magic.on = true;
    } else if (word == "magic-prompt-on-cast") {
        int spell = 0, flags = 0, request = 0;
        // The spell is checked only to fit a byte, not against kSpells. An id above 6 is accepted
        // but never matches a cast, since Cast rejects it first.
        if (!(words >> spell >> flags >> request) || spell < 1 || spell > 255 || flags < 0 || flags > 255 || request < 0 ||
            request > 65535)
            return bad();
        magic.promptOnCast = spell;
        magic.promptOnCastFlags = flags;
        magic.promptOnCastRequest = request;
        magic.on = true;
    } else if (word == "magic-spellbook") {
        int slot = 0;
        // Slots 1 to 24 are accepted.
        if (!(words >> slot) || slot < 1 || slot > 24) return bad();
        magic.spellbookSlot = slot;
        magic.on = true;
    } else if (word == "magic-paralysis") {
        if (!(words >> ms) || ms < 0) return bad();
        magic.paralysisMs = ms;
        magic.on = true;
    } else if (word == "magic-monster-words") {
        if (!(words >> ms) || ms < 0) return bad();
        magic.monsterWordsMs = ms;
        magic.on = true;
    } else {
        *recognised = false;
    }
    return true;
}

}  // namespace testserver
