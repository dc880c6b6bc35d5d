// What the market and the post carry, as plain records and sums: market listings, mailbox rows, a
// read message, the send request, and the money the windows show (buy totals, the merchant tax,
// postage). Each reader takes one payload and never reads past it; a record cut by the payload's end
// ends the message. No windows here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace market {

// ---- Market listings (channel 100, sub-code ' '): byte 1 is the category index, records follow.
inline constexpr int32_t kCategoryCount = 4;
inline constexpr size_t kListingsFirstRecord = 2;
inline constexpr uint32_t kListingTypeMask = 0x3FF;
inline constexpr uint32_t kListingFlagShift = 8;
inline constexpr uint32_t kPriceIsPacked31 = 0x04, kNoSeller = 0x08, kNoProperties = 0x10, kNoQuantity = 0x20,
                          kMoreProperties = 0x40;
inline constexpr size_t kSellerNameLimit = 15;
// A seller named this (or none at all) is the seller of the listing before.
inline constexpr const char* kSameSeller = "-";

struct Listing {
    uint32_t id = 0;
    int32_t type = 0;
    // p1 charges, p2 prefix, p3 maximum durability, p4 suffix, p5 durability (as in the inventory).
    int32_t p[5] = {};
    uint32_t quantity = 0;       // 0: the listing has no count
    uint32_t priceHundredths = 0;
    std::string seller;
};

struct Listings {
    int32_t category = -1;  // 0-3; -1 when the message names none
    std::vector<Listing> listings;
};

// Reads a listing answer (the payload from its sub-code on). The category is -1 for a message too
// short to name one. Returns false when a record was cut by the end (the whole ones before it stay).
bool ReadListings(const uint8_t* payload, size_t length, Listings* out);

// The price as the list shows it: whole gold pieces, or two decimals when there are hundredths.
std::string GoldText(uint32_t hundredths);
// The list line's right-hand text: the price with " gp ea." for a listing with a count, else " gp".
std::string PriceText(const Listing& listing);

// What a purchase of `count` costs in whole gold pieces: the unit price times min(count, quantity)
// (the unit price alone for a listing without a count), plus 0.99, cut.
int64_t BuyTotal(uint32_t priceHundredths, uint32_t quantity, int64_t count);

// The merchant tax on a sale, and the postage of one attachment: 2 for a citizen (tax) or 0
// (postage); otherwise 25 + value x count / 20, a count below 1 counting as 1.
int64_t MerchantTax(uint32_t itemValue, int64_t count, bool citizen);
int64_t Postage(uint32_t itemValue, int64_t quantity, bool citizen);

// A typed gold price ("12", "1.5", ".25") in hundredths, the digits after the second decimal cut;
// false for text that is not such a number or a price beyond 1,000,000,000 hundredths.
inline constexpr int64_t kHighestPriceHundredths = 1000000000;
bool ReadTypedPrice(const std::string& text, uint32_t* hundredths);

// ---- The mailbox (sub-code 1): message id, two lengths, the line's text and its right-hand text.
struct MailRow {
    uint32_t id = 0;
    std::string text;
    std::string rightText;
};
bool ReadMailbox(const uint8_t* payload, size_t length, std::vector<MailRow>* rows);

// ---- A message (sub-code 2).
inline constexpr int32_t kAttachmentCount = 5;
inline constexpr size_t kMessageHeaderSize = 12;

struct MailMessage {
    std::string sender;
    std::string subject;
    std::string text;
    std::array<int32_t, kAttachmentCount> attachments{};  // item types, 0: none
};
// False, nothing changed, when the header, sender, subject or text is cut; a missing fifth
// attachment leaves that slot empty.
bool ReadMailMessage(const uint8_t* payload, size_t length, MailMessage* message);

// ---- Sending (request code 3).
inline constexpr size_t kSubjectLimit = 255, kReceiverLimit = 255, kTextLimit = 16383;
inline constexpr const char* kNeedsSubject = "Message needs a subject.";
inline constexpr const char* kNeedsReceiver = "Message needs a receiver.";
inline constexpr const char* kNeedsText = "Message needs text.";

struct Outgoing {
    std::string subject;
    std::string receiver;
    std::string text;
    std::array<int32_t, kAttachmentCount> slots{};  // inventory slots 1-24, 0: none
};
// The request bytes (channel 100), or the refusal for the first empty field (subject, receiver,
// text, in that order) in *refusal with nothing built. Fields are trimmed, then held to the limits
// their length fields can carry (the compose window's fields refuse typing beyond them already).
std::vector<uint8_t> BuildSendRequest(const Outgoing& mail, std::string* refusal);

std::string Trimmed(const std::string& text);

}  // namespace market
