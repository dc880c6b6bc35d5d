// Arbitrary payloads of the market's and the post's answers from the game server, and typed prices:
// the first byte picks the reader (listings, mailbox rows, a message, a typed price), the rest is its
// input in a buffer of exactly its length. No reader may read past it, and what it keeps fits in it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "windows/market/market_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> payload(data + 1, data + size);
    const uint8_t* bytes = payload.empty() ? nullptr : payload.data();
    switch (data[0] % 4) {
        case 0: {
            market::Listings listings;
            market::ReadListings(bytes, payload.size(), &listings);
            // Every listing takes at least its id, item word and price: four bytes.
            if (listings.listings.size() * 4 > payload.size()) __builtin_trap();
            for (const market::Listing& l : listings.listings)
                if (l.type > 0x3FF || l.seller.size() > market::kSellerNameLimit) __builtin_trap();
            break;
        }
        case 1: {
            std::vector<market::MailRow> rows;
            market::ReadMailbox(bytes, payload.size(), &rows);
            size_t total = 0;
            for (const market::MailRow& row : rows) total += 4 + row.text.size() + row.rightText.size();
            if (total > payload.size()) __builtin_trap();
            break;
        }
        case 2: {
            market::MailMessage message;
            if (market::ReadMailMessage(bytes, payload.size(), &message) &&
                1 + market::kMessageHeaderSize + message.sender.size() + message.subject.size() + message.text.size() >
                    payload.size())
                __builtin_trap();
            break;
        }
        default: {
            uint32_t hundredths = 0;
            if (market::ReadTypedPrice(std::string(payload.begin(), payload.end()), &hundredths) &&
                hundredths > market::kHighestPriceHundredths)
                __builtin_trap();
            break;
        }
    }
    return 0;
}
