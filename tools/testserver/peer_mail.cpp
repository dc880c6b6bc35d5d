// The post: a mailbox holding a message from the knight (Brannoc, player 20) with attachments and a
// greeting from Elowen; attachments taken into the inventory; mail sent to the village's players,
// its attachments leaving the inventory and its postage the purse (the vault making up what it
// lacks). Every answer code can be reached: a full inventory, mail to oneself, postage beyond the
// gold at hand, a receiver nobody knows.
//
// Script line: mail (the mailbox for every character that enters, with the belongings of peer_items.cpp).
#include "peer_internal.h"
#include "peer_village.h"

namespace testserver {

// Made per entry by StartMail and reached through session->mail. An attachment type of 0 marks an
// empty place, and quantities runs in parallel with attachments.
struct MailSession {
    struct Message {
        uint32_t id = 0;
        std::string sender, subject, text;
        int attachments[5] = {};  // item types
        int quantities[5] = {};
    };
    std::vector<Message> messages;
    // Counts deliveries only; refused sends leave it unchanged.
    int sent = 0;
};

namespace {

constexpr uint8_t kMailChannel = 100;
// The first request byte picks the operation; each answer's first byte is one of the codes below.
constexpr uint8_t kOpen = 0, kRead = 1, kTake = 2, kSend = 3;
constexpr uint8_t kRows = 1, kMessage = 2, kInventoryFull = 3, kTaken = 4, kSent = 5, kToSelf = 6, kPostage = 7,
                  kNoSuchPlayer = 14;
// Receivers are matched against these names without regard to case; any other name is answered
// kNoSuchPlayer.
const char* const kKnownPlayers[] = {"Brannoc", "Elowen"};

// The byte at offset 0 counts 32768 each, then at+2 is the high byte and at+1 the low byte of the
// rest. {0, 0x2D, 0x01} gives 256 + 45 = 301.
uint32_t Packed23At(const Bytes& b, size_t at) { return b[at] * 32768u + b[at + 2] * 256u + b[at + 1]; }

// Returns the first message with that id, or nullptr. The pointer stays valid only while messages
// is not changed.
MailSession::Message* Find(MailSession& mail, uint32_t id) {
    for (MailSession::Message& message : mail.messages)
        if (message.id == id) return &message;
    return nullptr;
}

// For each message: the id split into a packed high part and a low byte, one-byte subject and
// sender lengths, then subject and sender. Lengths above 255 would not fit.
Bytes Rows(const MailSession& mail) {
    Bytes b = {kRows};
    for (const MailSession::Message& m : mail.messages) {
        PutPacked15(b, m.id >> 8);
        b.push_back(static_cast<uint8_t>(m.id & 0xFF));
        b.push_back(static_cast<uint8_t>(m.subject.size()));
        b.push_back(static_cast<uint8_t>(m.sender.size()));
        b.insert(b.end(), m.subject.begin(), m.subject.end());
        b.insert(b.end(), m.sender.begin(), m.sender.end());
    }
    return b;
}

// Attachments 0 to 3 come before the strings and attachment 4 after the text, all as 16-bit item
// types. Quantities are not sent, and taken attachments show as 0.
Bytes MessageBytes(const MailSession::Message& m) {
    Bytes b = {kMessage, static_cast<uint8_t>(m.sender.size()), static_cast<uint8_t>(m.subject.size())};
    PutLe16(b, static_cast<int>(m.text.size()));
    for (int i = 0; i < 4; ++i) PutLe16(b, m.attachments[i]);
    b.insert(b.end(), m.sender.begin(), m.sender.end());
    b.insert(b.end(), m.subject.begin(), m.subject.end());
    b.insert(b.end(), m.text.begin(), m.text.end());
    PutLe16(b, m.attachments[4]);
    return b;
}

// Caps at 60 characters plus "..." and turns line breaks into spaces, so the log note stays on one
// line.
std::string Quoted(const std::string& text) {
    const size_t shown = 60;
    std::string cut = text.size() > shown ? text.substr(0, shown) + "..." : text;
    for (char& c : cut)
        if (c == '\n' || c == '\r') c = ' ';
    return "\"" + cut + "\"";
}

// Layout: p[0] is kSend, p[1..4] are four inventory slots, p[5] and p[6] are the subject and
// receiver lengths, and p[7..8] is the text length. The strings start at 9, and the last byte is a
// fifth slot. Subject 3, receiver 6 and text 5 need 24 bytes.
std::string HandleSend(TestPeer* peer, Session* session, const Bytes& p) {
    if (p.size() < 10) return "mail: send request of the wrong size";
    const size_t subjectSize = p[5], receiverSize = p[6], textSize = static_cast<size_t>(p[7] | p[8] << 8);
    if (p.size() != subjectSize + receiverSize + textSize + 10) return "mail: send request of the wrong size";
    const std::string subject(p.begin() + 9, p.begin() + 9 + static_cast<ptrdiff_t>(subjectSize));
    const std::string receiver(p.begin() + 9 + static_cast<ptrdiff_t>(subjectSize),
                               p.begin() + 9 + static_cast<ptrdiff_t>(subjectSize + receiverSize));
    const std::string text(p.begin() + 9 + static_cast<ptrdiff_t>(subjectSize + receiverSize), p.end() - 1);
    const int slots[5] = {p[1], p[2], p[3], p[4], p.back()};
    std::string note = "mail to " + receiver + " subject " + Quoted(subject) + " text " + Quoted(text) + " attachments";
    uint64_t postage = 0;
    std::vector<int> taken;
    std::string attached;
    for (int slot : slots) {
        int type = 0, quantity = 0;
        // A zero slot, or one holding nothing, is skipped quietly rather than refusing the send.
        if (slot == 0 || !HeldInventoryItem(session, slot, &type, &quantity)) continue;
        taken.push_back(slot);
        attached += (attached.empty() ? " " : ", ") + PeerItemName(type) + (quantity > 1 ? " x " + std::to_string(quantity) : "");
        // Non-citizens pay 25 per attached stack plus value times quantity / 20, counting a
        // quantity below 1 as 1. Value 100 times 2 gives 25 + 10 = 35; citizens pay nothing.
        if (!peer->options.market.citizen) postage += 25 + static_cast<uint64_t>(PeerItemValue(type)) * (quantity < 1 ? 1 : quantity) / 20;
    }
    note += attached.empty() ? " none" : attached;
    note += ", postage " + std::to_string(postage);
    // Refusals are checked in order: oneself, an unknown receiver, then postage. Any refusal
    // leaves gold and inventory untouched.
    if (LowerCase(receiver) == LowerCase(session->character)) {
        SendToSession(peer, session, kMailChannel, Bytes{kToSelf});
        return note + ": refused, to oneself";
    }
    bool known = false;
    for (const char* name : kKnownPlayers) known = known || LowerCase(receiver) == LowerCase(name);
    if (!known) {
        SendToSession(peer, session, kMailChannel, Bytes{kNoSuchPlayer});
        return note + ": refused, no such player";
    }
    if (postage > GoldAtHand(session)) {
        SendToSession(peer, session, kMailChannel, Bytes{kPostage});
        return note + ": refused, " + GoldText(session);
    }
    // Gold is spent before items are taken. The narrowing is applied only after postage has been
    // compared with the gold at hand.
    SpendGold(session, static_cast<uint32_t>(postage));
    if (!taken.empty()) TakeInventoryItems(peer, session, taken);
    ++session->mail->sent;
    SendToSession(peer, session, kMailChannel, Bytes{kSent});
    return note + ": delivered; " + GoldText(session);
}

}  // namespace

// Builds the same two messages on every entry, so taken attachments come back after re-entering.
// Message 301 holds type 19 times 2 in place 0 and type 24 times 1 in place 3.
void StartMail(TestPeer* peer, Session* session) {
    if (!peer->options.mail.on) return;
    session->mail = std::make_shared<MailSession>();
    MailSession::Message supplies;
    supplies.id = 301;
    supplies.sender = "Brannoc";
    supplies.subject = "Supplies for the road";
    supplies.text =
        "Well met! The road east is long and the inns are few. I packed you two health potions and a loaf "
        "of bread; take them before the courier eats the bread himself.\n\nBrannoc";
    supplies.attachments[0] = 19;
    supplies.quantities[0] = 2;
    supplies.attachments[3] = 24;
    supplies.quantities[3] = 1;
    MailSession::Message welcome;
    welcome.id = 77;
    welcome.sender = "Elowen";
    welcome.subject = "Welcome to the village";
    welcome.text = "The market square is open from dawn. Mind the slimes by the pond.";
    session->mail->messages = {supplies, welcome};
    AppendLog(peer, session, 0, {}, "mail: a mailbox of 2 (Brannoc's with attachments)");
}

// Returns "" when the session has no mailbox, the payload is empty, or the first byte is not a
// known request.
std::string HandleMailPacket(TestPeer* peer, Session* session, const Bytes& p) {
    if (!session->mail || p.empty()) return "";
    MailSession& mail = *session->mail;
    switch (p[0]) {
        case kOpen:
            if (p.size() != 1) return "mail: mailbox request of the wrong size";
            SendToSession(peer, session, kMailChannel, Rows(mail));
            return "mail: mailbox of " + std::to_string(mail.messages.size()) + " sent";
        case kRead: {
            if (p.size() != 4) return "mail: read request of the wrong size";
            const uint32_t id = Packed23At(p, 1);
            const MailSession::Message* message = Find(mail, id);
            if (message == nullptr) return "mail: read of message " + std::to_string(id) + ", which is not there";
            SendToSession(peer, session, kMailChannel, MessageBytes(*message));
            return "mail: message " + std::to_string(id) + " from " + message->sender + " sent";
        }
        case kTake: {
            // Limiting the index to 0-4 keeps it inside the five attachment places.
            if (p.size() != 5 || p[4] > 4) return "mail: attachment request of the wrong form";
            const uint32_t id = Packed23At(p, 1);
            MailSession::Message* message = Find(mail, id);
            const int index = p[4];
            if (message == nullptr || message->attachments[index] == 0)
                return "mail: attachment " + std::to_string(index) + " of message " + std::to_string(id) + " is not there";
            const int type = message->attachments[index], quantity = message->quantities[index];
            const std::string what = PeerItemName(type) + (quantity > 1 ? " x " + std::to_string(quantity) : "");
            // On a full inventory the attachment stays in the message, so it can be taken later.
            if (!GiveInventoryItem(peer, session, type, quantity)) {
                SendToSession(peer, session, kMailChannel, Bytes{kInventoryFull});
                return "mail: attachment " + what + " refused, the inventory is full";
            }
            // Clearing the type makes a repeat request answer "not there". The quantity is left as
            // it was but is no longer read.
            message->attachments[index] = 0;
            SendToSession(peer, session, kMailChannel, Bytes{kTaken, static_cast<uint8_t>(index)});
            return "mail: attachment " + std::to_string(index) + " (" + what + ") of message " + std::to_string(id) +
                   " taken, new inventory sent";
        }
        case kSend: return HandleSend(peer, session, p);
        default: return "";
    }
}

}  // namespace testserver
