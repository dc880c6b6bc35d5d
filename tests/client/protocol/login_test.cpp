// The account and character exchanges, the lost-password request and the ban record, against the
// test peer once synchronised; reply codes the peer would not choose itself are forced through its
// options.
#include <cstring>

#include "peer_session.h"
#include "platform/user_store.h"
#include "protocol/ban_record.h"
#include "protocol/login_exchanges.h"

namespace {

using protocol_test::PeerSession;

// The peer's challenge delay is cut to zero in SetUp, before Synchronise starts the peer and
// driver.
class LoginTest : public PeerSession {
protected:
    void SetUp() override {
        PeerSession::SetUp();
        options_.challengeDelayMs = 0;
    }
    void Synchronise() {
        StartPeerAndDriver();
        ASSERT_TRUE(Connect()) << boxes_;
        // Account Ayla with password secret and one character Brannoc with password Sword; 300,
        // 301 and 4 are the start position and map that CharacterLogin later reports.
        testserver::AddAccount(peer_, "Ayla", "secret");
        testserver::AddCharacter(peer_, "Ayla", "Brannoc", "Sword", 300, 301, 4);
    }
    const std::vector<std::string>& Notices() { return protocol::KeptNotices(); }
};

TEST_F(LoginTest, AccountLoginCharacterListAndCharacterLogin) {
    Synchronise();
    // AccountLogin waits for the reply or the timeout and returns the result; the connection's
    // accountResult is back at 0 once it returns.
    EXPECT_EQ(protocol::AccountLogin("Ayla", "secret"), protocol::kAccountLoginAccepted);
    EXPECT_EQ(protocol::Connection().accountResult, 0) << "cleared after the wait";
    protocol_test::Settle();
    // The accepted login asks for the list at once.
    auto accountPackets = Sent(protocol::kAccountChannel);
    // The login packet and the character-list request that the accepted login sends by itself.
    ASSERT_EQ(accountPackets.size(), 2u);
    EXPECT_EQ(accountPackets[0].payload.size(), protocol::kAccountLoginPayload);
    // After one leading byte, name and password each fill a blank-padded field of fifteen
    // characters: 'Ayla' plus eleven blanks, 'secret' plus nine.
    EXPECT_EQ(std::string(accountPackets[0].payload.begin() + 1, accountPackets[0].payload.end()),
              "Ayla           secret         ");
    EXPECT_EQ(accountPackets[1].payload, testserver::Bytes{protocol::kCharacterListCode});
    EXPECT_EQ(protocol::LastCharacterList(), std::vector<std::string>{"Brannoc"});

    // The password in another letter case logs in too: character passwords ignore case.
    EXPECT_EQ(protocol::CharacterLogin("Brannoc", "SWORD"), protocol::kCharacterLoginAccepted);
    EXPECT_TRUE(protocol::Connection().enterGame);
    EXPECT_EQ(protocol::Connection().startX, 300);
    EXPECT_EQ(protocol::Connection().startY, 301);
    EXPECT_EQ(protocol::Connection().startMap, 4);
    auto login = Sent(protocol::kCharacterLoginChannel);
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0].payload.size(), protocol::kCharacterLoginPayload);
    EXPECT_EQ(login[0].payload[24], 1) << "the datagram port was acknowledged";
    EXPECT_TRUE(Notices().empty());
}

TEST_F(LoginTest, AccountAndCharacterCreation) {
    Synchronise();
    // The second request for the same name is refused, and each answer leaves its own notice, in
    // order.
    EXPECT_EQ(protocol::CreateAccount("Maren", "tide", "maren@example.org"), protocol::kAccountCreated);
    EXPECT_EQ(protocol::CreateAccount("Maren", "tide", "maren@example.org"), protocol::kAccountRefused);
    EXPECT_EQ(protocol::CreateCharacter("Wendel", "Quiet", protocol::Gender::Second, protocol::HairColour::Green),
              protocol::kCharacterCreated);
    protocol_test::Settle();
    EXPECT_EQ(protocol::LastCharacterList(), std::vector<std::string>{"Wendel"}) << "a fresh list follows";
    EXPECT_EQ(Notices(), (std::vector<std::string>{"Your new Peasant account has been created.",
                                                   "An account by that name already exists.",
                                                   "Your character has been created. Congratulations!"}));
    auto creation = Sent(protocol::kCharacterCreationChannel);
    ASSERT_EQ(creation.size(), 1u);
    const testserver::Bytes& p = creation[0].payload;
    // The name appears twice: a 12-byte blank-padded field at the start and a
    // two-byte-per-character copy from offset 33, 'W' at 33 and 'l' at 33 + 2 * 5 = 43, with zeros
    // behind it.
    ASSERT_EQ(p.size(), 62u);
    EXPECT_EQ(std::string(p.begin(), p.begin() + 12), "Wendel      ");
    EXPECT_EQ(p[24], 0);
    EXPECT_EQ(testserver::Bytes(p.begin() + 25, p.begin() + 31), testserver::Bytes(6, 20));
    EXPECT_EQ(p[32], 1);
    EXPECT_EQ(p[33], 'W');
    EXPECT_EQ(p[34], 0);
    EXPECT_EQ(p[43], 'l');
    EXPECT_EQ(p[45], 0) << "wide name zero-filled";
    EXPECT_EQ(p[57], 6);
    EXPECT_EQ(p[60], 4);
    // Case is ignored here too: 'quiet' against the 'Quiet' it was created with.
    EXPECT_EQ(protocol::CharacterLogin("Wendel", "quiet"), protocol::kCharacterLoginAccepted);
}

TEST(PasswordScrambling, IgnoresLetterCaseAndLeavesOtherBytes) {
    uint8_t a[12], b[12];
    protocol::WriteTextField("AbC", 12, a);
    protocol::WriteTextField("abc", 12, b);
    // Letters are lowered first, then byte i is XORed with i and 0x9E; blanks and digits pass
    // through untouched, as the '1' at 0 and the blank at 3 show.
    protocol::ScrambleCharacterPassword(a);
    protocol::ScrambleCharacterPassword(b);
    EXPECT_EQ(std::memcmp(a, b, 12), 0);
    EXPECT_EQ(a[0], 'a' ^ 0 ^ 0x9E);
    EXPECT_EQ(a[2], 'c' ^ 2 ^ 0x9E);
    EXPECT_EQ(a[3], ' ') << "blanks stay";
    uint8_t digits[12];
    protocol::WriteTextField("12345678901z", 12, digits);
    protocol::ScrambleCharacterPassword(digits);
    EXPECT_EQ(digits[0], '1');
    EXPECT_EQ(digits[11], 'z' ^ 11 ^ 0x9E);
}

// One reply code, the value the request returns for it and the notice expected first.
struct CodeCase {
    int code;
    int32_t result;          // of the request made
    const char* notice;      // nullptr: none
};

void PrintTo(const CodeCase& c, std::ostream* out) { *out << "code " << c.code; }

class AccountCodeTest : public LoginTest, public testing::WithParamInterface<CodeCase> {};

TEST_P(AccountCodeTest, EveryCodeOfChannel101) {
    const CodeCase& c = GetParam();
    // Code 8 answers a character creation; the script puts it in place of the peer's own answer.
    if (c.code != 8) options_.forcedAccountCode = c.code;
    Synchronise();
    // Code 8 is scripted as the peer's reply on the account-result channel to a character creation
    // request.
    if (c.code == 8) testserver::ReplyOn(peer_, protocol::kCharacterCreationChannel, protocol::kAccountResultChannel, {8}, true);
    int32_t result = c.code == 8 ? protocol::CreateCharacter("Ninth", "pw", protocol::Gender::First,
                                                             protocol::HairColour::Black)
                                 : protocol::AccountLogin("Ayla", "secret");
    EXPECT_EQ(result, c.result);
    if (c.notice == nullptr) {
        // A code without its own notice may leave none at all, or a timed-out notice as the last
        // one.
        EXPECT_TRUE(Notices().empty() || Notices().back().find("timed out") != std::string::npos);
    } else {
        ASSERT_FALSE(Notices().empty());
        // The first notice is checked because a code such as 9 is followed by the timeout's
        // notice.
        EXPECT_EQ(Notices().front(), c.notice);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Channel101, AccountCodeTest,
    testing::Values(CodeCase{0, 999, "An account by that name already exists."},
                    CodeCase{2, 2, "Your new Peasant account has been created."},
                    CodeCase{3, 999, "Either no account by that name exists or the password is incorrect."},
                    CodeCase{4, 999, "Either no account by that name exists or the password is incorrect."},
                    CodeCase{5, 1, nullptr},
                    CodeCase{6, 3, "Account password changed."},
                    CodeCase{7, 999, "The original password you typed was incorrect."},
                    CodeCase{8, 3, "You already have eight characters."},
                    // No result: the wait runs out after its notice.
                    CodeCase{9, 0, "An internal error occured."},
                    CodeCase{10, 999, "The peer refuses Ayla."},
                    CodeCase{11, 0, "Account login timed out."}));

class CharacterCodeTest : public LoginTest, public testing::WithParamInterface<CodeCase> {};

TEST_P(CharacterCodeTest, EveryCodeOfChannel2) {
    const CodeCase& c = GetParam();
    // Every character code leaves exactly one notice and never enters the game, including the
    // creation answers 9 and 'a'.
    options_.forcedCharacterCode = c.code;
    Synchronise();
    EXPECT_EQ(protocol::CharacterLogin("Brannoc", "sword"), c.result);
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices().front(), c.notice);
    EXPECT_FALSE(protocol::Connection().enterGame);
}

INSTANTIATE_TEST_SUITE_P(
    Channel2, CharacterCodeTest,
    testing::Values(CodeCase{8, 3, "That character name is already taken."},
                    CodeCase{9, 2, "Your character has been created. Congratulations!"},
                    CodeCase{'a', 2, "Your character has been created. Congratulations!"},
                    CodeCase{'!', 3, "You typed the wrong password. Please try again."},
                    CodeCase{'-', 3, "Unknown login failure."},
                    CodeCase{'?', 3, "That character does not exist."},
                    CodeCase{'[', 3, "Either your character or your Internet provider is banned. Sorry!"},
                    CodeCase{'j', 3, "The character 'Brannoc' is already playing on your account."},
                    CodeCase{'~', 3, "That player is already online."},
                    CodeCase{'x', 0, "Character login timed out."}));

TEST_F(LoginTest, TimeOutsShowTheirNoticesAfterTenSeconds) {
    options_.forcedAccountCode = 200;  // ignored by the client: nothing answers
    options_.forcedCharacterCode = 200;
    Synchronise();
    // Time here is the test's virtual clock: the account login must wait at least
    // kRequestTimeoutMs and give up within 100 ms more.
    uint32_t start = protocol_test::virtualNow;
    EXPECT_EQ(protocol::AccountLogin("Ayla", "secret"), 0);
    EXPECT_GE(protocol_test::virtualNow - start, protocol::kRequestTimeoutMs);
    EXPECT_LT(protocol_test::virtualNow - start, protocol::kRequestTimeoutMs + 100);
    // The other three requests time out the same way, each adding its own notice in request order.
    EXPECT_EQ(protocol::CreateAccount("x", "y", "z"), 0);
    EXPECT_EQ(protocol::CreateCharacter("c", "p", protocol::Gender::First, protocol::HairColour::Red), 0);
    EXPECT_EQ(protocol::CharacterLogin("c", "p"), 0);
    EXPECT_EQ(Notices(), (std::vector<std::string>{"Account login timed out.", "Account creation timed out.",
                                                   "Character creation timed out.", "Character login timed out."}));
}

TEST_F(LoginTest, LostPasswordAnswers) {
    Synchronise();
    protocol::RequestLostPassword("Ayla");
    // The client sends both requests; the two answers leave different notices.
    protocol::RequestLostPassword("Ayla");
    protocol_test::Settle();
    auto sent = Sent(protocol::kLostPasswordChannel);
    ASSERT_EQ(sent.size(), 2u);
    // A leading byte 72, then the name without padding.
    EXPECT_EQ(sent[0].payload, (testserver::Bytes{72, 'A', 'y', 'l', 'a'}));
    EXPECT_EQ(Notices(), (std::vector<std::string>{"Your account password has been scheduled for sending.",
                                                   "You may only request a password once per session."}));
}

TEST_F(LoginTest, MainMenuAnnouncementAndKeepAlive) {
    Synchronise();
    protocol::AnnounceMainMenu();
    protocol::SendKeepAlive();
    protocol_test::Settle();
    // The announcement carries no payload; the keep-alive carries the five bytes PING!.
    ASSERT_EQ(Sent(protocol::kMainMenuStartChannel).size(), 1u);
    EXPECT_TRUE(Sent(protocol::kMainMenuStartChannel)[0].payload.empty());
    ASSERT_EQ(Sent(protocol::kKeepAliveChannel).size(), 1u);
    EXPECT_EQ(Sent(protocol::kKeepAliveChannel)[0].payload, (testserver::Bytes{'P', 'I', 'N', 'G', '!'}));
}

// The ban record: what is stored before the day arrives, and what the day then does.
struct BanCase {
    const char* name;
    int64_t stored;  // -1: no record
    // The server's day, handed to the peer through options_.serverDay.
    int64_t today;
    bool banned;
    const char* notice;
    // The ban record expected once the check has run.
    int64_t storedAfter;
    // Whether the check sets g_client.quit; only the Tampered case expects it.
    bool quit;
};

void PrintTo(const BanCase& c, std::ostream* out) { *out << c.name; }

class BanTest : public LoginTest, public testing::WithParamInterface<BanCase> {};

TEST_P(BanTest, DayArithmetic) {
    const BanCase& c = GetParam();
    options_.serverDay = c.today;
    // The record belongs to the server's name, which the fixture sets when binding.
    StartPeerAndDriver();
    // The record is written after StartPeerAndDriver, which sets the server name it is keyed by,
    // and before Connect, whose exchange reads it.
    if (c.stored >= 0)
        platform::UserStoreSetNumber(protocol::kBanKeyPath, client::g_client.server.name, static_cast<uint32_t>(c.stored));
    ASSERT_TRUE(Connect()) << boxes_;
    protocol_test::Settle();
    if (c.notice != nullptr) {
        EXPECT_EQ(Notices(), std::vector<std::string>{c.notice});
    } else {
        EXPECT_TRUE(Notices().empty());
    }
    EXPECT_EQ(protocol::StoredBanRecord(), static_cast<uint32_t>(c.storedAfter));
    EXPECT_EQ(client::g_client.quit, c.quit);
    // A ban ends the connection, and the game with it.
    EXPECT_EQ(client::g_client.connected, !c.banned);
}

constexpr int64_t kToday = 500;
// Records take the form day * 128 + 1: kNow is that form for today, and the fresh record written
// without a ban, kToday * 128 - 127, equals 499 * 128 + 1, the same form one day earlier.
constexpr int64_t kNow = kToday * 128 + 1;

// 128 or 1280 past kNow is a ban of 1 or 10 days; 1000 days ahead or already past is replaced by
// the fresh record; 5, not in the record form, bans for 0 days and quits; on day 0 the fresh
// record is 0.
INSTANTIATE_TEST_SUITE_P(
    BanRecord, BanTest,
    testing::Values(
        BanCase{"NoRecord", -1, kToday, false, nullptr, kToday * 128 - 127, false},
        BanCase{"OneDayLeft", kNow + 128, kToday, true, "You are banned for 1 more Quorin-days.", kNow + 128, false},
        BanCase{"TenDaysLeft", kNow + 1280, kToday, true, "You are banned for 10 more Quorin-days.", kNow + 1280, false},
        BanCase{"TooFarAway", kNow + 128000, kToday, false, nullptr, kToday * 128 - 127, false},
        BanCase{"Expired", kNow - 128, kToday, false, nullptr, kToday * 128 - 127, false},
        BanCase{"Tampered", 5, kToday, true, "You are banned for 0 more Quorin-days.", 5, true},
        BanCase{"DayZero", -1, 0, false, nullptr, 0, false}),
    [](const testing::TestParamInfo<BanCase>& info) { return std::string(info.param.name); });

TEST_F(LoginTest, BanUntilDayIsStored) {
    // The peer sends a ban ending on day 510 while its day is 500: stored as 510 * 128 + 1 and
    // shown as ten days left.
    options_.banUntilDay = 510;
    options_.serverDay = 500;
    StartPeerAndDriver();
    ASSERT_TRUE(Connect()) << boxes_;
    protocol_test::Settle();
    EXPECT_EQ(protocol::StoredBanRecord(), 510u * 128 + 1);
    EXPECT_EQ(Notices(), std::vector<std::string>{"You are banned for 10 more Quorin-days."});
}

TEST(DayText, LeadingDigitsWithinBounds) {
    int64_t day = 0;
    const uint8_t plain[] = {'1', '2', 'x'};
    // Parsing stops at the first non-digit, so '12x' gives 12, and fails when there is no leading
    // digit at all.
    EXPECT_TRUE(protocol::ParseDayText(plain, sizeof plain, &day));
    EXPECT_EQ(day, 12);
    const uint8_t none[] = {'x'};
    EXPECT_FALSE(protocol::ParseDayText(none, sizeof none, &day));
    const uint8_t huge[] = {'9', '9', '9', '9', '9', '9', '9', '9', '9', '9', '9'};
    EXPECT_FALSE(protocol::ParseDayText(huge, sizeof huge, &day)) << "no record could hold it";
}

}  // namespace
