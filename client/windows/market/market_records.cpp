/*
 * Turns channel 100 payloads of the market and the post into plain records, builds the bytes of a
 * send request, and works out the gold sums the windows display. Each reader walks the payload
 * with a PayloadReader placed past the sub-code, and for a message also past its fixed header. It
 * takes records until nothing is left and returns false at the first field the payload cuts. The
 * money helpers work in 64 bits on hundredths or whole gold pieces and read no window state.
 */
#include "windows/market/market_records.h"

#include <algorithm>
#include <cstdio>

#include "protocol/number_encodings.h"
#include "protocol/payload_reader.h"

namespace market {
namespace {

using Reader = protocol::PayloadReader;

// Makes a count of 0 or below count as one item, so the tax and the postage always include at
// least one item's share on top of 25.
int64_t AtLeastOne(int64_t count) { return count < 1 ? 1 : count; }

}  // namespace

bool ReadListings(const uint8_t* payload, size_t length, Listings* out) {
    out->listings.clear();
    // Byte 1 is read only when the payload reaches the first record; a one-byte answer gives -1,
    // which the market window then drops.
    out->category = length >= kListingsFirstRecord ? payload[1] : -1;
    Reader in{payload, length, kListingsFirstRecord};
    std::string previousSeller;
    while (in.Left() > 0) {
        Listing listing;
        uint32_t high = 0, low = 0, word = 0;
        if (!in.Packed15(&high) || !in.Byte(&low) || !in.Packed15(&word)) return false;
        // An id is a 15-bit high part and a low byte: high 2 and low 5 give 517.
        listing.id = high * 256 + low;
        // One word holds the item type in its low bits and the flags above them: 0x0C12 gives type
        // 18 and flags 0x0C (a packed31 price, no seller).
        listing.type = static_cast<int32_t>(word & kListingTypeMask);
        const uint32_t flags = word >> kListingFlagShift;
        if (!(flags & kNoProperties)) {
            for (int i = 0; i < 3; ++i) {
                uint32_t property = 0;
                if (!in.Byte(&property)) return false;
                listing.p[i] = static_cast<int32_t>(property);
            }
        }
        if (!(flags & kNoQuantity)) {
            if (!in.Packed15(&high) || !in.Byte(&low)) return false;
            listing.quantity = high * 256 + low;
        }
        if (flags & kPriceIsPacked31) {
            if (!in.Packed31(&listing.priceHundredths)) return false;
        } else if (!in.Packed15(&listing.priceHundredths)) {
            return false;
        }
        if (!(flags & kNoSeller)) {
            uint32_t size = 0;
            if (!in.Byte(&size) || !in.Text(size, &listing.seller)) return false;
            if (listing.seller.size() > kSellerNameLimit) listing.seller.resize(kSellerNameLimit);
        }
        // A missing seller and the "-" marker both take the previous record's seller, so only the
        // first listing of a run needs the name; before any named seller this is empty.
        if ((flags & kNoSeller) || listing.seller == kSameSeller) listing.seller = previousSeller;
        if (flags & kMoreProperties) {
            for (int i = 3; i < 5; ++i) {
                uint32_t property = 0;
                if (!in.Byte(&property)) return false;
                listing.p[i] = static_cast<int32_t>(property);
            }
        }
        // The previous seller is kept only after the record has been read whole.
        previousSeller = listing.seller;
        out->listings.push_back(std::move(listing));
    }
    return true;
}

std::string GoldText(uint32_t hundredths) {
    char text[32];
    // 1200 hundredths print as "12", 1250 as "12.50" and 5 as "0.05".
    if (hundredths % 100 == 0) {
        std::snprintf(text, sizeof text, "%u", hundredths / 100);
    } else {
        std::snprintf(text, sizeof text, "%u.%02u", hundredths / 100, hundredths % 100);
    }
    return text;
}

std::string PriceText(const Listing& listing) {
    return GoldText(listing.priceHundredths) + (listing.quantity > 0 ? " gp ea." : " gp");
}

int64_t BuyTotal(uint32_t priceHundredths, uint32_t quantity, int64_t count) {
    // A counted listing clamps the typed count to 0..quantity; a listing without a count is bought
    // as one unit.
    const int64_t units = quantity > 0 ? std::clamp<int64_t>(count, 0, quantity) : 1;
    // Adding 99 before the division rounds up to whole gold: a price of 150 hundredths for 3 units
    // is 450, and (450 + 99) / 100 = 5.
    return (static_cast<int64_t>(priceHundredths) * units + 99) / 100;
}

int64_t MerchantTax(uint32_t itemValue, int64_t count, bool citizen) {
    if (citizen) return 2;
    // Value 100 and count 3 give 25 + 300 / 20 = 40; the division truncates after the product.
    return 25 + static_cast<int64_t>(itemValue) * AtLeastOne(count) / 20;
}

int64_t Postage(uint32_t itemValue, int64_t quantity, bool citizen) {
    if (citizen) return 0;
    // The same sum as the tax, except that a citizen pays nothing.
    return 25 + static_cast<int64_t>(itemValue) * AtLeastOne(quantity) / 20;
}

bool ReadTypedPrice(const std::string& text, uint32_t* hundredths) {
    int64_t whole = 0, fraction = 0;
    int fractionDigits = 0;
    bool point = false, digits = false;
    for (char c : text) {
        // Only the first point is taken; a second one reaches the last branch, so "1.2.3" is
        // refused.
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (!point) {
                // Holding the whole part just above the highest price keeps a long run of digits
                // from overflowing while still failing the range check below.
                whole = std::min<int64_t>(whole * 10 + (c - '0'), kHighestPriceHundredths + 1);
            } else if (fractionDigits < 2) {
                fraction = fraction * 10 + (c - '0');
                ++fractionDigits;
            }
        } else {
            return false;
        }
    }
    // Text with no digit at all, such as "" or ".", is refused.
    if (!digits) return false;
    // A single decimal means tenths: "1.5" gives 1 * 100 + 50 = 150.
    if (fractionDigits == 1) fraction *= 10;
    const int64_t total = whole * 100 + fraction;
    if (total < 0 || total > kHighestPriceHundredths) return false;
    *hundredths = static_cast<uint32_t>(total);
    return true;
}

bool ReadMailbox(const uint8_t* payload, size_t length, std::vector<MailRow>* rows) {
    rows->clear();
    Reader in{payload, length, 1};
    while (in.Left() > 0) {
        MailRow row;
        uint32_t high = 0, low = 0, a = 0, b = 0;
        // Each row is a 15-bit part and a byte for the id, the two text lengths, then both texts
        // in that order.
        if (!in.Packed15(&high) || !in.Byte(&low) || !in.Byte(&a) || !in.Byte(&b) || !in.Text(a, &row.text) ||
            !in.Text(b, &row.rightText))
            return false;
        row.id = high * 256 + low;
        rows->push_back(std::move(row));
    }
    return true;
}

bool ReadMailMessage(const uint8_t* payload, size_t length, MailMessage* message) {
    // The sub-code, then the header from byte 1 on.
    if (length < 1 + kMessageHeaderSize) return false;
    const uint8_t* header = payload + 1;
    MailMessage read;
    // Header bytes: sender length, subject length, then the text length as LE16 at 2, then four
    // LE16 attachment types at 4, 6, 8 and 10, filling all 12 bytes.
    const size_t senderSize = header[0], subjectSize = header[1];
    const size_t textSize = protocol::ReadLe16(header + 2);
    for (int i = 0; i < kAttachmentCount - 1; ++i) read.attachments[static_cast<size_t>(i)] = protocol::ReadLe16(header + 4 + 2 * i);
    Reader in{payload, length, 1 + kMessageHeaderSize};
    // The fields go into a local copy, so *message stays untouched when any text is cut.
    if (!in.Text(senderSize, &read.sender) || !in.Text(subjectSize, &read.subject) || !in.Text(textSize, &read.text))
        return false;
    // The fifth attachment follows the text and is read only when two bytes remain; otherwise it
    // stays 0.
    if (in.Left() >= 2) read.attachments[kAttachmentCount - 1] = protocol::ReadLe16(payload + in.at);
    *message = std::move(read);
    return true;
}

std::string Trimmed(const std::string& text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t first = 0, last = text.size();
    while (first < last && blank(text[first])) ++first;
    while (last > first && blank(text[last - 1])) --last;
    // An all-blank string leaves first equal to last and gives "".
    return text.substr(first, last - first);
}

std::vector<uint8_t> BuildSendRequest(const Outgoing& mail, std::string* refusal) {
    // Emptiness is judged after trimming, so a subject of only spaces is refused.
    std::string subject = Trimmed(mail.subject), receiver = Trimmed(mail.receiver), text = Trimmed(mail.text);
    if (subject.empty()) {
        *refusal = kNeedsSubject;
        return {};
    }
    if (receiver.empty()) {
        *refusal = kNeedsReceiver;
        return {};
    }
    if (text.empty()) {
        *refusal = kNeedsText;
        return {};
    }
    refusal->clear();
    // The cuts match the length fields: one byte each for the subject and the receiver, and 16
    // bits for the text.
    subject.resize(std::min(subject.size(), kSubjectLimit));
    receiver.resize(std::min(receiver.size(), kReceiverLimit));
    text.resize(std::min(text.size(), kTextLimit));
    // Layout: code 3, one byte each for attachment slots 1-4, the subject length, the receiver
    // length, the text length as LE16, then the subject, receiver and text, with slot 5 last.
    std::vector<uint8_t> bytes = {3};
    for (int i = 0; i < kAttachmentCount - 1; ++i) bytes.push_back(static_cast<uint8_t>(mail.slots[static_cast<size_t>(i)]));
    bytes.push_back(static_cast<uint8_t>(subject.size()));
    bytes.push_back(static_cast<uint8_t>(receiver.size()));
    uint8_t textSize[2];
    protocol::WriteLe16(static_cast<uint32_t>(text.size()), textSize);
    bytes.insert(bytes.end(), textSize, textSize + 2);
    bytes.insert(bytes.end(), subject.begin(), subject.end());
    bytes.insert(bytes.end(), receiver.begin(), receiver.end());
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(static_cast<uint8_t>(mail.slots[kAttachmentCount - 1]));
    return bytes;
}

}  // namespace market
