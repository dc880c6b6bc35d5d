// The market's and the post's records and sums on tables: listing records (flags, sellers, both
// price encodings) and every cut of a record, buy totals, taxes and postage in 64 bits, typed prices,
// mailbox rows and messages on cut fixtures, the send request's bytes and its refusal order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/market/market_records.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace market;

// The short packed form: values below 128 as one byte with the top bit set, others as two
// big-endian bytes, so P15(5) is {0x85} and P15(150) is {0x00, 0x96}. The two-byte form is only
// told apart for values below 32768.
Bytes P15(uint32_t value) {
    if (value < 128) return {static_cast<uint8_t>(0x80 | value)};
    return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value & 0xFF)};
}
// Three bytes: the bits above 15, the low byte, then bits 8 to 14; for 99999 that is {3, 159, 6},
// since 3 × 32768 + 6 × 256 + 159 = 99999.
Bytes P23(uint32_t value) {
    return {static_cast<uint8_t>(value >> 15), static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0x7F)};
}
// A leading byte counting whole 8000000s, then P23 of the remainder: 123456789 gives 15, then
// P23(3456789).
Bytes P31(uint32_t value) {
    Bytes out = {static_cast<uint8_t>(value / 8000000u)};
    const Bytes low = P23(value % 8000000u);
    out.insert(out.end(), low.begin(), low.end());
    return out;
}
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}
// One length byte before the name's characters.
Bytes Seller(const std::string& name) { return Cat({{static_cast<uint8_t>(name.size())}, Text(name)}); }

// id, item word, then the fields the flags leave in.
Bytes Record(uint32_t id, uint32_t type, uint32_t flags, Bytes rest) {
    // The id's high part goes in P15 and its low byte follows, so 261 is P15(1) then 5; the item
    // word carries the type in its low byte and the flags above it.
    return Cat({P15(id >> 8), {static_cast<uint8_t>(id & 0xFF)}, P15(type | flags << 8), rest});
}
Bytes Answer(uint8_t category, std::initializer_list<Bytes> records) {
    // A space, the category byte, then the records; ReadListings reports the byte after the space
    // as the category.
    Bytes all = {' ', category};
    for (const Bytes& r : records) all.insert(all.end(), r.begin(), r.end());
    return all;
}
std::string Shown(const Listing& l) {
    // One line per listing, so a case compares all fields at once; the quantity is the P15 value
    // times 256 plus the byte after it, so P15(1), {2} shows as q258.
    std::string s = std::to_string(l.id) + " t" + std::to_string(l.type) + " q" + std::to_string(l.quantity) + " " +
                    std::to_string(l.priceHundredths) + " " + l.seller + " p";
    for (int p : l.p) s += " " + std::to_string(p);
    return s;
}

TEST(MarketRecords, ListingRecords) {
    struct Case {
        const char* what;
        Bytes payload;
        std::vector<std::string> shown;
    };
    // Records follow this field order: three property bytes, quantity as P15 plus a byte, the
    // price, the seller, then two more properties when flagged; each flag drops or adds its field.
    const Case cases[] = {
        {"every field, a packed15 price",
         Answer(0, {Record(261, 7, 0, Cat({{1, 2, 3}, P15(0), {3}, P15(150), Seller("Ada")}))}),
         {"261 t7 q3 150 Ada p 1 2 3 0 0"}},
        {"a packed31 price",
         Answer(1, {Record(9000, 1023, kPriceIsPacked31, Cat({{0, 0, 0}, P15(1), {2}, P31(123456789), Seller("Bo")}))}),
         {"9000 t1023 q258 123456789 Bo p 0 0 0 0 0"}},
        {"without properties and quantity",
         Answer(2, {Record(1, 19, kNoProperties | kNoQuantity, Cat({P15(40), Seller("Cy")}))}), {"1 t19 q0 40 Cy p 0 0 0 0 0"}},
        {"two more properties", Answer(3, {Record(2, 3, kMoreProperties | kNoQuantity, Cat({{4, 5, 6}, P15(1), Seller("Di"), {7, 8}}))}),
         {"2 t3 q0 1 Di p 4 5 6 7 8"}},
        {"the seller \"-\" and a missing seller are the one before",
         Answer(0, {Record(1, 2, kNoProperties | kNoQuantity, Cat({P15(5), Seller("Ed")})),
                    Record(2, 2, kNoProperties | kNoQuantity, Cat({P15(6), Seller("-")})),
                    Record(3, 2, kNoProperties | kNoQuantity | kNoSeller, P15(7)),
                    Record(4, 2, kNoProperties | kNoQuantity, Cat({P15(8), Seller("Flo")}))}),
         {"1 t2 q0 5 Ed p 0 0 0 0 0", "2 t2 q0 6 Ed p 0 0 0 0 0", "3 t2 q0 7 Ed p 0 0 0 0 0", "4 t2 q0 8 Flo p 0 0 0 0 0"}},
        {"a first listing without a seller has none",
         Answer(0, {Record(1, 2, kNoProperties | kNoQuantity | kNoSeller, P15(5))}), {"1 t2 q0 5  p 0 0 0 0 0"}},
        {"a seller name beyond 15 characters is cut",
         Answer(0, {Record(1, 2, kNoProperties | kNoQuantity, Cat({P15(5), Seller("Bartholomew-of-the-Marsh")}))}),
         {"1 t2 q0 5 Bartholomew-of- p 0 0 0 0 0"}},
    };
    for (const Case& c : cases) {
        Listings read;
        // A missing or "-" seller repeats the previous listing's, a first listing without one has
        // an empty seller, and a longer name keeps its first 15 characters, "Bartholomew-of-".
        EXPECT_TRUE(ReadListings(c.payload.data(), c.payload.size(), &read)) << c.what;
        EXPECT_EQ(read.category, c.payload[1]) << c.what;
        std::vector<std::string> shown;
        for (const Listing& l : read.listings) shown.push_back(Shown(l));
        EXPECT_EQ(shown, c.shown) << c.what;
    }
}

// Every cut of the second record ends the message after the first; nothing is read past the end
// (each prefix is a buffer of its own size, so a read past it shows under the sanitizers).
TEST(MarketRecords, ARecordCutByTheEndEndsTheMessage) {
    const Bytes first = Record(1, 2, kNoProperties | kNoQuantity, Cat({P15(5), Seller("Ed")}));
    const Bytes second = Record(300, 7, kPriceIsPacked31 | kMoreProperties, Cat({{1, 2, 3}, P15(300), {1}, P31(99999), Seller("Gwen"), {4, 5}}));
    const Bytes whole = Answer(2, {first, second});
    // Starts one byte past the first record, since a cut exactly there is a complete message of
    // one listing.
    for (size_t cut = 2 + first.size() + 1; cut < whole.size(); ++cut) {
        const Bytes prefix(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut));
        Listings read;
        EXPECT_FALSE(ReadListings(prefix.data(), prefix.size(), &read)) << "cut at " << cut;
        ASSERT_EQ(read.listings.size(), 1u) << "cut at " << cut;
        // The listing read before the cut is kept, so a failed read still returns what was whole.
        EXPECT_EQ(read.listings[0].seller, "Ed");
    }
    Listings read;
    EXPECT_TRUE(ReadListings(whole.data(), whole.size(), &read));
    ASSERT_EQ(read.listings.size(), 2u);
    // q76801 is P15(300) × 256 + 1, and the properties join the three leading bytes with the two
    // at the end.
    EXPECT_EQ(Shown(read.listings[1]), "300 t7 q76801 99999 Gwen p 1 2 3 4 5");
    // A lone space has no category byte: the category is -1 and there are no listings, yet the
    // read succeeds.
    const Bytes bare = {' '};
    EXPECT_TRUE(ReadListings(bare.data(), bare.size(), &read));
    EXPECT_EQ(read.category, -1);
    EXPECT_TRUE(read.listings.empty());
}

TEST(MarketRecords, PriceTexts) {
    Listing each;
    each.quantity = 4;
    each.priceHundredths = 150;
    // With a quantity the price is per piece with two decimals; without one it is the lot's total,
    // and a whole amount drops the decimals.
    EXPECT_EQ(PriceText(each), "1.50 gp ea.");
    Listing lot;
    lot.priceHundredths = 2500;
    EXPECT_EQ(PriceText(lot), "25 gp");
    EXPECT_EQ(GoldText(5), "0.05");
    // GoldText takes hundredths: 5 is 0.05, and 4000000000 is whole gold, shown without decimals.
    EXPECT_EQ(GoldText(4000000000u), "40000000");
}

TEST(MarketRecords, BuyTotals) {
    struct Case {
        uint32_t price;
        uint32_t quantity;
        int64_t count;
        int64_t total;
    };
    // The total is min(count, quantity) × price in hundredths, plus 99, divided by 100, rounding
    // up to whole gold: 3 × 150 = 450, + 99 = 549, gives 5. A quantity of 0 charges the unit price
    // once; a count of 0 charges nothing.
    const Case cases[] = {
        {150, 3, 5, 5},        // 3 x 1.50 = 4.50, + 0.99 cut
        {150, 3, 1, 2},        // 1.50 + 0.99 = 2.49
        {100, 10, 2, 2},       // a whole 2.00 stays 2
        {150, 0, 7, 2},        // a listing without a count: the unit price alone
        {150, 3, 0, 0},        // nothing bought costs nothing
        {0, 5, 5, 0},
        {1, 1, 1, 1},          // 0.01 + 0.99 = 1.00 exactly
        {2000000000u, 8388607, 8388607, 167772140000000},  // far beyond 32 bits
    };
    // The last case is 2000000000 × 8388607 = 16777214000000000 hundredths, which needs the 64-bit
    // result.
    for (const Case& c : cases) {
        EXPECT_EQ(BuyTotal(c.price, c.quantity, c.count), c.total) << c.price << " x " << c.count << " of " << c.quantity;
    }
}

TEST(MarketRecords, TaxAndPostage) {
    struct Case {
        uint32_t value;
        int64_t count;
        bool citizen;
        int64_t tax;
        int64_t postage;
    };
    // For a non-citizen both are value × count / 20 + 25, with a count of 0 taken as 1: 7 × 3 =
    // 21, 21 / 20 = 1, + 25 = 26; the last case is 4000000000 × 8388607 / 20 + 25.
    const Case cases[] = {
        {100, 1, false, 30, 30},
        {100, 0, false, 30, 30},   // a single item without a count counts as one
        {7, 3, false, 26, 26},     // 21 / 20 cut
        {19, 1, false, 25, 25},
        {1000, 5, true, 2, 0},     // a citizen pays two gold in tax and no postage
        {4000000000u, 8388607, false, 1677721400000025, 1677721400000025},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MerchantTax(c.value, c.count, c.citizen), c.tax) << c.value << " x " << c.count;
        EXPECT_EQ(Postage(c.value, c.count, c.citizen), c.postage) << c.value << " x " << c.count;
    }
}

TEST(MarketRecords, TypedPrices) {
    struct Case {
        const char* typed;
        bool read;
        uint32_t hundredths;
    };
    // Digits with at most one point; decimals past two are dropped, not rounded (3.999 gives 399),
    // up to 10000000 gold; a sign, a space, a lone point or a second point is refused.
    const Case cases[] = {
        {"12", true, 1200},        {"1.5", true, 150},     {".25", true, 25},   {"12.", true, 1200},
        {"0.001", true, 0},        {"3.999", true, 399},   {"10000000", true, 1000000000},
        {"10000000.01", false, 0}, {"99999999999999999999", false, 0},      {"", false, 0},
        {".", false, 0},           {"1.2.3", false, 0},    {"-5", false, 0},    {"5 ", false, 0},
    };
    for (const Case& c : cases) {
        // Starts at 77 so a refused read cannot pass by chance; the value is only checked after a
        // successful read.
        uint32_t hundredths = 77;
        EXPECT_EQ(ReadTypedPrice(c.typed, &hundredths), c.read) << '"' << c.typed << '"';
        if (c.read) {
            EXPECT_EQ(hundredths, c.hundredths) << '"' << c.typed << '"';
        }
    }
}

// The same id split as a listing, then the lengths of the two texts, then the texts without
// separators.
Bytes Row(uint32_t id, const std::string& text, const std::string& right) {
    return Cat({P15(id >> 8), {static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>(text.size()),
                               static_cast<uint8_t>(right.size())},
                Text(text), Text(right)});
}

TEST(MailRecords, MailboxRowsAndCuts) {
    // One leading byte comes before the rows; 300 × 256 + 9 makes the id's high part take the
    // two-byte P15 form.
    const Bytes whole = Cat({{1}, Row(5, "Supplies", "Brannoc"), Row(300 * 256 + 9, "Hello there", "Elowen")});
    std::vector<MailRow> rows;
    ASSERT_TRUE(ReadMailbox(whole.data(), whole.size(), &rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, 5u);
    EXPECT_EQ(rows[0].text, "Supplies");
    EXPECT_EQ(rows[0].rightText, "Brannoc");
    EXPECT_EQ(rows[1].id, 300u * 256 + 9);
    EXPECT_EQ(rows[1].rightText, "Elowen");
    const size_t firstEnd = 1 + Row(5, "Supplies", "Brannoc").size();
    // Starts past the end of the first row; each shorter cut fails yet leaves the first row in the
    // vector.
    for (size_t cut = firstEnd + 1; cut < whole.size(); ++cut) {
        const Bytes prefix(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut));
        EXPECT_FALSE(ReadMailbox(prefix.data(), prefix.size(), &rows)) << cut;
        EXPECT_EQ(rows.size(), 1u) << cut;
    }
}

Bytes Message(const std::string& sender, const std::string& subject, const std::string& text,
              std::initializer_list<uint16_t> firstFour, Bytes tail) {
    // The sender and subject lengths take one byte each and the text length two bytes, low first,
    // then four two-byte attachment types, low first; the fifth type follows the texts, so {32, 1}
    // reads as 288.
    Bytes b = {2, static_cast<uint8_t>(sender.size()), static_cast<uint8_t>(subject.size()),
               static_cast<uint8_t>(text.size() & 0xFF), static_cast<uint8_t>(text.size() >> 8)};
    for (uint16_t type : firstFour) b.insert(b.end(), {static_cast<uint8_t>(type & 0xFF), static_cast<uint8_t>(type >> 8)});
    return Cat({b, Text(sender), Text(subject), Text(text), tail});
}

TEST(MailRecords, MessagesAndCuts) {
    const std::string longText(300, 'x');  // a text length above one byte
    const Bytes whole = Message("Brannoc", "Supplies", longText, {19, 0, 300, 24}, {32, 1});
    MailMessage message;
    ASSERT_TRUE(ReadMailMessage(whole.data(), whole.size(), &message));
    EXPECT_EQ(message.sender, "Brannoc");
    EXPECT_EQ(message.subject, "Supplies");
    EXPECT_EQ(message.text, longText);
    EXPECT_EQ(message.attachments, (std::array<int32_t, 5>{19, 0, 300, 24, 288}));

    // Without the fifth attachment (or half of it) the message stands with that slot empty; a cut
    // sender, subject or text leaves the message unread.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        const Bytes prefix(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut));
        MailMessage read;
        read.sender = "unchanged";
        // Only the last two bytes, the fifth attachment, may be missing for the read to succeed.
        const bool whole_text = cut >= whole.size() - 2;
        EXPECT_EQ(ReadMailMessage(prefix.data(), prefix.size(), &read), whole_text) << cut;
        if (whole_text) {
            EXPECT_EQ(read.attachments[4], 0) << cut;
        } else {
            // A failed read leaves the message untouched.
            EXPECT_EQ(read.sender, "unchanged") << cut;
        }
    }
}

TEST(MailRecords, SendRequestBytes) {
    Outgoing mail;
    // Subject and receiver are trimmed before sending: "Hi" and "Brannoc" go out with lengths 2
    // and 7.
    mail.subject = "  Hi ";
    mail.receiver = "Brannoc\n";
    mail.text = "Hello";
    mail.slots = {3, 0, 0, 5, 7};
    // Set to "x" so the check shows that a successful build clears the refusal.
    std::string refusal = "x";
    const Bytes bytes = BuildSendRequest(mail, &refusal);
    EXPECT_EQ(refusal, "");
    // Bytes 5 and 6 hold the subject and receiver lengths and bytes 7 and 8 the text length, low
    // first; the three texts follow, and the fifth slot's 7 comes last.
    EXPECT_EQ(bytes, Cat({{3, 3, 0, 0, 5, 2, 7, 5, 0}, Text("Hi"), Text("Brannoc"), Text("Hello"), {7}}));
    EXPECT_EQ(bytes.size(), 2u + 7u + 5u + 10u);

    // A text over 255 characters takes both bytes of its length.
    mail.text = std::string(1000, 'a');
    const Bytes longer = BuildSendRequest(mail, &refusal);
    // 1000 is 0x3E8, so the bytes are 232 then 3.
    EXPECT_EQ(longer[7], 1000 & 0xFF);
    EXPECT_EQ(longer[8], 1000 >> 8);
    EXPECT_EQ(longer.size(), 2u + 7u + 1000u + 10u);
}

TEST(MailRecords, RefusalOrder) {
    struct Case {
        const char* subject;
        const char* receiver;
        const char* text;
        const char* refusal;
    };
    // Checked in this order: subject, receiver, text; whitespace alone counts as empty, and bytes
    // come back only when there is no refusal.
    const Case cases[] = {
        {"", "", "", kNeedsSubject},             // the subject before the receiver is looked at
        {" \t", "Brannoc", "Hi", kNeedsSubject}, // blanks alone are empty
        {"Hi", "", "", kNeedsReceiver},
        {"Hi", "  ", "text", kNeedsReceiver},
        {"Hi", "Brannoc", "\n \n", kNeedsText},
        {"Hi", "Brannoc", "text", ""},
    };
    for (const Case& c : cases) {
        Outgoing mail;
        mail.subject = c.subject;
        mail.receiver = c.receiver;
        mail.text = c.text;
        std::string refusal;
        const Bytes bytes = BuildSendRequest(mail, &refusal);
        EXPECT_EQ(refusal, c.refusal) << c.subject << "/" << c.receiver << "/" << c.text;
        EXPECT_EQ(bytes.empty(), std::string(c.refusal) != "") << c.subject << "/" << c.receiver << "/" << c.text;
    }
}

}  // namespace
