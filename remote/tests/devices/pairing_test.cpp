// Pairing codes under scripted attacks on hand-moved clocks: the tries an
// address and a code allow, their spacing, replay, expiry and the form a
// typed code may take.

#include <gtest/gtest.h>

#include <string>

#include "manual_clocks.h"
#include "remote/devices/pairing.h"

namespace harvel::remote {
namespace {

using namespace std::chrono_literals;

// A different 8-digit code than `code`.
std::string wrong(const std::string& code) { return code == "00000000" ? "11111111" : "00000000"; }

// Every test starts with a code already made. Members are initialised in the order they are
// declared, and each needs the one before it, so clocks, state and code must stay in this order.
class PairingTest : public ::testing::Test {
protected:
    // Each try a second after the one before, so the spacing never decides.
    PairOutcome try_code(const std::string& typed, const std::string& address) {
        clocks.advance(1s);
        return state.check(typed, address);
    }

    ManualClocks clocks;
    PairingState state{clocks.clocks()};
    std::string code = state.new_code().value();
};

TEST_F(PairingTest, CodesAreEightDigits) {
    for (int round = 0; round < 50; ++round) {
        const std::string made = state.new_code().value();
        // Eight characters every time means that a small number keeps its leading zeros.
        ASSERT_EQ(made.size(), 8U);
        EXPECT_EQ(made.find_first_not_of("0123456789"), std::string::npos) << made;
    }
}

TEST_F(PairingTest, AnAddressHasFiveTriesThenNoComparison) {
    for (std::uint8_t left : {4, 3, 2, 1, 0}) EXPECT_EQ(try_code(wrong(code), "10.0.0.1"), PairOutcome(WrongCode{left}));
    // The sixth try carries the right code and still gets WrongCode{0}, so a used-up address
    // learns nothing. The next line pairs from another address, so the tries are counted per
    // address and five wrong ones leave the code alive.
    EXPECT_EQ(try_code(code, "10.0.0.1"), PairOutcome(WrongCode{0}));
    EXPECT_EQ(try_code(code, "10.0.0.2"), PairOutcome(Paired{}));
}

TEST_F(PairingTest, TwentyWrongCodesInAllEndTheCode) {
    // Four addresses with five tries each make 20 without any going over its own limit. The
    // twentieth is still answered WrongCode; the code is gone for the try after it, even a right
    // one from a new address.
    for (int address = 0; address < 4; ++address) {
        for (int round = 0; round < 5; ++round) {
            ASSERT_TRUE(std::holds_alternative<WrongCode>(try_code(wrong(code), "10.0.0." + std::to_string(address))));
        }
    }
    EXPECT_EQ(try_code(code, "10.0.0.9"), PairOutcome(NoCode{}));
    EXPECT_FALSE(state.current());
}

TEST_F(PairingTest, TriesWithinASecondAreTooSoonAndNotCounted) {
    EXPECT_EQ(try_code(wrong(code), "10.0.0.1"), PairOutcome(WrongCode{4}));
    clocks.advance(999ms);
    // The right code is not looked at inside the second. Another address has its own spacing and
    // is compared at the same instant.
    EXPECT_EQ(state.check(code, "10.0.0.1"), PairOutcome(TooSoon{}));
    EXPECT_EQ(state.check(wrong(code), "::1"), PairOutcome(WrongCode{4}));
    clocks.advance(1ms);
    // Exactly 1000 ms after the counted try, the address may try again. The early one neither
    // restarted the wait nor cost a try, so 3 are left, not 2.
    EXPECT_EQ(state.check(wrong(code), "10.0.0.1"), PairOutcome(WrongCode{3}));

    state.cancel();
    EXPECT_EQ(try_code(code, "10.0.0.3"), PairOutcome(NoCode{}));
    // A try made while there is no code starts the wait as well.
    EXPECT_EQ(state.check(code, "10.0.0.3"), PairOutcome(TooSoon{}));
}

TEST_F(PairingTest, ManyAddressesAtOnceWaitASecond) {
    // The clock stands still, so 256 different addresses try at one instant. The next one is told
    // TooSoon though it never tried before, which shows a limit across all addresses that lifts
    // after a full second.
    for (int address = 0; address < 256; ++address) {
        ASSERT_FALSE(std::holds_alternative<TooSoon>(state.check("x", "10.1." + std::to_string(address) + ".1")));
    }
    EXPECT_EQ(state.check(code, "10.2.0.1"), PairOutcome(TooSoon{}));
    clocks.advance(999ms);
    EXPECT_EQ(state.check(code, "10.2.0.1"), PairOutcome(TooSoon{}));
    clocks.advance(1ms);
    EXPECT_EQ(state.check(code, "10.2.0.1"), PairOutcome(NoCode{}));  // the 20 wrong ones ended it
}

TEST_F(PairingTest, BruteForceFromManyAddressesNeverPairs) {
    int compared = 0;
    for (int candidate = 0; candidate < 10'000; ++candidate) {
        char typed[9];
        // The largest product is 9999 * 9973 = 99,720,027, which fits an int and stays below the
        // modulus, so no guess comes twice. Eight digits and the terminator fill the nine bytes.
        std::snprintf(typed, sizeof typed, "%08d", candidate * 9973 % 100'000'000);
        if (typed == code) continue;  // the one guess that would be right by luck
        clocks.advance(2ms);
        // An address comes round every 500 guesses, normally 1000 ms later at 2 ms each, so the
        // spacing alone does not hold it back. The whole run takes about 20 seconds, far less than
        // the life of a code, so it is the wrong guesses that end it.
        const PairOutcome outcome = state.check(typed, "10.3." + std::to_string(candidate % 500) + ".1");
        ASSERT_FALSE(std::holds_alternative<Paired>(outcome));
        if (std::holds_alternative<WrongCode>(outcome)) ++compared;
    }
    EXPECT_LE(compared, 20);
    EXPECT_EQ(try_code(code, "10.4.0.1"), PairOutcome(NoCode{}));
}

TEST_F(PairingTest, ACodeWorksOnceAndNotAfterItsLife) {
    EXPECT_EQ(try_code(code, "10.0.0.1"), PairOutcome(Paired{}));
    EXPECT_EQ(try_code(code, "10.0.0.1"), PairOutcome(NoCode{}));
    EXPECT_EQ(try_code(code, "10.0.0.2"), PairOutcome(NoCode{}));

    code = state.new_code().value();
    ASSERT_TRUE(state.current());
    EXPECT_EQ(state.current()->code, code);
    // The life is 600 seconds and its end is exclusive: at 599.999 s the code has 1 ms left, at
    // 600 s it is gone.
    clocks.advance(600s - 1ms);
    EXPECT_EQ(state.current()->left, 1ms);
    clocks.advance(1ms);
    EXPECT_FALSE(state.current());
    EXPECT_EQ(state.check(code, "10.0.0.5"), PairOutcome(NoCode{}));
}

TEST_F(PairingTest, ANewCodeEndsTheOldOneAndItsCounts) {
    EXPECT_EQ(try_code(wrong(code), "10.0.0.1"), PairOutcome(WrongCode{4}));
    state.note_paired("phone");
    const std::string old = code;
    // A new random code may happen to equal the old one, and the checks below need two different
    // codes, so it is drawn again until they differ.
    do code = state.new_code().value();
    while (code == old);
    EXPECT_FALSE(state.paired());
    // The clock has not moved since the first try, so the spacing of an address outlives the
    // change of code. Its count does not: the next wrong try leaves 4 again, not 3.
    EXPECT_EQ(state.check(old, "10.0.0.1"), PairOutcome(TooSoon{}));
    EXPECT_EQ(try_code(old, "10.0.0.1"), PairOutcome(WrongCode{4}));
    EXPECT_EQ(try_code(code, "10.0.0.1"), PairOutcome(Paired{}));
}

TEST_F(PairingTest, TypedCodesKeepOnlyTheirAsciiDigits) {
    std::string full_width;
    // Builds the full-width form of each digit, U+FF10 to U+FF19: 7 becomes EF BC 97. These look
    // like digits but are not ASCII, so none is kept and the try counts as wrong.
    for (char digit : code) full_width += "\xEF\xBC" + std::string(1, static_cast<char>(0x90 + (digit - '0')));
    const std::string spaced = code.substr(0, 4) + " " + code.substr(4);
    EXPECT_TRUE(std::holds_alternative<WrongCode>(try_code(full_width, "10.0.0.1")));
    // Nine digits are not cut down to eight, even when the first eight are right.
    EXPECT_TRUE(std::holds_alternative<WrongCode>(try_code(code + "0", "10.0.0.1")));
    EXPECT_EQ(try_code(spaced, "10.0.0.1"), PairOutcome(Paired{}));
    code = state.new_code().value();
    EXPECT_EQ(try_code(code.substr(0, 4) + "-" + code.substr(4), "10.0.0.1"), PairOutcome(Paired{}));
}

}  // namespace
}  // namespace harvel::remote
